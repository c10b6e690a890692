// SPDX-License-Identifier: MIT
// quorvel-convert --check: the report on stdout, the exit code, and nothing
// written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "tests/support/run_command.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Listing(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CliCheck, ReportsEveryFileAndFailsWhenOneIsDamaged) {
    TempDir dir;
    WriteBytes(dir / "good.syx", Hex("F0 7E 7F 06 01 F7"));  // identity request
    WriteBytes(dir / "cut.syx", Hex("F0 43 10 4C F0 43 F7"));  // first message lacks its F7
    const auto before = Listing(dir);

    const CommandResult r = RunCli("--check good.syx cut.syx", dir.path().string());
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out,
              "good.syx: sysex dump, 1 message, 6 bytes, smallest 6, largest 6; makers: universal non-real-time 1\n"
              "cut.syx: sysex dump, 2 messages, 7 bytes, smallest 3, largest 4; makers: Yamaha 2\n"
              "  offset 0: message without F7, cut off by the next F0 at offset 4\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Listing(dir), before);
}

// The JSON document read back by Python's own reader: kinds, places and
// counts as the text report gives them, a name that is no UTF-8 included.
TEST(CliCheck, JsonIsReadBackByPython) {
    TempDir dir;
    WriteBytes(dir / "cut.syx", Hex("F0 43 10 4C F0 43 F7"));  // first message lacks its F7
    WriteBytes(dir / "t\xFC.txt", Bytes{'F', '0', ' ', 'z', 'z'});  // a malformed pair
    WriteBytes(dir / "f0.syx", Bytes(25, 0xF0));                   // 25 empty messages
    const CommandResult r = RunCli("--check --json cut.syx " + ShellQuote("t\xFC.txt") + " f0.syx missing.syx", dir.path().string());
    EXPECT_EQ(r.code, 1) << r.err;
    WriteBytes(dir / "report.json", Bytes(r.out.begin(), r.out.end()));
    const CommandResult py = RunCommand(
        "/usr/bin/python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); "
        "print(len(d), d[0][\"problems\"][0][\"kind\"], d[0][\"problems\"][0][\"offset\"], "
        "d[1][\"problems\"][0][\"kind\"], d[1][\"problems\"][0][\"line\"], d[1][\"problems\"][0][\"column\"], "
        "d[2][\"messages\"], d[2][\"problem_counts\"][\"empty-message\"], len(d[2][\"problems\"]), "
        "\"error\" in d[3])' " + ShellQuote(dir / "report.json"), dir.path().string());
    EXPECT_EQ(py.code, 0) << py.err;
    EXPECT_EQ(py.out, "4 no-f7 0 bad-pair 1 4 25 25 10 True\n");
}

TEST(CliCheck, ExitsZeroWhenNoFileHasAProblem) {
    TempDir dir;
    WriteBytes(dir / "a.syx", Hex("F0 43 F7"));
    WriteBytes(dir / "b.txt", Bytes{'F', '0', ' ', '4', '1', ' ', 'F', '7', '\r', '\n'});
    const CommandResult r = RunCli("--check a.syx b.txt", dir.path().string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out,
              "a.syx: sysex dump, 1 message, 3 bytes, smallest 3, largest 3; makers: Yamaha 1\n"
              "b.txt: hex text, 1 message, 3 bytes, smallest 3, largest 3; makers: Roland 1\n");
}

TEST(CliCheck, TheTypeNamesTheFormToReadAs) {
    TempDir dir;
    WriteBytes(dir / "hdr.syx", Hex("00 0B F0 43 F7"));  // two header bytes, then a message
    const CommandResult guessed = RunCli("--check hdr.syx", dir.path().string());
    EXPECT_EQ(guessed.code, 1);
    EXPECT_EQ(guessed.out.substr(0, guessed.out.find('\n')), "hdr.syx: unknown form");

    const CommandResult typed = RunCli("--check -t sysex-to-midi hdr.syx", dir.path().string());
    EXPECT_EQ(typed.code, 1);
    EXPECT_EQ(typed.out,
              "hdr.syx: sysex dump, 1 message, 3 bytes, smallest 3, largest 3; makers: Yamaha 1\n"
              "  offset 0: 2 bytes outside any message (before the first F0)\n");
}

TEST(CliCheck, AFileThatCannotBeReadIsAProblem) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder.syx");
    WriteBytes(dir / "ok.syx", Hex("F0 43 F7"));
    const CommandResult r = RunCli("--check folder.syx ok.syx", dir.path().string());
    EXPECT_EQ(r.code, 1);
    const std::string expected = "folder.syx: not read\n  Can't open file to read : " + (dir / "folder.syx");
    EXPECT_EQ(r.out.substr(0, expected.size()), expected) << r.out;
    EXPECT_NE(r.out.find("ok.syx: sysex dump, 1 message"), std::string::npos) << r.out;
}

// Names and texts from the files, with control characters in them: each
// report line stays one line, and nothing reaches the terminal raw.
struct EscapeCase {
    const char* name;
    std::string file;
    std::optional<Bytes> content;  // nothing: a folder of that name
    std::string options;
    std::string report;  // DIR stands for the folder's path
};

class CliCheckEscapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(CliCheckEscapes, ControlCharactersAsOnStderr) {
    const EscapeCase& c = GetParam();
    TempDir dir;
    if (c.content)
        WriteBytes(dir / c.file, *c.content);
    else
        fs::create_directory(dir.path() / c.file);
    const CommandResult r = RunCli("--check " + c.options + " " + ShellQuote(c.file), dir.path().string());
    std::string expected = c.report;
    if (const auto at = expected.find("DIR"); at != std::string::npos) expected.replace(at, 3, dir.path().string());
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
}

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Names, CliCheckEscapes,
    testing::Values(
        EscapeCase{"AFakeReportLine", "a\nfake.syx: sysex dump, 1 message", Hex("F0 43 F7"), "",
                   "a\\nfake.syx: sysex dump, 1 message: sysex dump, 1 message, 3 bytes, smallest 3, largest 3; "
                   "makers: Yamaha 1\n"},
        EscapeCase{"TabAndEscape", "t\tx\x1B[2J.syx", Hex("F0 43 F7"), "",
                   "t\\tx\\x1B[2J.syx: sysex dump, 1 message, 3 bytes, smallest 3, largest 3; makers: Yamaha 1\n"},
        EscapeCase{"AFolderThatIsNotRead", "b\nc.syx", std::nullopt, "",
                   "b\\nc.syx: not read\n  Can't open file to read : DIR/b\\nc.syx (Is a directory)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Texts, CliCheckEscapes,
    testing::Values(
        EscapeCase{"EscapeInAPair", "esc.txt", TextBytes("F0 0\x1B F7\n"), "-t text-to-sysex",
                   "esc.txt: hex text, 1 message, 1 byte, smallest 1, largest 1; makers: no maker ID 1\n"
                   "  line 1, column 4: '0x0\\x1B' is not a valid integer value\n"},
        EscapeCase{"NulInAPair", "nul.txt", TextBytes(std::string("F0 0\0 F7\n", 9)), "-t text-to-sysex",
                   "nul.txt: hex text, 1 message, 1 byte, smallest 1, largest 1; makers: no maker ID 1\n"
                   "  line 1, column 4: '0x0\\0' is not a valid integer value\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// JSON has escapes of its own: the name is read back as the bytes it is.
TEST(CliCheck, JsonKeepsControlCharactersOfANameAsTheyAre) {
    TempDir dir;
    const std::string name = "a\nfake.syx: sysex dump, 1 message";
    WriteBytes(dir / name, Hex("F0 43 F7"));
    const CommandResult r = RunCli("--check --json " + ShellQuote(name), dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    WriteBytes(dir / "report.json", Bytes(r.out.begin(), r.out.end()));
    const CommandResult py = RunCommand(
        "/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[0][\"file\"] == sys.argv[2])' " +
            ShellQuote(dir / "report.json") + " " + ShellQuote(name),
        dir.path().string());
    EXPECT_EQ(py.code, 0) << py.err;
    EXPECT_EQ(py.out, "True\n");
}

TEST(CliCheck, NeedsAFileAndAKnownType) {
    TempDir dir;
    EXPECT_EQ(RunCli("--check", dir.path().string()).code, 2);
    EXPECT_EQ(RunCli("--check -t midi-to-wav x.syx", dir.path().string()).code, 2);
}

TEST(CliCheck, RealDumpsTellWhichIsDamaged) {
    REQUIRE_SAMPLES();
    TempDir dir;
    const CommandResult r = RunCli("--check " + ShellQuote(SampleFile("syx/RobsColl.syx")) + " " +
                                       ShellQuote(SampleFile("syx/U220Factory.Syx")),
                                   dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("RobsColl.syx: sysex dump, 136 messages, 36048 bytes, smallest 138, largest 266; makers: Roland 136; "
                          "checksums: 136 checked, 0 bad, 0 not checkable\n"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("U220Factory.Syx: sysex dump, 251 messages, 33883 bytes, smallest 26, largest 138; makers: Roland 251; "
                          "checksums: 250 checked, 0 bad, 1 not checkable\n"
                         "  offset 33812: message without F7, runs to the end of the data\n"),
              std::string::npos) << r.out;
}

}  // namespace
}  // namespace quorvel::test
