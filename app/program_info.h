#pragma once
// What the window program answers before it opens a window: --help and
// --version, for users and for the manual page made from them.

#include <optional>
#include <ostream>

namespace quorvel {

// When the arguments ask for help or the version, writes it to out and
// returns the exit status; otherwise nothing, and the window opens (Qt's own
// options such as -platform are left to Qt).
std::optional<int> AnswerInfoRequest(int argc, const char* const* argv, std::ostream& out);

}  // namespace quorvel
