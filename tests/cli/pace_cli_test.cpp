// SPDX-License-Identifier: MIT
// --pace cable end to end: the options it refuses, and files that mido, an
// outside reader, finds with no event starting before the one before it has
// had its time on the cable.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/run_command.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

bool MidoAvailable() {
    static const bool available =
        RunCommand("/usr/bin/python3 -c 'import mido'", fs::temp_directory_path().string()).code == 0;
    return available;
}

// Without mido the timing cannot be read from outside: skipped on a user's
// machine, a failure in CI, where the set-up installs it.
#define REQUIRE_MIDO()                                                                  \
    do {                                                                                \
        if (!MidoAvailable()) {                                                         \
            if (std::getenv("CI")) FAIL() << "python3-mido is missing (/usr/bin/python3)"; \
            GTEST_SKIP() << "python3-mido is missing (/usr/bin/python3)";               \
        }                                                                               \
    } while (false)

// The events checked, or the checker's complaint.
CommandResult CheckTiming(const std::string& midi, const std::string& rate, const std::string& gap,
                          const TempDir& dir) {
    return RunCommand("/usr/bin/python3 " + ShellQuote(std::string(QUORVEL_SOURCE_DIR) + "/tests/tools/cable_timing.py") +
                          " " + ShellQuote(midi) + " " + rate + " " + gap,
                      dir.path().string());
}

struct PacedSample {
    const char* sample;  // under syx/
    const char* pace;
    const char* rate;
    const char* gap;
    bool unpacedOverlaps;  // the fixed 12 ticks are too short for some message
};

void PrintTo(const PacedSample& c, std::ostream* os) { *os << c.sample << " with --pace " << c.pace; }

class CablePacedSamples : public testing::TestWithParam<PacedSample> {};

TEST_P(CablePacedSamples, NoEventStartsBeforeTheCableIsFree) {
    REQUIRE_SAMPLES();
    REQUIRE_MIDO();
    const PacedSample& c = GetParam();
    TempDir dir;
    const std::string input = SampleFile(std::string("syx/") + c.sample);
    const std::string base = std::string(c.sample).substr(0, std::string(c.sample).find('.') + 1);
    // Both MIDI-writing types: the dump straight, and through its hex text.
    CommandResult r = RunCli("-t sysex-to-midi --pace " + std::string(c.pace) + " -o . " + ShellQuote(input),
                             dir.path().string());
    ASSERT_EQ(r.code, 0) << r.err;
    CommandResult timing = CheckTiming(base + "MID", c.rate, c.gap, dir);
    EXPECT_EQ(timing.code, 0) << timing.out << timing.err;
    EXPECT_GT(std::atoi(timing.out.c_str()), 1) << timing.out;

    if (c.unpacedOverlaps) {
        // Unpaced, the same dump fails the check: the check sees overlap.
        fs::create_directory(dir.path() / "unpaced");
        r = RunCli("-t sysex-to-midi -o unpaced " + ShellQuote(input), dir.path().string());
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(CheckTiming("unpaced/" + base + "MID", c.rate, c.gap, dir).code, 1);
    }

    r = RunCli("-t sysex-to-text -o . " + ShellQuote(input), dir.path().string());
    ASSERT_EQ(r.code, 0) << r.err;
    r = RunCli("-t text-to-midi --pace " + std::string(c.pace) + " -o . " + ShellQuote(base + "TXT"),
               dir.path().string());
    ASSERT_EQ(r.code, 0) << r.err;
    timing = CheckTiming(base + "MID", c.rate, c.gap, dir);
    EXPECT_EQ(timing.code, 0) << timing.out << timing.err;
}

INSTANTIATE_TEST_SUITE_P(
    Dumps, CablePacedSamples,
    testing::Values(PacedSample{"yamahaDX7II-STUDIOREINE BANK.syx", "cable", "3125", "20", true},
                    PacedSample{"OB6_Programs_v1.01.syx", "cable", "3125", "20", true},
                    PacedSample{"JV1080_AGSOUND1.SYX", "cable=1000,0", "1000", "0", false},
                    PacedSample{"RobsColl.syx", "cable=31250,5", "31250", "5", false}),
    [](const auto& info) { return SampleTestName(info.param.sample, OtherCharacters::Dropped) + "_" +
                                  SampleTestName(info.param.pace, OtherCharacters::Dropped); });

TEST(CliPace, ChannelMessagesOfTextWaitToo) {
    REQUIRE_MIDO();
    TempDir dir;
    const std::string text = "B0 07 60\r\nC0 22\r\nF0 42 10 23 33 00 F7\r\n90 3C 40\r\n";
    WriteBytes(dir / "lines.txt", Bytes(text.begin(), text.end()));
    const CommandResult r = RunCli("-t text-to-midi --pace cable=100,0 -o . lines.txt", dir.path().string());
    ASSERT_EQ(r.code, 0) << r.err;
    const CommandResult timing = CheckTiming("lines.MID", "100", "0", dir);
    EXPECT_EQ(timing.code, 0) << timing.out << timing.err;
    EXPECT_EQ(timing.out, "5\n");  // four events and the marker
}

// Standard output gets the bytes the output file holds, pace and all.
TEST(CliPace, StandardOutputIsPacedAsTheFile) {
    TempDir dir;
    WriteBytes(dir / "x.syx", Hex("F0 43 10 4C 00 00 7E 00 F7 F0 43 10 4C 00 00 7E 01 F7"));
    const CommandResult file = RunCli("-t sysex-to-midi --pace cable=100 -o . x.syx", dir.path().string());
    ASSERT_EQ(file.code, 0) << file.err;
    const Bytes expected = ReadBytes(dir / "x.MID");
    for (const char* args : {"-t sysex-to-midi --pace cable=100 -o - x.syx", "-t sysex-to-midi --pace cable=100 - < x.syx"}) {
        const CommandResult piped = RunCli(args, dir.path().string());
        ASSERT_EQ(piped.code, 0) << args << ": " << piped.err;
        EXPECT_EQ(Bytes(piped.out.begin(), piped.out.end()), expected) << args;
    }
    const CommandResult unpaced = RunCli("-t sysex-to-midi -o - x.syx", dir.path().string());
    EXPECT_NE(Bytes(unpaced.out.begin(), unpaced.out.end()), expected);
}

struct PaceUsage {
    const char* name;
    const char* args;
    const char* err;
};

void PrintTo(const PaceUsage& c, std::ostream* os) { *os << c.name; }

class CliPaceUsage : public testing::TestWithParam<PaceUsage> {};

TEST_P(CliPaceUsage, RefusedBeforeAnythingIsWritten) {
    TempDir dir;
    WriteBytes(dir / "x.syx", Hex("F0 43 F7"));
    const CommandResult r = RunCli(GetParam().args, dir.path().string());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, GetParam().err);
    EXPECT_FALSE(fs::exists(dir / "x.MID"));
    EXPECT_FALSE(fs::exists(dir / "x.TXT"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliPaceUsage,
    testing::Values(
        PaceUsage{"NotAMidiFileType", "-t sysex-to-text --pace cable x.syx",
                  "quorvel-convert: --pace cable goes with the types that write MIDI files: sysex-to-midi "
                  "text-to-midi\n"},
        PaceUsage{"FileIsForSend", "-t sysex-to-midi --pace file x.syx",
                  "quorvel-convert: --pace file goes with --send; a conversion takes --pace "
                  "cable[=BYTES_PER_S][,GAP_MS]\n"},
        PaceUsage{"BadRate", "-t sysex-to-midi --pace cable=0 x.syx",
                  "quorvel-convert: --pace cable=0: the rate is a whole number of bytes a second, from 1 to "
                  "10000000 (a MIDI cable carries 3125)\n"},
        PaceUsage{"WithCheck", "--check --pace cable x.syx",
                  "quorvel-convert: --pace goes with a conversion or --send, not with --check\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::test
