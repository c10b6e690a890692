// SPDX-License-Identifier: MIT
// quorvel-convert end to end: exit codes, stderr, stdout and the files written.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;
using Result = CommandResult;

Result RunCli(const std::string& args, const TempDir& dir) { return test::RunCli(args, dir.path().string()); }

TEST(Cli, ConvertsASysexDumpIntoTheOutputFolder) {
    TempDir dir;
    fs::create_directory(dir.path() / "OUT");
    WriteBytes(dir / "x.syx", Hex("F0 42 10 23 33 00 F7"));
    const Result r = RunCli("-t sysex-to-midi -o OUT x.syx", dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(dir / "OUT/x.MID").size(), 93u);
}

TEST(Cli, VerbosePrintsEachCaptionOnStderr) {
    TempDir dir;
    WriteBytes(dir / "x.syx", Hex("F0 7E 7F 09 01 F7"));
    const Result r = RunCli("--type 1 --verbose x.syx", dir);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err,
              "quorvel-convert: Sysex to Midi (SMF) - Reading x.syx\n"
              "quorvel-convert: Sysex to Midi (SMF) - Writing x.syx\n"
              "quorvel-convert: Sysex to Midi (SMF) - Finished! \n");
}

TEST(Cli, RelativeNamesComeFromTheInputFolder) {
    TempDir dir;
    fs::create_directory(dir.path() / "in");
    WriteBytes(dir / "in/a.syx", Hex("F0 F7"));
    const Result r = RunCli("-t sysex-to-midi -i in a.syx", dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "a.MID"));
}

struct FailureCase {
    const char* name;
    const char* args;
    int code;
    const char* err;  // "{dir}" stands for the test folder
};

class CliFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CliFailure, ReportsOnStderrWithTheExitCode) {
    TempDir dir;
    WriteBytes(dir / "ok.syx", Hex("F0 F7"));
    const FailureCase c = GetParam();
    const Result r = RunCli(c.args, dir);
    EXPECT_EQ(r.code, c.code) << r.err;
    std::string expected = c.err;
    for (auto at = expected.find("{dir}"); at != std::string::npos; at = expected.find("{dir}"))
        expected.replace(at, 5, dir.path().string());
    if (c.code == 2)
        EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
    else
        EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.out, "");
}

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailure,
    ::testing::Values(
        FailureCase{"NoFiles", "-t sysex-to-midi", 1, "quorvel-convert: Error opening file to read\n"},
        FailureCase{"MissingInput", "-t sysex-to-midi missing.syx ok.syx", 1,
                    "quorvel-convert: Can't open file to read : {dir}/missing.syx\n"
                    "quorvel-convert: No such file or directory\n"
                    "quorvel-convert: not converted: {dir}/missing.syx, {dir}/ok.syx\n"},
        FailureCase{"OutputFolderUnderAFile", "-t sysex-to-midi -o ok.syx/out ok.syx", 1,
                    "quorvel-convert: Cannot create the folder \"ok.syx/out\" of --output-dir (Not a directory); "
                    "nothing was converted\n"},
        FailureCase{"NotMidi", "-t midi-to-sysex ok.syx", 1,
                    "quorvel-convert: File ok.syx is NOT a Standard Midi File.\n"
                    "quorvel-convert: hint: ok.syx looks like a sysex dump; did you mean --type sysex-to-midi?\n"},
        FailureCase{"UnknownType", "-t midi-to-wav ok.syx", 2, "unknown conversion type 'midi-to-wav'"},
        FailureCase{"NoType", "ok.syx", 2, "--type is required"},
        FailureCase{"EmptyOutputFolder", "-t 1 -o '' ok.syx", 2,
                    "quorvel-convert: --output-dir needs a folder name, not an empty text\n"},
        FailureCase{"EmptyInputFolder", "-t 1 -i '' ok.syx", 2,
                    "quorvel-convert: --input-dir needs a folder name, not an empty text\n"},
        FailureCase{"EmptyInputFolderOfCheck", "--check -i '' ok.syx", 2,
                    "quorvel-convert: --input-dir needs a folder name, not an empty text\n"},
        FailureCase{"UnknownOption", "-t 1 --frob ok.syx", 2,
                    "quorvel-convert: The following argument was not expected: --frob\n"
                    "quorvel-convert: Run with --help for more information.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, HelpAndVersionGoToStdout) {
    TempDir dir;
    const Result help = RunCli("--help", dir);
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--output-dir"), std::string::npos);
    const Result version = RunCli("--version", dir);
    EXPECT_EQ(version.code, 0);
    EXPECT_NE(version.out.find("quorvel-convert"), std::string::npos);
}

}  // namespace
}  // namespace quorvel::test
