// SPDX-License-Identifier: MIT
// The options that time a send, --pace file and --file-gap-ms: where they
// go and what they take. Their timing itself is measured on JACK.

#include <gtest/gtest.h>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"
#include "tests/support/usage_case.h"

namespace quorvel::test {
namespace {

class SendTimingUsage : public UsageRefusal {};

TEST_P(SendTimingUsage, IsRefusedWithExitTwo) { ExpectRefusedWithExitTwo(); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SendTimingUsage,
    ::testing::Values(
        UsageCase{"PaceOtherThanFileForSend", "--send 0 --pace cable x.syx",
                  "--pace with --send takes 'file' (the timing of each .mid sent)"},
        UsageCase{"PaceWithReceive", "--receive 0 -o got.syx --pace file",
                  "--pace goes with --send or a conversion to Midi"},
        UsageCase{"PaceFileForAConversion", "-t 1 --pace file x.syx",
                  "--pace file goes with --send; a conversion takes --pace cable[=BYTES_PER_S][,GAP_MS]"},
        UsageCase{"GapWithReceive", "--receive 0 -o got.syx --file-gap-ms 10", "--file-gap-ms goes with --send"},
        UsageCase{"GapForAConversion", "-t 1 --file-gap-ms 10 x.syx", "--file-gap-ms goes with --send"},
        UsageCase{"GapOverADay", "--send 0 --file-gap-ms 86400001 x.syx",
                  "--file-gap-ms: '86400001' is more than 86400000 (24 hours)"},
        UsageCase{"NegativeGap", "--send 0 --file-gap-ms -1 x.syx",
                  "--file-gap-ms: '-1' is not a whole number of 0 or more"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SendTimingHelp, NamesBothOptions) {
    TempDir dir;
    const CommandResult r = RunCli("--help", dir.path().string());
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("--pace TEXT"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--file-gap-ms"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace quorvel::test
