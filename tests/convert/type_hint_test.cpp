// SPDX-License-Identifier: MIT
// The form by content and the hint for a file converted as a type that
// reads another form: which files get one, which type it suggests, and that
// the conversion runs as it would without it.

#include <gtest/gtest.h>

#include "convert/content_form.h"
#include "platform/exceptions.h"
#include "tests/support/fake_host.h"
#include "tests/support/riff_midi_fixture.h"

namespace quorvel::test {
namespace {

const Bytes Midi = SmallSmf();
// F0 7E 7F 09 01 F7: General MIDI System On
const Bytes Dump = Hex("F0 7E 7F 09 01 F7");
const std::string Text = "F0 7E 7F 09 01 F7\r\n; GM on\r\n";

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(FormOfContent, NamesEachFormByItsBytes) {
    const Bytes riff = RiffMidiAround(Midi);
    // UTF-16 little-endian "F0" with its byte-order mark.
    const Bytes utf16 = Hex("FF FE 46 00 30 00");
    EXPECT_EQ(FormOfContent(Midi), SourceForm::MidiFile);
    EXPECT_EQ(FormOfContent(riff), SourceForm::MidiFile);
    EXPECT_EQ(FormOfContent(Dump), SourceForm::SysexDump);
    EXPECT_EQ(FormOfContent(TextBytes(Text)), SourceForm::HexText);
    EXPECT_EQ(FormOfContent(utf16), SourceForm::HexText);
    EXPECT_EQ(FormOfContent(Hex("00 01 02 03")), std::nullopt);
    // A RIFF file of another form is no MIDI file.
    EXPECT_EQ(FormOfContent(TextBytes("RIFF\x04\x00\x00\x00WAVE")), std::nullopt);
}

TEST(FormOfContent, APieceAtATimeGivesTheSameAsAllAtOnce) {
    // A binary byte far behind the start, in a later piece.
    Bytes late = TextBytes(std::string(200000, 'A'));
    late.push_back(0x01);
    ContentForm pieces;
    for (std::size_t at = 0; at < late.size(); at += 65000)
        pieces.Feed(late.data() + at, static_cast<std::int64_t>(std::min<std::size_t>(65000, late.size() - at)));
    EXPECT_EQ(pieces.Form(), std::nullopt);
    EXPECT_EQ(FormOfContent(late), std::nullopt);
}

struct HintCase {
    TConversionType type;
    Bytes content;
    std::optional<TConversionType> suggested;  // nothing: no hint
};

void PrintTo(const HintCase& c, std::ostream* os) { *os << Row(c.type).cliName; }

class TypeHintOfRun : public ::testing::TestWithParam<HintCase> {};

TEST_P(TypeHintOfRun, TheConversionRunsAndTheHintNamesTheTypeForTheForm) {
    const HintCase& c = GetParam();
    FakeRun run(c.type);
    run.job.FileName = "patch.x";
    bool raised = false;
    try {
        ConvertBytes(run.job, c.type, c.content);
    } catch (const EConvertError&) {
        raised = true;  // a text type on a file of bytes: the malformed pair, as before
    }
    EXPECT_EQ(raised, Row(c.type).source == SourceForm::HexText && c.suggested.has_value());
    if (!c.suggested) {
        EXPECT_FALSE(run.job.TypeHint);
        return;
    }
    ASSERT_TRUE(run.job.TypeHint);
    EXPECT_EQ(run.job.TypeHint->suggested, *c.suggested);
}

std::string HintCaseName(const ::testing::TestParamInfo<HintCase>& info) {
    std::string name;
    for (const char c : Row(info.param.type).cliName)
        if (c != '-') name += c;
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypeHintOfRun,
    ::testing::Values(
        // MIDI files under the text and the sysex types.
        HintCase{ctTextToSysex, Midi, ctMidiToSysex}, HintCase{ctTextToMidi, Midi, ctMidiToSysex},
        HintCase{ctSysexToMidi, Midi, ctMidiToSysex}, HintCase{ctSysexToText, Midi, ctMidiToSysex},
        HintCase{ctSysexToMidi, RiffMidiAround(Midi), ctMidiToSysex},
        // Text under the sysex types: the type of the same output, else the reverse.
        HintCase{ctSysexToMidi, TextBytes(Text), ctTextToMidi}, HintCase{ctSysexToText, TextBytes(Text), ctTextToSysex},
        // A dump under a text type.
        HintCase{ctTextToSysex, Dump, ctSysexToText}, HintCase{ctTextToMidi, Dump, ctSysexToMidi},
        // Each form under its own type, blanks, and bytes of no form: no hint.
        HintCase{ctMidiToSysex, Midi, std::nullopt}, HintCase{ctMidiToSysex, RiffMidiAround(Midi), std::nullopt},
        HintCase{ctSysexToMidi, Dump, std::nullopt}, HintCase{ctTextToSysex, TextBytes(Text), std::nullopt},
        HintCase{ctSysexToText, TextBytes(" \r\n"), std::nullopt}, HintCase{ctSysexToMidi, Bytes{}, std::nullopt},
        HintCase{ctSysexToText, Hex("00 01 02"), std::nullopt}),
    HintCaseName);

TEST(TypeHintOfRun, TheHostIsToldOnceWithTheFilesIndex) {
    struct HintHost : FakeHost {
        std::vector<std::pair<std::int64_t, WrongTypeHint>> hints;
        void ShowTypeHint(std::int64_t index, const WrongTypeHint& hint) override { hints.emplace_back(index, hint); }
    } host;
    TempDir dir;
    WriteBytes(dir / "a.syx", Dump);
    WriteBytes(dir / "b.mid", Midi);
    host.type = ctSysexToMidi;
    host.outputFolder = dir.path().string();
    ConversionJob job(host);
    TStringList files;
    files.Add(dir / "a.syx");
    files.Add(dir / "b.mid");
    job.ConvertFiles(files);
    ASSERT_EQ(host.hints.size(), 1u);
    EXPECT_EQ(host.hints[0].first, 1);
    EXPECT_EQ(host.hints[0].second.seen, SourceForm::MidiFile);
    EXPECT_EQ(host.hints[0].second.suggested, ctMidiToSysex);
    // Converted as asked all the same.
    EXPECT_FALSE(ReadBytes(dir / "b.MID").empty());
}

}  // namespace
}  // namespace quorvel::test
