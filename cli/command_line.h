// SPDX-License-Identifier: MIT
#pragma once
// quorvel-convert's arguments and what they run.

namespace quorvel {

enum class ExitCode : int {
    Converted = 0,  // every file converted and written
    Problem = 1,    // a message was shown or an exception ended the run
    Usage = 2,      // the arguments were wrong
};

// The process's exit status for a code; every path out of the program goes
// through here.
constexpr int ExitStatus(ExitCode code) { return static_cast<int>(code); }

// Parses the arguments, runs the conversion or the check they ask for and
// prints every message on stderr; returns the exit status.
int RunCommandLine(int argc, char** argv);

}  // namespace quorvel
