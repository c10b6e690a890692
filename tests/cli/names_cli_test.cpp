// SPDX-License-Identifier: MIT
// quorvel-convert with odd names, two inputs of one output name, a removed
// current folder and closed or full standard streams.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

std::string Program() { return ShellQuote(std::string(QUORVEL_BIN_DIR) + "/quorvel-convert"); }

// The current folder of the program is removed before it starts.
CommandResult RunInRemovedFolder(const std::string& args, const TempDir& dir) {
    return RunCommand("mkdir gone && cd gone && rmdir ../gone && " + Program() + " " + args, dir.path().string());
}

struct RemovedFolderCase {
    const char* name;
    const char* args;  // "{dir}" stands for the test folder
    int code;
    const char* err;
    const char* out;  // a text stdout must hold
};

class RemovedCurrentFolder : public ::testing::TestWithParam<RemovedFolderCase> {};

TEST_P(RemovedCurrentFolder, RunsWhatNeedsNoCurrentFolder) {
    TempDir dir;
    WriteBytes(dir / "x.syx", Hex("F0 7E 7F 09 01 F7"));  // GM system on
    fs::create_directory(dir.path() / "out");
    std::string args = GetParam().args;
    for (auto at = args.find("{dir}"); at != std::string::npos; at = args.find("{dir}"))
        args.replace(at, 5, ShellQuote(dir.path().string()));
    const CommandResult r = RunInRemovedFolder(args, dir);
    EXPECT_EQ(r.code, GetParam().code) << r.err;
    EXPECT_EQ(r.err, GetParam().err);
    EXPECT_NE(r.out.find(GetParam().out), std::string::npos) << r.out;
}

void PrintTo(const RemovedFolderCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, RemovedCurrentFolder,
    ::testing::Values(
        RemovedFolderCase{"Help", "--help", 0, "", "--output-dir"},
        RemovedFolderCase{"Version", "--version", 0, "", "quorvel-convert " QUORVEL_TEST_VERSION "\n"},
        RemovedFolderCase{"AbsoluteFolders", "-t sysex-to-midi -i {dir} -o {dir}/out x.syx", 0, "", ""},
        RemovedFolderCase{"CheckWithAbsoluteFolder", "--check -i {dir} x.syx", 0, "", "x.syx: sysex dump, 1 message"},
        RemovedFolderCase{"DefaultOutputFolder", "-t sysex-to-midi -i {dir} x.syx", 1,
                          "quorvel-convert: Cannot find the current folder, the default of --output-dir "
                          "(No such file or directory)\n",
                          ""},
        RemovedFolderCase{"RelativeOutputFolder", "-t sysex-to-midi -i {dir} -o out x.syx", 1,
                          "quorvel-convert: Cannot find the folder \"out\" of --output-dir: the current folder "
                          "cannot be found (No such file or directory)\n",
                          ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RemovedCurrentFolder, AbsoluteFoldersWriteTheOutput) {
    TempDir dir;
    WriteBytes(dir / "x.syx", Hex("F0 7E 7F 09 01 F7"));
    const std::string folder = ShellQuote(dir.path().string());
    ASSERT_EQ(RunInRemovedFolder("-t sysex-to-text -i " + folder + " -o " + folder + " x.syx", dir).code, 0);
    EXPECT_EQ(ReadText(dir / "x.TXT"), "F0 7E 7F 09 01 F7 \r\n\r\n");
}

TEST(ClosedStderr, MessagesNeverGoIntoAnOutput) {
    TempDir dir;
    // A whole message, then a block whose length (7F) runs past the end of
    // the data: the block-size message is shown while the output is open.
    WriteBytes(dir / "cut.mid", Hex("4D 54 68 64 00 00 00 06 00 00 00 01 00 60 4D 54 72 6B 00 00 00 0A"
                                    " 00 F0 02 7E F7 00 F0 7F 43 10"));
    const CommandResult r = RunCommand(Program() + " -t midi-to-sysex cut.mid 2>&-", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(ReadBytes(dir / "cut.SYX"), Hex("F0 7E F7 F0"));
}

TEST(ClosedStdin, DoesNotBecomeTheOutput) {
    TempDir dir;
    WriteBytes(dir / "x.syx", Hex("F0 7E 7F 09 01 F7"));
    const CommandResult r = RunCommand(Program() + " -t sysex-to-text x.syx <&- >&-", dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadText(dir / "x.TXT"), "F0 7E 7F 09 01 F7 \r\n\r\n");
}

TEST(FullStdout, IsAProblem) {
    TempDir dir;
    WriteBytes(dir / "x.syx", Hex("F0 7E 7F 09 01 F7"));
    for (const char* args : {"--check x.syx", "--help", "--version"}) {
        const CommandResult r = RunCommand(Program() + " " + args + " >/dev/full", dir.path().string());
        EXPECT_EQ(r.code, 1) << args;
        EXPECT_EQ(r.err, "quorvel-convert: Cannot write to standard output (No space left on device)\n") << args;
    }
}

// L is a symlink to A/B, so L/.. is A: the system opens A/f.syx, and so
// must the conversion, not the f.syx that tidying the text would give.
TEST(SymlinkedFolder, DotDotIsTheSystemsParent) {
    TempDir dir;
    fs::create_directories(dir.path() / "A/B");
    fs::create_directory_symlink("A/B", dir.path() / "L");
    WriteBytes(dir / "A/f.syx", Hex("F0 01 F7"));
    WriteBytes(dir / "f.syx", Hex("F0 02 F7"));
    const CommandResult r = RunCli("-t sysex-to-text L/../f.syx", dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadText(dir / "f.TXT"), "F0 01 F7 \r\n\r\n");

    const CommandResult missing = RunCli("-t sysex-to-text L/../g.syx", dir.path().string());
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "quorvel-convert: Can't open file to read : " + (dir / "L/../g.syx") +
                               "\nquorvel-convert: No such file or directory\nquorvel-convert: not converted: " + (dir / "L/../g.syx") + "\n");

    const CommandResult check = RunCli("--check L/../f.syx", dir.path().string());
    EXPECT_EQ(check.out, "L/../f.syx: sysex dump, 1 message, 3 bytes, smallest 3, largest 3; makers: Sequential 1\n");
}

struct EscapeCase {
    const char* name;
    std::string fileName;  // of a file that is not there
    std::string printed;   // how stderr shows it
};

class ControlCharacters : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(ControlCharacters, AreEscapedInNames) {
    TempDir dir;
    const CommandResult r = RunCli("-t sysex-to-midi " + ShellQuote(GetParam().fileName), dir.path().string());
    EXPECT_EQ(r.code, 1);
    const std::string printed = (dir.path() / GetParam().printed).string();
    EXPECT_EQ(r.err, "quorvel-convert: Can't open file to read : " + printed +
                         "\nquorvel-convert: No such file or directory\nquorvel-convert: not converted: " +
                         printed + "\n");
}

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Names, ControlCharacters,
    ::testing::Values(EscapeCase{"FakeLine", "a\nquorvel-convert: all done.syx", "a\\nquorvel-convert: all done.syx"},
                      EscapeCase{"TerminalCodes", "\x1B[2J\r\x07x.syx", "\\x1B[2J\\r\\x07x.syx"},
                      EscapeCase{"TabAndHighBytes", "t\tb\xC3\xA9\xFF.syx", "t\\tb\xC3\xA9\xFF.syx"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControlCharacters, ALineBreakInTheOutputFolderStaysInItsLine) {
    TempDir dir;
    WriteBytes(dir / "ok.syx", Hex("F0 F7"));
    const CommandResult r = RunCli("-t sysex-to-midi -o " + ShellQuote("no\nwhere") + " ok.syx", dir.path().string());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "quorvel-convert: created folder no\\nwhere/\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "no\nwhere/ok.MID"));
}

TEST(ControlCharacters, ANulInABadPairIsShownWhole) {
    TempDir dir;
    WriteBytes(dir / "n.txt", Bytes{'F', '0', ' ', 'g', 0x00, ' ', 'F', '7'});
    const CommandResult r = RunCli("-t text-to-sysex n.txt", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quorvel-convert: '0xG\\0' is not a valid integer value\nquorvel-convert: in n.txt, line 1, column 4"
                     "\nquorvel-convert: not converted: " + (dir / "n.txt") + "\n");
}

TEST(SameOutputName, SecondFileIsReportedAndTheRunGoesOn) {
    TempDir dir;
    WriteBytes(dir / "a.x.syx", Hex("F0 01 F7"));
    WriteBytes(dir / "a.y.syx", Hex("F0 02 F7"));
    WriteBytes(dir / "b.syx", Hex("F0 03 F7"));
    const CommandResult r = RunCli("-t sysex-to-text a.x.syx a.y.syx b.syx", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quorvel-convert: Not converted : the output " + (dir / "a.TXT") + " of " + (dir / "a.x.syx") +
                         " would be replaced by that of " + (dir / "a.y.syx") + "\n");
    EXPECT_EQ(ReadText(dir / "a.TXT"), "F0 01 F7 \r\n\r\n");
    EXPECT_EQ(ReadText(dir / "b.TXT"), "F0 03 F7 \r\n\r\n");
}

}  // namespace
}  // namespace quorvel::test
