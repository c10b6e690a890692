// SPDX-License-Identifier: MIT
// quorvel-convert's messages that say where and what: a malformed pair with
// its file, line and column, a file's bytes escaped where they are no UTF-8,
// the hint for a file given the wrong type, and RIFF MIDI files converted
// and checked as the file inside.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "tests/support/riff_midi_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* Prefix = "quorvel-convert: ";

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

bool AllBelow80(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

TEST(CliMessages, AMalformedPairNamesTheFileLineAndColumnOnItsOwnLine) {
    TempDir dir;
    WriteBytes(dir / "patch.txt", TextBytes("F0 43 10\r\n4C 00 7 F7\r\n"));
    for (const char* type : {"text-to-sysex", "text-to-midi"}) {
        const CommandResult r = RunCli(std::string("-t ") + type + " patch.txt", dir.path().string());
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, std::string(Prefix) + "'0x7 ' is not a valid integer value\n" + Prefix +
                             "in patch.txt, line 2, column 7\n" + Prefix + "not converted: " + (dir / "patch.txt") +
                             "\n");
    }
}

TEST(CliMessages, ADumpReadAsTextPrintsNoRawByteAndAHint) {
    TempDir dir;
    // F0 41 10 42 12 ... F7: a Roland dump
    WriteBytes(dir / "dump.syx", Hex("F0 41 10 42 12 40 00 7F 00 41 F7"));
    const CommandResult r = RunCli("-t text-to-sysex dump.syx", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(AllBelow80(r.err)) << r.err;
    EXPECT_EQ(r.err, std::string(Prefix) + "'0x\\xF0A' is not a valid integer value\n" + Prefix +
                         "in dump.syx, line 1, column 1\n" + Prefix +
                         "hint: dump.syx looks like a sysex dump; did you mean --type sysex-to-text?\n" + Prefix +
                         "not converted: " + (dir / "dump.syx") + "\n");
}

TEST(CliMessages, TheCheckOfADumpAsTextEscapesThePairButNotTheName) {
    TempDir dir;
    const std::string name = "dump\xE9.syx";
    WriteBytes(dir / name, Hex("F0 41 10 42 12 40 00 7F 00 41 F7"));
    const CommandResult r = RunCli("--check -t text-to-sysex " + ShellQuote(name), dir.path().string());
    EXPECT_EQ(r.out, name + ": hex text, 0 messages\n  line 1, column 1: '0x\\xF0A' is not a valid integer value\n");
}

TEST(CliMessages, AMidiFileReadAsTextGetsTheHintAfterTheMessage) {
    TempDir dir;
    const Bytes smf = SmallSmf();
    WriteBytes(dir / "patch.mid", smf);
    const CommandResult r = RunCli("-t text-to-sysex patch.mid", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string(Prefix) + "'0xMT' is not a valid integer value\n" + Prefix +
                         "in patch.mid, line 1, column 1\n" + Prefix +
                         "hint: patch.mid looks like a MIDI file; did you mean --type midi-to-sysex?\n" + Prefix +
                         "not converted: " + (dir / "patch.mid") + "\n");
}

struct HintCase {
    const char* type;
    const char* file;
    Bytes content;
    const char* hint;  // empty: none
};

void PrintTo(const HintCase& c, std::ostream* os) { *os << c.type << " " << c.file; }

class CliTypeHint : public ::testing::TestWithParam<HintCase> {};

// Converted as the type says, exit status as without the hint: 0.
TEST_P(CliTypeHint, TheConversionRunsAndOneLineFollowsIt) {
    const HintCase& c = GetParam();
    TempDir dir;
    WriteBytes(dir / c.file, c.content);
    const CommandResult r = RunCli(std::string("-t ") + c.type + " " + c.file, dir.path().string());
    EXPECT_EQ(r.code, 0);
    const std::string hint = *c.hint ? std::string(Prefix) + "hint: " + c.hint + "\n" : std::string();
    EXPECT_EQ(r.err, hint);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 2u) << "the output was written";

    // The same to standard output.
    const CommandResult streamed = RunCli(std::string("-t ") + c.type + " -o - " + c.file, dir.path().string());
    EXPECT_EQ(streamed.code, 0);
    EXPECT_EQ(streamed.err, hint);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliTypeHint,
    ::testing::Values(
        HintCase{"sysex-to-midi", "song.mid", SmallSmf(), "song.mid looks like a MIDI file; did you mean --type midi-to-sysex?"},
        HintCase{"sysex-to-text", "song.mid", SmallSmf(), "song.mid looks like a MIDI file; did you mean --type midi-to-sysex?"},
        HintCase{"sysex-to-midi", "song.rmi", RiffMidiAround(SmallSmf()),
                 "song.rmi looks like a MIDI file; did you mean --type midi-to-sysex?"},
        HintCase{"sysex-to-midi", "patch.txt", TextBytes("F0 7E 7F 09 01 F7\r\n"),
                 "patch.txt looks like hex text; did you mean --type text-to-midi?"},
        HintCase{"sysex-to-text", "patch.txt", TextBytes("F0 7E 7F 09 01 F7\r\n"),
                 "patch.txt looks like hex text; did you mean --type text-to-sysex?"},
        HintCase{"sysex-to-midi", "gm.syx", Hex("F0 7E 7F 09 01 F7"), ""},
        HintCase{"midi-to-sysex", "song.rmi", RiffMidiAround(SmallSmf()), ""}),
    [](const auto& info) {
        std::string name = std::string(info.param.type) + "_" + info.param.file;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name + (*info.param.hint ? "" : "_NoHint");
    });

TEST(CliRiffMidi, ConvertsTheSysexOfTheFileInside) {
    TempDir dir;
    WriteBytes(dir / "song.rmi", RiffMidiAround(SmallSmf()));
    WriteBytes(dir / "song2.mid", SmallSmf());
    const CommandResult r = RunCli("-t midi-to-sysex song.rmi song2.mid", dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(dir / "song.SYX"), Hex("F0 43 10 4C 00 00 7E F7 F0 43 10 4C 00 00 7E F7"));
    EXPECT_EQ(ReadBytes(dir / "song.SYX"), ReadBytes(dir / "song2.SYX"));
}

TEST(CliRiffMidi, OtherFilesAreRefusedAsBefore) {
    TempDir dir;
    // A RIFF file of another form: the tag test fails as for any non-MIDI file.
    Bytes wave = TextBytes("RIFF\x04\x00\x00\x00WAVEdata");
    WriteBytes(dir / "a.wav", wave);
    const CommandResult r = RunCli("-t midi-to-sysex a.wav", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string(Prefix) + "File a.wav is NOT a Standard Midi File.\n");
}

TEST(CliRiffMidi, TheCheckSaysWhatHoldsTheFileAndChecksItOnce) {
    TempDir dir;
    WriteBytes(dir / "song.rmi", RiffMidiAround(SmallSmf()));
    WriteBytes(dir / "song.mid", SmallSmf());
    const std::string inner = RunCli("--check song.mid", dir.path().string()).out;
    const std::string innerSummary = inner.substr(inner.find(": MIDI file") + 11);
    const std::string expected =
        "song.rmi: RIFF MIDI file (RMID) holding a Standard MIDI File at offset 46" + innerSummary;
    for (const char* options : {"--check", "--check -t midi-to-sysex"}) {
        const CommandResult r = RunCli(std::string(options) + " song.rmi", dir.path().string());
        EXPECT_EQ(r.out, expected) << options;
        EXPECT_EQ(r.code, 0);
    }
    const CommandResult json = RunCli("--check --json song.rmi", dir.path().string());
    EXPECT_NE(json.out.find("\"riff_smf_offset\": 46"), std::string::npos) << json.out;
}

TEST(CliRiffMidi, TheCheckOfAFileThatIsNoMidiFileAsMidiDoesNotCountMessages) {
    TempDir dir;
    WriteBytes(dir / "gm.syx", Hex("F0 7E 7F 09 01 F7 00 00 00 00 00 00 00 00"));
    const CommandResult r = RunCli("--check -t midi-to-sysex gm.syx", dir.path().string());
    EXPECT_EQ(r.out, "gm.syx: unknown form\n  File gm.syx is NOT a Standard Midi File.\n");
    EXPECT_EQ(r.code, 1);
}

}  // namespace
}  // namespace quorvel::test
