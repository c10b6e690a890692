// SPDX-License-Identifier: MIT
// The window's side of the messages that say where and what: the box of a
// malformed pair with the file, line and column on a line of its own, the
// hint a run leaves for the window to show, and a RIFF MIDI file converted.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/window_fixture.h"
#include "tests/support/riff_midi_fixture.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

class WindowMessages : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(t.dir.path() / "in");
        fs::create_directory(t.dir.path() / "out");
        TfMain& w = t.Open();
        w.eInDir->SetText(t.dir / "in");
        w.eOutDir->SetText(t.dir / "out");
    }
    void Run(TConversionType type, const std::string& name, const Bytes& content) {
        WriteBytes(t.dir / ("in/" + name), content);
        t.window->rgConversionType->SetItemIndex(type);
        t.choice = {t.dir / ("in/" + name)};
        t.window->bOpenFiles->click();
    }
    WindowTest t;
};

TEST_F(WindowMessages, AMalformedPairsBoxNamesTheFileLineAndColumn) {
    const std::string text = "F0 43 10\r\n4C 00 7 F7\r\n";
    Run(ctTextToSysex, "patch.txt", Bytes(text.begin(), text.end()));
    EXPECT_EQ(t.events, (std::vector<std::string>{
                            "exception: '0x7 ' is not a valid integer value\nin patch.txt, line 2, column 7"}));
    EXPECT_FALSE(t.window->TypeHint);
}

TEST_F(WindowMessages, AMidiFileReadAsTextLeavesTheHintForTheWindow) {
    Run(ctTextToMidi, "song.mid", SmallSmf());
    EXPECT_EQ(t.events, (std::vector<std::string>{
                            "exception: '0xMT' is not a valid integer value\nin song.mid, line 1, column 1"}));
    ASSERT_TRUE(t.window->TypeHint);
    EXPECT_EQ(t.window->TypeHint->seen, SourceForm::MidiFile);
    EXPECT_EQ(t.window->TypeHint->suggested, ctMidiToSysex);
}

TEST_F(WindowMessages, ADumpsBytesInTheBoxAreEscaped) {
    // F0 41 10 42 F7: a dump's first bytes taken for a pair
    Run(ctTextToSysex, "dump.syx", Hex("F0 41 10 42 F7"));
    EXPECT_EQ(t.events, (std::vector<std::string>{
                            "exception: '0x\\xF0A' is not a valid integer value\nin dump.syx, line 1, column 1"}));
}

TEST_F(WindowMessages, ARiffMidiFileGivesTheSysexOfTheFileInside) {
    Run(ctMidiToSysex, "song.rmi", RiffMidiAround(SmallSmf()));
    EXPECT_TRUE(t.events.empty());
    EXPECT_EQ(ReadBytes(t.dir / "out/song.SYX"), Hex("F0 43 10 4C 00 00 7E F7 F0 43 10 4C 00 00 7E F7"));
    EXPECT_FALSE(t.window->TypeHint);
}

}  // namespace
}  // namespace quorvel::test
