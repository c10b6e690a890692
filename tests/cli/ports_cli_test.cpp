// quorvel-convert's port options that need no MIDI system: usage errors
// (exit 2) and files that cannot be sent (exit 1, before any port is opened).

#include <gtest/gtest.h>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

struct UsageCase {
    const char* name;
    std::string args;
    std::string message;  // the first line on stderr
};

class PortUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(PortUsage, IsRefusedWithExitTwo) {
    TempDir dir;
    WriteBytes(dir / "x.syx", Hex("F0 43 10 F7"));
    const CommandResult r = RunCli(GetParam().args, dir.path().string());
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "quorvel-convert: " + GetParam().message + "\n");
    EXPECT_EQ(r.out, "");
}

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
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
        UsageCase{"BadTimeout", "--receive 0 -o got.syx --timeout soon", "--timeout: 'soon' is not a number of seconds, 0 or more"}),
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

TEST(PortFiles, FilesWithoutSysexSendNothing) {
    TempDir dir;
    WriteBytes(dir / "empty.syx", Hex("90 40 7F"));
    const CommandResult r = RunCli("--send 0 empty.syx", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quorvel-convert: File empty.syx holds no sysex message\n"
                     "quorvel-convert: Nothing was sent: no file holds a sysex message\n");
}

}  // namespace
}  // namespace quorvel::test
