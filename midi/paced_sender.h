// SPDX-License-Identifier: MIT
#pragma once
// Sends sysex messages at a pace a synthesizer survives: no byte leaves
// before a cable of the asked byte rate would have carried it, inside a
// message too, and a pause lies between pieces (whole messages, or packets
// of them) and after the last, so that the next send, even by another run,
// keeps it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "midi/clock.h"
#include "midi/port_system.h"

namespace quorvel::midi {

// The speed of a MIDI cable: 31250 baud, ten bits a byte.
inline constexpr std::int64_t CableBytesPerSecond = 3125;

// How much time's worth of the rate one send hands over: short enough that
// a device's buffer never meets more than a cable would bring it, long
// enough that the waits cost nothing.
inline constexpr Duration SliceTime = std::chrono::milliseconds(10);

struct Pacing {
    std::int64_t pauseMs = 100;                       // between pieces, and after the last
    std::int64_t bytesPerSecond = CableBytesPerSecond;  // 0: as fast as the port takes them
    std::int64_t packetBytes = 0;                     // 0: a message is one piece
};

struct SendProgress {
    std::int64_t bytesSent = 0;
    std::int64_t bytesTotal = 0;
    std::int64_t messagesSent = 0;
    std::int64_t messagesTotal = 0;
    Duration left{};  // what the pace still takes, at least
};

struct SendOutcome {
    enum class Result { Sent, Stopped, Failed };
    Result result = Result::Sent;
    SendProgress progress;  // how far it got
    std::string reason;     // for Failed
};

// When messages may begin beyond what the pace allows: for each message, the
// time from the start of the send before which it does not begin, the
// cable's time for the bytes before it still holding; negative for none. A
// timed message takes the place of the pause before it, as the times of a
// recording already hold the gaps its sender left.
using StartTimes = std::vector<Duration>;

// How long the pace makes a send of these messages take: every byte's
// cable time, and the pauses, the one after the last piece included; with
// start times, the waits for them too.
Duration PlannedDuration(const std::vector<Bytes>& messages, const Pacing& pacing, const StartTimes* startAt = nullptr);

// The time a cable of the pace's rate takes for count bytes (zero without a
// rate), rounded up to the nanosecond.
Duration CableTime(std::size_t count, const Pacing& pacing);

class PacedSender {
public:
    // stop, when set, ends the send once the message being sent is whole.
    PacedSender(OutputPort& port, Clock& clock, Pacing pacing, const std::atomic<bool>* stop = nullptr)
        : port_(port), clock_(clock), pacing_(pacing), stop_(stop) {}

    // Sends the messages in order, calling progress after every send to the
    // port and now and then while it waits. Once the last byte's cable time
    // has passed the output is finished (its bytes have left the program),
    // and the pause after it is waited out. Stops early when the port
    // refuses bytes or vanishes (Failed) or stop is set (Stopped).
    // startAt, when given, holds a start time for each message.
    SendOutcome Send(const std::vector<Bytes>& messages, const std::function<void(const SendProgress&)>& progress,
                     const StartTimes* startAt = nullptr);

private:
    // Waits until the clock reaches until; false when stoppable and stop
    // was set first. end is when the plan ends, for the progress.
    bool WaitUntil(Duration until, bool stoppable, SendProgress& state,
                   const std::function<void(const SendProgress&)>& progress, Duration end);
    // Hands bytes, at most LargestSend of them, to the port.
    bool SendBytes(const std::uint8_t* bytes, std::size_t count, std::string& reason);
    bool StopAsked() const { return stop_ && stop_->load(); }

    OutputPort& port_;
    Clock& clock_;
    Pacing pacing_;
    const std::atomic<bool>* stop_;
    Duration lastCheck_{Duration::min()};
};

}  // namespace quorvel::midi
