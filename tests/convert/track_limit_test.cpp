// SPDX-License-Identifier: MIT
// A Standard MIDI File's track length has 32 bits: a track that would pass
// it is refused before anything is written. The limit is lowered here to
// the length of each small input's real track, so that the count made
// before writing is checked against what the converter writes.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fake_host.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

struct TrackCase {
    const char* name;
    int type;
    const char* bytes;  // of the dump, or that the hex text spells
};

class TrackLimit : public ::testing::TestWithParam<TrackCase> {
protected:
    // The input in the type's form, with a body long enough for a
    // two-byte length once.
    std::string Input() const {
        Bytes bytes = Hex(GetParam().bytes);
        const Bytes longBody(200, 0x22);
        bytes.insert(bytes.end(), longBody.begin(), longBody.end());
        if (GetParam().type == ctSysexToMidi) {
            WriteBytes(dir / "in.syx", bytes);
            return dir / "in.syx";
        }
        const std::string text = HexLine(bytes);
        WriteBytes(dir / "in.txt", Bytes(text.begin(), text.end()));
        return dir / "in.txt";
    }

    // The batch run of the input with the track limit at limit: the boxes.
    std::vector<std::string> Run(std::int64_t limit) {
        FakeRun run(GetParam().type);
        run.host.outputFolder = dir.path().string();
        run.host.dialog.choice = {Input()};
        run.job.MaxTrackLength = limit;
        run.job.bOpenFilesClick();
        return run.host.Boxes();
    }

    TempDir dir;
};

TEST_P(TrackLimit, OneByteOverTheLimitIsRefusedAndNothingIsWritten) {
    ASSERT_TRUE(Run(ConversionJob::SmfTrackLimit).empty());
    const Bytes written = ReadBytes(dir / "in.MID");
    ASSERT_GT(written.size(), 22u);
    const std::int64_t track = (std::int64_t{written[18]} << 24) | (written[19] << 16) | (written[20] << 8) | written[21];
    ASSERT_EQ(track, static_cast<std::int64_t>(written.size()) - 22);
    std::filesystem::remove(dir / "in.MID");

    EXPECT_TRUE(Run(track).empty());
    EXPECT_EQ(ReadBytes(dir / "in.MID"), written);
    std::filesystem::remove(dir / "in.MID");

    EXPECT_EQ(Run(track - 1), (std::vector<std::string>{"message: the MIDI file's track would be " +
                                                        std::to_string(track) +
                                                        " bytes; a Standard MIDI File holds at most 4 GiB per track"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "in.MID"));
}

void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Types, TrackLimit,
    ::testing::Values(TrackCase{"SysexToMidi", ctSysexToMidi, "33 F0 01 02 F7 F0 F7 F0 F0"},
                      TrackCase{"SysexToMidiOnlyTheLongBody", ctSysexToMidi, "F0"},
                      TrackCase{"TextToMidi", ctTextToMidi, "90 40 7F F0 01 F7 C0 05 F7 80 F0"},
                      TrackCase{"TextToMidiOnlyTheLongBody", ctTextToMidi, "F0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::test
