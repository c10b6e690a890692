// SPDX-License-Identifier: MIT
#pragma once
// The line on stderr that shows how far a long send is.

#include <ostream>

#include "midi/clock.h"
#include "midi/paced_sender.h"

namespace quorvel {

// "sent 1200 of 5000 bytes, 3 of 12 messages, 2 s left". On a terminal the
// line is written over in place a few times a second; elsewhere (a log) it
// is a line of its own every few seconds.
std::string ProgressText(const midi::SendProgress& progress);

class ProgressLine {
public:
    ProgressLine(std::ostream& err, bool terminal, midi::Clock& clock) : err_(err), terminal_(terminal), clock_(clock) {}
    // Shows the progress when it is time to.
    void Update(const midi::SendProgress& progress);
    // Ends the line on a terminal, so that what follows starts a line of its own.
    void End();

private:
    std::ostream& err_;
    bool terminal_;
    midi::Clock& clock_;
    bool shown_ = false;
    midi::Duration lastShown_{};
    std::size_t lastLength_ = 0;
};

}  // namespace quorvel
