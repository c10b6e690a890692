// SPDX-License-Identifier: MIT
#include "midi/recorder.h"

#include <algorithm>
#include <optional>

namespace quorvel::midi {
namespace {

// How often the wait looks at the time, the stop flag and the port.
constexpr Duration PollInterval = std::chrono::milliseconds(10);
constexpr Duration PortCheckInterval = std::chrono::milliseconds(200);

}  // namespace

ReceiveCallback Recorder::Callback() {
    return [this](const std::uint8_t* bytes, std::size_t count) { Take(bytes, count); };
}

void Recorder::Take(const std::uint8_t* bytes, std::size_t count) {
    const Duration now = clock_.Now();
    const std::lock_guard<std::mutex> lock(mutex_);
    if (assembler_.Add(bytes, count) > 0) lastByte_ = now;
}

RecordEnd Recorder::Wait(const RecordLimits& limits, InputPort* port, const std::atomic<bool>* stop,
                         std::string& reason) {
    const Duration start = clock_.Now();
    Duration lastCheck = start;
    // When the system was first seen to have dropped something: what it
    // dropped may be the whole dump, and the idle time then counts from
    // there, so that the recording ends as after a dump instead of waiting
    // for bytes that will not come again.
    std::optional<Duration> lossSeen;
    while (true) {
        // A dump with a hole is no dump: it ends the recording as a lost
        // port does, and what came is kept with a warning.
        if (port && port->LostBytes() > 0) {
            reason = "The input dropped " + std::to_string(port->LostBytes()) +
                     " bytes that came faster than they were taken";
            return RecordEnd::PortGone;
        }
        if (stop && stop->load()) return RecordEnd::Stopped;
        const Duration now = clock_.Now();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (assembler_.Started() && now - std::max(lastByte_, lossSeen.value_or(lastByte_)) >= limits.idle)
                return RecordEnd::Idle;
            if (!assembler_.Started() && lossSeen && now - *lossSeen >= limits.idle) return RecordEnd::Idle;
        }
        if (limits.timeout > Duration::zero() && now - start >= limits.timeout) return RecordEnd::TimedOut;
        if (port && now - lastCheck >= PortCheckInterval) {
            lastCheck = now;
            if (!port->StillThere(reason)) return RecordEnd::PortGone;
            if (!lossSeen && !port->Losses().empty()) lossSeen = now;
        }
        clock_.SleepFor(PollInterval);
    }
}

std::vector<ReceivedMessage> Recorder::Messages(bool* open) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (open) *open = assembler_.Open();
    assembler_.Finish();
    return assembler_.Messages();
}

}  // namespace quorvel::midi
