// SPDX-License-Identifier: MIT
#pragma once
// What the window program answers before it opens a window: --help and
// --version, for users and for the manual page made from them.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel {

// When the arguments ask for help or the version, writes it to out and
// returns the exit status; otherwise nothing, and the window opens (Qt's own
// options such as -platform are left to Qt).
std::optional<int> AnswerInfoRequest(int argc, const char* const* argv, std::ostream& out);

// What the window does once it is open, from the arguments Qt has left.
struct StartRequest {
    enum class Action {
        Window,   // no files: the window alone
        Convert,  // FILE...: converted with the stored type, as a drop
        Check,    // --check FILE...: the check window with the files
        Send,     // --send [FILE...]: the send dialog with the files
        Receive,  // --receive: the receive dialog
    };
    Action action = Action::Window;
    std::vector<std::string> files;  // as given, native paths
    // What was wrong with the arguments (shown on stderr, the window opens
    // all the same); empty when nothing.
    std::vector<std::string> warnings;
};

// Reads argv[1..argc-1] after Qt has taken its own options out: the first
// of --check, --send and --receive chooses the action, every other word is a
// file ("--" ends the options, so a name may begin with "-").
StartRequest ParseStartRequest(int argc, const char* const* argv);

}  // namespace quorvel
