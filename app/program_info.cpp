// SPDX-License-Identifier: MIT
#include "app/program_info.h"

#include <string_view>

#include "platform/version.h"

namespace quorvel {

namespace {

constexpr int Answered = 0;

constexpr char HelpText[] =
    "Usage: quorvel [OPTION]... [FILE]...\n"
    "Converts MIDI System Exclusive data in batches between Standard MIDI Files\n"
    "(.mid), raw sysex dumps (.syx) and hex text (.txt), in a window. Choose the\n"
    "conversion type and the input and output folders, then \"Open Files (one or\n"
    "many) to convert\". Each FILE named is converted with the type selected, as\n"
    "a file dropped on the window is. quorvel-convert runs the same conversions\n"
    "without a window.\n"
    "\n"
    "Options:\n"
    "      --check FILE...   open the check window with the files\n"
    "      --send [FILE...]  open the dialog that sends sysex to a synthesizer,\n"
    "                        with the files to send\n"
    "      --receive         open the dialog that records sysex from a synthesizer\n"
    "  -h, --help            display this help and exit\n"
    "      --version         output version information and exit\n"
    "  --                    what follows is a file, even when it begins with -\n"
    "\n"
    "Qt's own options, such as -platform NAME and -style NAME, are accepted too.\n"
    "\n"
    "Files:\n"
    "  Quorvel.ini    the folders and the conversion type of the last run. It lives\n"
    "                 beside the program when a Quorvel.ini there is writable or the\n"
    "                 program's folder is (a portable copy); otherwise in\n"
    "                 $XDG_CONFIG_HOME/Quorvel/Quorvel.ini, or\n"
    "                 ~/.config/Quorvel/Quorvel.ini when XDG_CONFIG_HOME is unset.\n"
    "                 Button=0 in its [Donate] section hides the Donate button;\n"
    "                 RunReport=0 in its [Window] section keeps the run report\n"
    "                 from opening when a run ends.\n"
    "\n"
    "In the window, a right click shows the menu: Check files... (Ctrl+K), Send\n"
    "to a synthesizer... (Ctrl+M), Receive from a synthesizer... (Ctrl+R), the\n"
    "last run's report (Ctrl+L), Help (F1) and About.\n";

}  // namespace

StartRequest ParseStartRequest(int argc, const char* const* argv) {
    using Action = StartRequest::Action;
    StartRequest request;
    bool options = true;
    bool actionChosen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options && arg == "--") {
            options = false;
            continue;
        }
        if (options && arg.size() > 1 && arg[0] == '-') {
            std::optional<Action> chosen;
            if (arg == "--check") chosen = Action::Check;
            if (arg == "--send") chosen = Action::Send;
            if (arg == "--receive") chosen = Action::Receive;
            if (!chosen) {
                request.warnings.push_back("unknown option " + std::string(arg) + " ignored (see quorvel --help)");
            } else if (actionChosen && *chosen != request.action) {
                request.warnings.push_back(std::string(arg) + " ignored: only one of --check, --send and --receive "
                                                              "is taken");
            } else {
                request.action = *chosen;
                actionChosen = true;
            }
            continue;
        }
        request.files.emplace_back(arg);
    }
    if (!actionChosen && !request.files.empty()) request.action = Action::Convert;
    if (request.action == Action::Receive && !request.files.empty()) {
        request.warnings.push_back("--receive takes no files; the files named are ignored");
        request.files.clear();
    }
    return request;
}

std::optional<int> AnswerInfoRequest(int argc, const char* const* argv, std::ostream& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out << HelpText;
            return Answered;
        }
        if (arg == "--version") {
            out << "quorvel " << QuorvelVersion << '\n';
            return Answered;
        }
    }
    return std::nullopt;
}

}  // namespace quorvel
