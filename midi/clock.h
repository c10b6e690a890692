// SPDX-License-Identifier: MIT
#pragma once
// The time the pacing and the recording go by, so that tests run them on a
// clock of their own rather than wait.

#include <chrono>

namespace quorvel::midi {

using Duration = std::chrono::nanoseconds;

class Clock {
public:
    virtual ~Clock() = default;
    // Time since some fixed start; never goes back. Called from any thread.
    virtual Duration Now() = 0;
    virtual void SleepFor(Duration length) = 0;
};

// The system's steady clock.
class SteadyClock : public Clock {
public:
    Duration Now() override;
    void SleepFor(Duration length) override;
};

}  // namespace quorvel::midi
