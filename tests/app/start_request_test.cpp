// SPDX-License-Identifier: MIT
// The window program's arguments after Qt has taken its own: files to
// convert, or the dialog to open with them.

#include "app/program_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

using Action = StartRequest::Action;

struct StartCase {
    const char* name;
    std::vector<const char*> args;  // after the program name
    Action action;
    std::vector<std::string> files;
    std::size_t warnings;
};

class StartArguments : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartArguments, ChooseTheActionAndTheFiles) {
    const StartCase& c = GetParam();
    std::vector<const char*> argv{"quorvel"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const StartRequest request = ParseStartRequest(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(request.action, c.action);
    EXPECT_EQ(request.files, c.files);
    EXPECT_EQ(request.warnings.size(), c.warnings);
}

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, StartArguments,
    ::testing::Values(StartCase{"Nothing", {}, Action::Window, {}, 0},
                      StartCase{"Files", {"a.mid", "b c.mid"}, Action::Convert, {"a.mid", "b c.mid"}, 0},
                      StartCase{"Check", {"--check", "a.syx", "b.syx"}, Action::Check, {"a.syx", "b.syx"}, 0},
                      StartCase{"CheckAfterItsFiles", {"a.syx", "--check"}, Action::Check, {"a.syx"}, 0},
                      StartCase{"CheckAlone", {"--check"}, Action::Check, {}, 0},
                      StartCase{"SendWithFiles", {"--send", "a.syx"}, Action::Send, {"a.syx"}, 0},
                      StartCase{"SendAlone", {"--send"}, Action::Send, {}, 0},
                      StartCase{"Receive", {"--receive"}, Action::Receive, {}, 0},
                      StartCase{"ReceiveIgnoresFiles", {"--receive", "a.syx"}, Action::Receive, {}, 1},
                      StartCase{"OneActionOnly", {"--send", "--check", "a.syx"}, Action::Send, {"a.syx"}, 1},
                      StartCase{"UnknownOptionIgnored", {"--bogus", "a.mid"}, Action::Convert, {"a.mid"}, 1},
                      StartCase{"NamesAfterTheEndOfOptions", {"--", "--check", "-x.mid"}, Action::Convert,
                                {"--check", "-x.mid"}, 0},
                      StartCase{"ADashAloneIsAName", {"-"}, Action::Convert, {"-"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel
