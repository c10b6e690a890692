// SPDX-License-Identifier: MIT
#pragma once
// Records the sysex messages that arrive at an input until the dump is over:
// no sysex byte for the idle time after the first message began, or the
// timeout, or a stop.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "midi/clock.h"
#include "midi/port_system.h"
#include "midi/sysex_assembler.h"

namespace quorvel::midi {

struct RecordLimits {
    Duration idle = std::chrono::milliseconds(1000);
    Duration timeout{};  // zero: none
};

enum class RecordEnd {
    Idle,      // the dump is over
    TimedOut,  // the timeout came first
    Stopped,   // stop was set
    PortGone,  // the port vanished or dropped bytes (the reason says so)
};

class Recorder {
public:
    explicit Recorder(Clock& clock) : clock_(clock) {}

    // What the input calls with the bytes it hands over, from its own thread.
    ReceiveCallback Callback();
    // Waits until the recording is over, from now on; port, when given, is
    // checked now and then for having vanished.
    RecordEnd Wait(const RecordLimits& limits, InputPort* port, const std::atomic<bool>* stop, std::string& reason);
    // The messages received so far; one still open is taken as it came,
    // and open, when given, tells whether there was one.
    std::vector<ReceivedMessage> Messages(bool* open = nullptr);

private:
    void Take(const std::uint8_t* bytes, std::size_t count);

    Clock& clock_;
    std::mutex mutex_;
    SysexAssembler assembler_;
    Duration lastByte_{};
};

}  // namespace quorvel::midi
