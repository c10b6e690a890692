#include "midi/clock.h"

#include <thread>

namespace quorvel::midi {

Duration SteadyClock::Now() {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyClock::SleepFor(Duration length) {
    if (length > Duration::zero()) std::this_thread::sleep_for(length);
}

}  // namespace quorvel::midi
