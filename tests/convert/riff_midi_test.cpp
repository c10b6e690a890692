// SPDX-License-Identifier: MIT
// RIFF MIDI files: the data chunk found whatever lies before it, every
// length bounded by the bytes present, and Midi to Sysex on such a file
// giving exactly what it gives on the file inside.

#include <gtest/gtest.h>

#include <algorithm>

#include "convert/riff_midi.h"
#include "tests/support/fake_host.h"
#include "tests/support/riff_midi_fixture.h"
#include "tests/support/sample_data.h"

namespace quorvel::test {
namespace {

struct RiffCase {
    const char* name;
    RiffBytes file;
    std::int64_t offset;  // -1: no data chunk found
    std::int64_t length;
};

std::vector<RiffCase> RiffCases() {
    const RiffBytes smf = SmallSmf();
    const auto n = static_cast<std::int64_t>(smf.size());
    RiffBytes cut = RiffMidiAround(smf);
    cut.resize(cut.size() - 10);
    RiffBytes wave = RiffMidiAround(smf);
    const std::string form = "WAVE";
    std::copy(form.begin(), form.end(), wave.begin() + 8);
    RiffBytes header = RiffMidiFile({});
    header.resize(10);
    return {
        {"DataFirst", RiffMidiFile({RiffChunk("data", smf)}), 20, n},
        // 12 + LIST's 8 + 17 + its pad byte, then data's 8.
        {"AfterAnOddChunkAndItsPad", RiffMidiAround(smf), 46, n},
        // The SMF's length is odd: its pad byte is the last byte of the file.
        {"DataCutShortEndsWithTheFile", cut, 46, n + 1 - 10},
        {"DataLongerThanTheFile", RiffMidiFile({RiffChunk("data", smf, 0x7FFFFFF0)}), 20, n + 1},
        {"RiffLengthTooLargeIsBoundedByTheFile", RiffMidiFile({RiffChunk("data", smf)}, 0xFFFFFFFF), 20, n},
        // The RIFF length ends the chunks before the data chunk's header.
        {"RiffLengthEndsBeforeTheData", RiffMidiFile({RiffChunk("LIST", Bytes(6)), RiffChunk("data", smf)}, 12), -1, 0},
        // A chunk claiming 4 GiB carries the walk past the end, never back.
        {"HugeChunkBeforeTheData", RiffMidiFile({RiffChunk("LIST", Bytes(4), 0xFFFFFFFF), RiffChunk("data", smf)}), -1, 0},
        {"NoDataChunk", RiffMidiFile({RiffChunk("LIST", Bytes(4))}), -1, 0},
        {"AnotherForm", wave, -1, 0},
        {"HeaderCutShort", header, -1, 0},
        {"OnlyTheTag", RiffBytes{'R', 'I', 'F', 'F'}, -1, 0},
        {"EmptyDataChunk", RiffMidiFile({RiffChunk("data", {})}), 20, 0},
    };
}

void PrintTo(const RiffCase& c, std::ostream* os) { *os << c.name; }

class FindRiffMidi : public ::testing::TestWithParam<RiffCase> {};

TEST_P(FindRiffMidi, FindsTheDataChunkWithinTheBytesPresent) {
    const RiffCase& c = GetParam();
    // Exactly as long as the file, so that the sanitizer sees any read past it.
    const Bytes file(c.file.begin(), c.file.end());
    const auto found = FindRiffMidiData(file);
    if (c.offset < 0) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->offset, c.offset);
    EXPECT_EQ(found->length, c.length);
    EXPECT_LE(found->offset + found->length, static_cast<std::int64_t>(file.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, FindRiffMidi, ::testing::ValuesIn(RiffCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct Converted {
    Bytes out;
    std::vector<std::string> boxes;
    bool produced;
};

Converted MidiToSysex(const Bytes& file) {
    FakeRun run(ctMidiToSysex);
    run.job.FileName = "song.rmi";
    const bool produced = ConvertBytes(run.job, ctMidiToSysex, file);
    return {OutputOf(run.job), run.host.Boxes(), produced};
}

TEST(RiffMidiToSysex, ConvertsTheFileInsideAsThatFileAlone) {
    const Bytes smf = SmallSmf();
    const Converted plain = MidiToSysex(smf);
    ASSERT_EQ(plain.out, Hex("F0 43 10 4C 00 00 7E F7 F0 43 10 4C 00 00 7E F7"));
    for (const RiffBytes& riff : {RiffMidiFile({RiffChunk("data", smf)}), RiffMidiAround(smf)}) {
        const Converted wrapped = MidiToSysex(Bytes(riff.begin(), riff.end()));
        EXPECT_TRUE(wrapped.produced);
        EXPECT_EQ(wrapped.out, plain.out);
        EXPECT_TRUE(wrapped.boxes.empty());
    }
}

TEST(RiffMidiToSysex, RealSongsInsideARiffFileGiveTheirOwnSysex) {
    REQUIRE_SAMPLES();
    for (const std::string& name : SampleFileNames("mid")) {
        const Bytes smf = ReadBytes(SampleFile("mid/" + name));
        const RiffBytes riff = RiffMidiAround(RiffBytes(smf.begin(), smf.end()));
        EXPECT_EQ(MidiToSysex(Bytes(riff.begin(), riff.end())).out, MidiToSysex(smf).out) << name;
    }
}

TEST(RiffMidiToSysex, ARiffFileWithoutAStandardMidiFileInsideIsRefusedAsBefore) {
    const Bytes dump = Hex("F0 43 10 4C 00 00 7E F7 00 00 00 00 00 00");
    const std::string refusal = "error: File song.rmi is NOT a Standard Midi File.";
    for (const RiffBytes& riff : {RiffMidiFile({RiffChunk("data", RiffBytes(dump.begin(), dump.end()))}),
                                  RiffMidiFile({RiffChunk("LIST", Bytes(20))})}) {
        const Converted c = MidiToSysex(Bytes(riff.begin(), riff.end()));
        EXPECT_FALSE(c.produced);
        EXPECT_EQ(c.boxes, (std::vector<std::string>{refusal}));
    }
}

TEST(RiffMidiToSysex, OtherTypesTakeTheRiffFileAsItsBytes) {
    const RiffBytes riff = RiffMidiFile({RiffChunk("data", SmallSmf())});
    FakeRun run(ctSysexToMidi);
    ASSERT_TRUE(ConvertBytes(run.job, ctSysexToMidi, Bytes(riff.begin(), riff.end())));
    EXPECT_EQ(run.job.RiffSmfOffset, -1);
    EXPECT_EQ(run.job.InLen, static_cast<std::int64_t>(riff.size()));
}

}  // namespace
}  // namespace quorvel::test
