// SPDX-License-Identifier: MIT
// quorvel-convert against inputs that cannot be read whole: a read error
// injected by strace into the input's own reads, files the system cannot
// size, and an output past the file-size limit with SIGXFSZ at its default.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

std::string Program() { return ShellQuote(std::string(QUORVEL_BIN_DIR) + "/quorvel-convert"); }

// Empty when strace can inject faults here, else why not.
std::string StraceMissing() {
    const CommandResult r = RunCommand("strace -f -o /dev/null -e trace=none true", ".");
    if (r.code == 0) return {};
    return r.code == 127 ? "strace is not installed" : "strace cannot trace here (ptrace refused?): " + r.err;
}

// CI has strace: a run there that cannot inject faults must not pass quietly.
#define REQUIRE_STRACE()                                                              \
    do {                                                                              \
        if (const std::string missing = StraceMissing(); !missing.empty()) {          \
            if (std::getenv("CI")) FAIL() << missing;                                 \
            GTEST_SKIP() << missing;                                                  \
        }                                                                             \
    } while (0)

// The program run with the when-th read of path (a pread of that file and
// no other) failing with EIO. LeakSanitizer cannot work under a tracer and
// aborts the program at its end, so the sanitizer build checks leaks in
// every other test but these.
std::string WithReadError(const std::string& path, int when, const std::string& args) {
    return "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
           "strace -f -o /dev/null -e trace=pread64 -P " + ShellQuote(path) +
           " -e inject=pread64:error=EIO:when=" + std::to_string(when) + " " + Program() + " " + args;
}

class ReadFault : public ::testing::Test {
protected:
    void SetUp() override {
        Bytes message(3000000, 0x11);  // F0, data bytes, F7: read in many pieces
        message.front() = 0xF0;
        message.back() = 0xF7;
        WriteBytes(dir / "big.syx", message);
        WriteBytes(dir / "small.syx", Hex("F0 7E 7F 09 01 F7"));
        for (const char* type : {"sysex-to-midi", "sysex-to-text"})
            ASSERT_EQ(RunCli(std::string("-t ") + type + " big.syx small.syx", dir.path().string()).code, 0);
        for (const char* name : {"big", "small"}) {
            fs::rename(dir / (std::string(name) + ".MID"), dir / (std::string(name) + ".mid"));
            fs::rename(dir / (std::string(name) + ".TXT"), dir / (std::string(name) + ".txt"));
        }
        fs::create_directory(dir.path() / "out");
    }

    TempDir dir;
};

struct ReadErrorCase {
    const char* name;
    const char* type;
    const char* ext;     // of the inputs
    const char* output;  // extension of the outputs
    int when;            // which read of the input fails
};

class ReadErrorPartWay : public ReadFault, public ::testing::WithParamInterface<ReadErrorCase> {};

// The file gets no output, its earlier output stays, and the run goes on
// with the next file.
TEST_P(ReadErrorPartWay, NamesTheInputWritesNothingForItAndGoesOn) {
    REQUIRE_STRACE();
    const ReadErrorCase c = GetParam();
    const std::string big = dir / ("big." + std::string(c.ext));
    const std::string earlier = dir / ("out/big." + std::string(c.output));
    WriteBytes(earlier, Hex("01 02 03"));
    const CommandResult r = RunCommand(
        WithReadError(big, c.when, std::string("-t ") + c.type + " -o out big." + c.ext + " small." + c.ext),
        dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quorvel-convert: Cannot read " + big + " (Input/output error)\n");
    EXPECT_EQ(ReadBytes(earlier), Hex("01 02 03"));
    EXPECT_TRUE(fs::exists(dir / ("out/small." + std::string(c.output))));
}

void PrintTo(const ReadErrorCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Types, ReadErrorPartWay,
    ::testing::Values(ReadErrorCase{"MidiToSysexWhole", "midi-to-sysex", "mid", "SYX", 1},
                      ReadErrorCase{"SysexToMidiWhole", "sysex-to-midi", "syx", "MID", 1},
                      ReadErrorCase{"SysexToTextFirstPiece", "sysex-to-text", "syx", "TXT", 1},
                      ReadErrorCase{"SysexToTextLaterPiece", "sysex-to-text", "syx", "TXT", 5},
                      ReadErrorCase{"TextToSysexFirstPiece", "text-to-sysex", "txt", "SYX", 1},
                      ReadErrorCase{"TextToSysexLaterPiece", "text-to-sysex", "txt", "SYX", 5},
                      ReadErrorCase{"TextToMidiFirstPiece", "text-to-midi", "txt", "MID", 1},
                      ReadErrorCase{"TextToMidiLaterPiece", "text-to-midi", "txt", "MID", 5}),
    [](const auto& info) { return std::string(info.param.name); });

// The files to send are read before any port is opened: one whose read
// fails sends nothing.
TEST_F(ReadFault, SendOfAFileWhoseReadFailsSendsNothing) {
    REQUIRE_STRACE();
    for (const char* ext : {"syx", "txt", "mid"}) {
        const std::string big = dir / ("big." + std::string(ext));
        const CommandResult r =
            RunCommand(WithReadError(big, 1, "--send 0 " + ShellQuote(big)), dir.path().string());
        EXPECT_EQ(r.code, 1) << ext;
        EXPECT_EQ(r.err, "quorvel-convert: Cannot read " + big + " (Input/output error)\n") << ext;
    }
}

struct UnsizedCase {
    const char* name;
    const char* path;
    const char* reason;
};

class UnsizedInput : public ::testing::TestWithParam<UnsizedCase> {};

// Read "whole", a device or a file of /proc would give an empty or endless
// input; it is refused as a pipe is.
TEST_P(UnsizedInput, IsRefusedWithTheReason) {
    TempDir dir;
    const UnsizedCase c = GetParam();
    const CommandResult r = RunCli(std::string("-t text-to-sysex -o . ") + c.path, dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string("quorvel-convert: Can't open file to read : ") + c.path + "\nquorvel-convert: " +
                         c.reason + "\nquorvel-convert: not converted: " + c.path + "\n");
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

void PrintTo(const UnsizedCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Files, UnsizedInput,
    ::testing::Values(UnsizedCase{"EndlessDevice", "/dev/zero", "Is a character device, not a file"},
                      UnsizedCase{"EmptyDevice", "/dev/null", "Is a character device, not a file"},
                      UnsizedCase{"ProcFile", "/proc/self/status", "Invalid argument"}),
    [](const auto& info) { return std::string(info.param.name); });

// With SIGXFSZ at its default the first over-large output would kill the
// process and lose the rest of the batch.
TEST_F(ReadFault, OutputPastTheFileSizeLimitFailsAndTheRunGoesOn) {
    WriteBytes(dir / "out/big.MID", Hex("01 02 03"));
    const std::string output = dir / "out/big.MID";
    const CommandResult r = RunCommand("env --default-signal=XFSZ prlimit --fsize=8192 -- " + Program() +
                                           " -t sysex-to-midi -o out big.syx small.syx",
                                       dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quorvel-convert: Failed to Open File to write\nquorvel-convert: " + output +
                         "\nquorvel-convert: File too large\n");
    EXPECT_EQ(ReadBytes(output), Hex("01 02 03"));
    EXPECT_TRUE(fs::exists(dir / "out/small.MID"));
}

}  // namespace
}  // namespace quorvel::test
