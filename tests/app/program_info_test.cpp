// SPDX-License-Identifier: MIT
#include "app/program_info.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quorvel {
namespace {

struct InfoCase {
    const char* name;
    std::vector<const char*> args;  // after the program name
    bool answered;
    const char* outputStart;
};

class ProgramInfo : public ::testing::TestWithParam<InfoCase> {};

TEST_P(ProgramInfo, AnswersOnlyHelpAndVersion) {
    const InfoCase& c = GetParam();
    std::vector<const char*> argv{"quorvel"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::ostringstream out;
    const auto status = AnswerInfoRequest(static_cast<int>(argv.size()), argv.data(), out);
    ASSERT_EQ(status.has_value(), c.answered);
    EXPECT_EQ(status.value_or(0), 0);
    EXPECT_EQ(out.str().rfind(c.outputStart, 0), 0u) << out.str();
}

void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramInfo,
    ::testing::Values(InfoCase{"Help", {"--help"}, true, "Usage: quorvel [OPTION]..."},
                      InfoCase{"ShortHelp", {"-h"}, true, "Usage: quorvel [OPTION]..."},
                      InfoCase{"Version", {"--version"}, true, "quorvel " QUORVEL_TEST_VERSION "\n"},
                      InfoCase{"HelpAfterQtOptions", {"-platform", "offscreen", "--help"}, true, "Usage:"},
                      // Everything else opens the window, Qt's options included.
                      InfoCase{"NoArguments", {}, false, ""},
                      InfoCase{"QtOptions", {"-platform", "offscreen", "-style", "fusion"}, false, ""},
                      InfoCase{"UnknownWord", {"--helpme"}, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel
