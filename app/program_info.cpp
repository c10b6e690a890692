#include "app/program_info.h"

#include <string_view>

#include "platform/version.h"

namespace quorvel {

namespace {

constexpr int Answered = 0;

constexpr char HelpText[] =
    "Usage: quorvel [OPTION]...\n"
    "Converts MIDI System Exclusive data in batches between Standard MIDI Files\n"
    "(.mid), raw sysex dumps (.syx) and hex text (.txt), in a window. Choose the\n"
    "conversion type and the input and output folders, then \"Open Files (one or\n"
    "many) to convert\". quorvel-convert runs the same conversions without a window.\n"
    "\n"
    "Options:\n"
    "  -h, --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Qt's own options, such as -platform NAME and -style NAME, are accepted too.\n"
    "\n"
    "Files:\n"
    "  Quorvel.ini    the folders and the conversion type of the last run. It lives\n"
    "                 beside the program when a Quorvel.ini there is writable or the\n"
    "                 program's folder is (a portable copy); otherwise in\n"
    "                 $XDG_CONFIG_HOME/Quorvel/Quorvel.ini, or\n"
    "                 ~/.config/Quorvel/Quorvel.ini when XDG_CONFIG_HOME is unset.\n"
    "                 Button=0 in its [Donate] section hides the Donate button.\n";

}  // namespace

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
