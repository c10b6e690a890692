// SPDX-License-Identifier: MIT
// quorvel-convert's port options that need no MIDI system: usage errors
// (exit 2) and files that cannot be sent (exit 1, before any port is opened).

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"
#include "tests/support/usage_case.h"

namespace quorvel::test {
namespace {

class PortUsage : public UsageRefusal {};

TEST_P(PortUsage, IsRefusedWithExitTwo) { ExpectRefusedWithExitTwo(); }

INSTANTIATE_TEST_SUITE_P(
    Cases, PortUsage,
    ::testing::Values(
        UsageCase{"SendWithoutFiles", "--send 0", "--send needs at least one FILE"},
        UsageCase{"ReceiveWithoutOutput", "--receive 0", "--receive needs -o FILE, the file to write what arrives to"},
        UsageCase{"ReceiveWithFiles", "--receive 0 -o got.syx x.syx",
                  "FILE arguments go with --send only; --receive writes the file of -o"},
        UsageCase{"TwoCommands", "--list-ports --send 0 x.syx",
                  "--list-ports, --send and --receive each go alone, without --type or --check"},
        UsageCase{"WithAType", "-t 1 --send 0 x.syx",
                  "--list-ports, --send and --receive each go alone, without --type or --check"},
        UsageCase{"RequestWithoutReceive", "--send 0 --request x.syx x.syx",
                  "--request and --request-port go with --receive"},
        UsageCase{"UnknownSystem", "--list-ports --midi-api nosuch",
                  "unknown MIDI system 'nosuch'; this build has: alsa, jack"},
        UsageCase{"NegativeRate", "--send 0 --rate -1 x.syx",
                  "--rate: '-1' is not a whole number of 0 or more"},
        UsageCase{"RateNotANumber", "--send 0 --rate fast x.syx",
                  "--rate: 'fast' is not a whole number of 0 or more"},
        UsageCase{"ZeroIdleTime", "--receive 0 -o got.syx --idle-ms 0", "--idle-ms: '0' is not a whole number of 1 or more"},
        UsageCase{"BadTimeout", "--receive 0 -o got.syx --timeout soon", "--timeout: 'soon' is not a number of seconds, 0 or more"},
        // Past the largest each number allows, and past what the type holds.
        UsageCase{"PauseOverADay", "--send 0 --pause-ms 86400001 x.syx",
                  "--pause-ms: '86400001' is more than 86400000 (24 hours)"},
        UsageCase{"PauseThatOverflowsTime", "--send 0 --pause-ms 9223372036854 x.syx",
                  "--pause-ms: '9223372036854' is more than 86400000 (24 hours)"},
        UsageCase{"RateOverTenMegabytes", "--send 0 --rate 10000001 x.syx",
                  "--rate: '10000001' is more than 10000000 (10 MB a second)"},
        UsageCase{"PacketOverOneMebibyte", "--send 0 --packet 1048577 x.syx",
                  "--packet: '1048577' is more than 1048576 (1 MiB)"},
        UsageCase{"IdleTimeOutOfItsType", "--receive 0 -o got.syx --idle-ms 9223372036854775808",
                  "--idle-ms: '9223372036854775808' is more than 86400000 (24 hours)"},
        UsageCase{"IdleTimeThatOverflowsTime", "--receive 0 -o got.syx --idle-ms 9223372036854775807",
                  "--idle-ms: '9223372036854775807' is more than 86400000 (24 hours)"},
        UsageCase{"NegativeOutOfItsType", "--send 0 --pause-ms -9223372036854775809 x.syx",
                  "--pause-ms: '-9223372036854775809' is not a whole number of 0 or more"},
        UsageCase{"TimeoutOverADay", "--receive 0 -o got.syx --timeout 86400.5",
                  "--timeout: '86400.5' is more than 86400 (24 hours)"},
        UsageCase{"TimeoutInfinite", "--receive 0 -o got.syx --timeout inf",
                  "--timeout: 'inf' is more than 86400 (24 hours)"},
        UsageCase{"TimeoutNotANumber", "--receive 0 -o got.syx --timeout nan",
                  "--timeout: 'nan' is not a number of seconds, 0 or more"},
        UsageCase{"StandardInputTwice", "--send 0 - x.syx -", "- (standard input) can be given only once"},
        UsageCase{"ForceWithoutSend", "--receive 0 -o got.syx --force", "--force goes with --send or --request"}),
    [](const auto& info) { return std::string(info.param.name); });

// The files are read first: one that fails sends nothing, and says why.
TEST(PortFiles, AFileThatCannotBeConvertedSendsNothing) {
    TempDir dir;
    WriteBytes(dir / "good.syx", Hex("F0 43 10 F7"));
    WriteBytes(dir / "bad.txt", Hex("46 30 20 5A 5A"));  // "F0 ZZ"
    WriteBytes(dir / "song.mid", Hex("F0 01 F7"));
    const CommandResult r = RunCli("--send 0 good.syx bad.txt song.mid", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quorvel-convert: '0xZZ' is not a valid integer value\n"
                     "quorvel-convert: while reading bad.txt\n"
                     "quorvel-convert: File song.mid is NOT a Standard Midi File.\n");
}

struct RefusalCase {
    const char* name;
    std::string file;   // written with bytes; "-": they are standard input
    std::string bytes;  // hex
    std::string options;
    std::string err;
};

class SendRefusal : public ::testing::TestWithParam<RefusalCase> {};

// What --check faults is not sent to a synthesizer, and is refused before
// any port is opened: bytes with no message of F0, data bytes and F7 never,
// a file with damaged messages only with --force.
TEST_P(SendRefusal, SendsNothingAndNamesTheProblems) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    const bool fromStdin = c.file == "-";
    WriteBytes(dir / (fromStdin ? "in" : c.file), Hex(c.bytes));
    const CommandResult r =
        RunCli("--send 0 " + c.options + (fromStdin ? "- < in" : c.file), dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "-"));
}

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, SendRefusal,
    ::testing::Values(
        RefusalCase{"NoSysexAtAll", "empty.syx", "90 40 7F", "",
                    "quorvel-convert: File empty.syx holds no well-formed sysex message; nothing was sent\n"
                    "quorvel-convert:   offset 0: 3 bytes outside any message (the data has no F0)\n"
                    "quorvel-convert:   no sysex message\n"},
        // Random bytes: F0s, status bytes inside, no F7; not even --force sends them.
        RefusalCase{"NoWellFormedMessage", "g.syx", "F0 FF F1 86 F0 01 9A", "--force ",
                    "quorvel-convert: File g.syx holds no well-formed sysex message; nothing was sent\n"
                    "quorvel-convert:   offset 0: message without F7, cut off by the next F0 at offset 4\n"
                    "quorvel-convert:   offset 1: byte FF inside the message at offset 0 (only F7 may be 80 or more), "
                    "2 more in this message\n"
                    "quorvel-convert:   offset 4: message without F7, runs to the end of the data\n"},
        RefusalCase{"DamagedDump", "d.syx", "F0 43 10 F7 F0 01 02", "",
                    "quorvel-convert: File d.syx has 1 problem that --check reports; nothing was sent "
                    "(--force sends it as it is)\n"
                    "quorvel-convert:   offset 4: message without F7, runs to the end of the data\n"},
        // Standard input is taken by its content: a text's places are lines and columns.
        RefusalCase{"DamagedTextOnStandardInput", "-", "46 30 20 34 33 20 46 37 20 46 30 20 30 31 0A", "",
                    "quorvel-convert: Standard input has 1 problem that --check reports; nothing was sent "
                    "(--force sends it as it is)\n"
                    "quorvel-convert:   line 1, column 10: message without F7, runs to the end of the data\n"},
        RefusalCase{"NoSysexOnStandardInput", "-", "", "",
                    "quorvel-convert: Standard input holds no well-formed sysex message; nothing was sent\n"
                    "quorvel-convert:   no sysex message\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::test
