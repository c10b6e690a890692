// SPDX-License-Identifier: MIT
// quorvel-convert -t midi-to-sysex end to end: the .SYX files written, the
// block-size message on stderr and the exit code.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// "MThd", length 6, format 0, one track, 96 ticks; "MTrk" and its length.
Bytes Smf(const Bytes& events) {
    Bytes file = Hex("4D 54 68 64 00 00 00 06 00 00 00 01 00 60 4D 54 72 6B 00 00 00");
    file.push_back(static_cast<std::uint8_t>(events.size()));
    file.insert(file.end(), events.begin(), events.end());
    return file;
}

TEST(CliMidiToSysex, WritesTheSysexOfEachSongIntoTheOutputFolder) {
    TempDir dir;
    fs::create_directory(dir.path() / "OUT");
    // Tempo, then a message split into a sysex event and a continuation packet.
    WriteBytes(dir / "song.mid", Smf(Hex("00 FF 51 03 07 A1 20 00 F0 03 43 10 4C 10 F7 04 00 00 7E F7 00 FF 2F 00")));
    WriteBytes(dir / "quiet.mid", Smf(Hex("00 90 3C 64 60 80 3C 00 00 FF 2F 00")));
    const CommandResult r = RunCli("-t midi-to-sysex -o OUT song.mid quiet.mid", dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(dir / "OUT/song.SYX"), Hex("F0 43 10 4C 00 00 7E F7"));
    ASSERT_TRUE(fs::exists(dir / "OUT/quiet.SYX"));
    EXPECT_TRUE(ReadBytes(dir / "OUT/quiet.SYX").empty());
}

TEST(CliMidiToSysex, CorruptFileIsReportedAndWhatWasBuiltIsWritten) {
    TempDir dir;
    // A whole message, then one whose length (7F) runs past the end of the file.
    WriteBytes(dir / "cut.mid", Smf(Hex("00 F0 02 7E F7 00 F0 7F 43 10")));
    WriteBytes(dir / "next.mid", Smf(Hex("00 F0 02 01 F7")));
    const CommandResult r = RunCli("-t midi-to-sysex cut.mid next.mid", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "quorvel-convert: There is a problem with the sysex block size.\n"
              "quorvel-convert:      Block is 127 bytes. \n"
              "quorvel-convert:    Most likely it is a corrupt Midi file.\n"
              "quorvel-convert: while converting " + (dir / "cut.mid") + "\n");
    EXPECT_EQ(ReadBytes(dir / "cut.SYX"), Hex("F0 7E F7 F0"));
    EXPECT_EQ(ReadBytes(dir / "next.SYX"), Hex("F0 01 F7"));
}

}  // namespace
}  // namespace quorvel::test
