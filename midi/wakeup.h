// SPDX-License-Identifier: MIT
#pragma once
// A signal from a real-time thread to one waiting thread. Signal never
// locks, allocates or blocks (on Linux a release is an atomic and, when
// someone waits, a futex wake), so a JACK cycle or a shutdown callback may
// call it; the waiter looks again at whatever it waits for after each wake.

#include <atomic>
#include <chrono>
#include <semaphore>

namespace quorvel::midi {

class Wakeup {
public:
    // Wakes the waiter, or the next wait when none waits yet.
    void Signal() noexcept {
        // Only the first signal since the last wake releases, so the
        // semaphore never counts past the one that a binary semaphore holds.
        if (!pending_.exchange(true)) ready_.release();
    }

    // Waits for a signal; false when the time passed without one.
    template <class Rep, class Period>
    bool WaitFor(std::chrono::duration<Rep, Period> length) {
        if (!ready_.try_acquire_for(length)) return false;
        Rearm();
        return true;
    }

    void Wait() {
        ready_.acquire();
        Rearm();
    }

private:
    // A read-modify-write, so that it reads what the last signal wrote and
    // everything the signaller did before is seen after the wake.
    void Rearm() { pending_.exchange(false); }

    std::atomic<bool> pending_{false};
    std::binary_semaphore ready_{0};
};

}  // namespace quorvel::midi
