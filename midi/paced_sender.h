#pragma once
// Sends sysex messages at a pace a synthesizer survives: each piece (a whole
// message, or a packet of one) is handed to the port at once; the next waits
// until the piece would have passed a cable of the asked byte rate, and then
// for the pause.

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

struct Pacing {
    std::int64_t pauseMs = 100;                       // between pieces
    std::int64_t bytesPerSecond = CableBytesPerSecond;  // 0: no limit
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

// How long the pace makes a send of these messages take.
Duration PlannedDuration(const std::vector<Bytes>& messages, const Pacing& pacing);

class PacedSender {
public:
    // stop, when set, ends the send once the message being sent is whole.
    PacedSender(OutputPort& port, Clock& clock, Pacing pacing, const std::atomic<bool>* stop = nullptr)
        : port_(port), clock_(clock), pacing_(pacing), stop_(stop) {}

    // Sends the messages in order, calling progress after every piece and
    // now and then while it waits. Stops early when the port refuses bytes
    // or vanishes (Failed) or stop is set (Stopped).
    SendOutcome Send(const std::vector<Bytes>& messages, const std::function<void(const SendProgress&)>& progress);

private:
    // Waits until the clock reaches until; false when stop was set first.
    bool WaitUntil(Duration until, bool stoppable, SendProgress& state,
                   const std::function<void(const SendProgress&)>& progress, Duration afterwards);
    bool SendPiece(const std::uint8_t* bytes, std::size_t count, std::string& reason);
    bool StopAsked() const { return stop_ && stop_->load(); }

    OutputPort& port_;
    Clock& clock_;
    Pacing pacing_;
    const std::atomic<bool>* stop_;
    Duration lastCheck_{Duration::min()};
};

}  // namespace quorvel::midi
