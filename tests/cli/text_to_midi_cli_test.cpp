// SPDX-License-Identifier: MIT
// quorvel-convert -t text-to-midi end to end: real dumps turned into text and
// then into MIDI must be read by mido and by midicsv, with the dump's sysex
// messages; a text mixing channel and sysex messages gives a readable file.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/run_command.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// The messages F0 ... F7 of a dump, or nothing when the dump is not made of
// complete messages alone (other readers rightly refuse what we then write).
std::vector<std::string> CompleteMessages(const Bytes& dump, bool* wellFormed) {
    std::vector<std::string> messages;
    *wellFormed = true;
    for (std::size_t i = 0; i < dump.size();) {
        std::size_t end = i + 1;
        while (end < dump.size() && dump[end] < 0x80) ++end;
        if (dump[i] != 0xF0 || end == dump.size() || dump[end] != 0xF7) {
            *wellFormed = false;
            return {};
        }
        messages.push_back(HexLine(Bytes(dump.begin() + static_cast<long>(i), dump.begin() + static_cast<long>(end + 1))));
        i = end + 1;
    }
    return messages;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// midicsv writes a sysex as "track, time, System_exclusive, length, bytes"
// with the bytes after the F0 in decimal; here back to "F0 ... F7".
std::vector<std::string> MidicsvSysex(const std::string& csv) {
    std::vector<std::string> messages;
    for (const std::string& line : LinesOf(csv)) {
        if (line.find(", System_exclusive, ") == std::string::npos) continue;
        std::istringstream fields(line);
        std::string field;
        for (int skip = 0; skip < 4; ++skip) std::getline(fields, field, ',');
        Bytes message{0xF0};
        while (std::getline(fields, field, ',')) message.push_back(static_cast<std::uint8_t>(std::stoi(field)));
        messages.push_back(HexLine(message));
    }
    return messages;
}

class TextToMidiSample : public ::testing::TestWithParam<std::string> {};

TEST_P(TextToMidiSample, MidoAndMidicsvReadTheDumpsMessages) {
    REQUIRE_SAMPLES();
    const std::string input = SampleFile("syx/" + GetParam());
    bool wellFormed = false;
    const auto expected = CompleteMessages(ReadBytes(input), &wellFormed);
    if (!wellFormed) GTEST_SKIP() << "the dump holds bytes outside complete F0 ... F7 messages";

    TempDir dir;
    const std::string base = GetParam().substr(0, GetParam().find('.') + 1);
    const CommandResult toText = RunCli("-t sysex-to-text -o . " + ShellQuote(input), dir.path().string());
    ASSERT_EQ(toText.code, 0) << toText.err;
    const CommandResult toMidi = RunCli("-t text-to-midi -o . " + ShellQuote(base + "TXT"), dir.path().string());
    ASSERT_EQ(toMidi.code, 0) << toMidi.err;

    const CommandResult mido = RunCommand(
        ShellQuote(std::string(QUORVEL_SOURCE_DIR) + "/tests/tools/midi_sysex.py") + " " + ShellQuote(base + "MID"),
        dir.path().string());
    ASSERT_EQ(mido.code, 0) << mido.err;
    EXPECT_EQ(LinesOf(mido.out), expected);

    const CommandResult csv = RunCommand("midicsv " + ShellQuote(base + "MID"), dir.path().string());
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.err, "");
    EXPECT_EQ(MidicsvSysex(csv.out), expected);
}

INSTANTIATE_TEST_SUITE_P(Dumps, TextToMidiSample, ::testing::ValuesIn(SampleFileNames("syx")),
                         SampleFileTestName());

TEST(CliTextToMidi, MixedMessagesGiveAFileOtherSoftwareReads) {
    TempDir dir;
    fs::create_directory(dir.path() / "OUT");
    const std::string text = "B0 07 60 / volume\r\nC0 22 ; program\r\nF0 42 10 23 33 00 F7\r\n";
    WriteBytes(dir / "lines.txt", Bytes(text.begin(), text.end()));
    const CommandResult r = RunCli("-t text-to-midi -o OUT lines.txt", dir.path().string());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(fs::file_size(dir / "OUT/lines.MID"), 99u);

    const CommandResult csv = RunCommand("midicsv OUT/lines.MID", dir.path().string());
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(LinesOf(csv.out), (std::vector<std::string>{
                                    "0, 0, Header, 0, 1, 96",
                                    "1, 0, Start_track",
                                    "1, 0, Title_t, \"Text To Midi by Pellworth\"",
                                    "1, 0, Time_signature, 4, 2, 24, 8",
                                    "1, 0, Key_signature, 0, \"major\"",
                                    "1, 0, Tempo, 500000",
                                    "1, 0, Control_c, 0, 7, 96",
                                    "1, 0, Program_c, 0, 34",
                                    "1, 12, System_exclusive, 6, 66, 16, 35, 51, 0, 247",
                                    "1, 12, Marker_t, \"end\"",
                                    "1, 12, End_track",
                                    "0, 0, End_of_file",
                                }));
}

}  // namespace
}  // namespace quorvel::test
