// SPDX-License-Identifier: MIT
#pragma once
// Ctrl-C during a send or a recording: the first one asks the work to stop
// where it can (after the message being sent), a second one ends the
// program at once.

#include <atomic>

namespace quorvel {

class StopOnInterrupt {
public:
    StopOnInterrupt();
    // Puts back what SIGINT did before.
    ~StopOnInterrupt();
    StopOnInterrupt(const StopOnInterrupt&) = delete;
    StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

    // Set once Ctrl-C was pressed.
    const std::atomic<bool>& Flag() const;
};

}  // namespace quorvel
