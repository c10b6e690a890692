// SPDX-License-Identifier: MIT
#include "midi/clock.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <thread>

namespace quorvel::midi {

Duration SteadyClock::Now() {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyClock::SleepFor(Duration length) {
    if (length <= Duration::zero()) return;
    // A sleep may end this much late by default (50 us): at a cable's rate
    // the pace waits out every byte, and the end of each message is late
    // by it for good, as no byte may make up for it.
#ifdef __linux__
    thread_local const bool precise = ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    static_cast<void>(precise);
#endif
    std::this_thread::sleep_for(length);
}

}  // namespace quorvel::midi
