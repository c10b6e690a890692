// SPDX-License-Identifier: MIT
// Midi to Sysex: the byte scan's rules, the block-size failure, truncated
// files and the round trip with Sysex to Midi.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "tests/support/fake_host.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Repeat(std::uint8_t byte, std::size_t count) { return Bytes(count, byte); }

// A track chunk: "MTrk", its 32-bit length, the events.
Bytes TrackChunk(const Bytes& events) {
    const auto n = static_cast<std::uint32_t>(events.size());
    Bytes chunk = Hex("4D 54 72 6B");
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(n >> shift));
    chunk.insert(chunk.end(), events.begin(), events.end());
    return chunk;
}

// A header chunk of the given format and track count, 96 ticks per quarter note.
Bytes HeaderChunk(std::uint8_t format, std::uint8_t tracks) {
    Bytes h = Hex("4D 54 68 64 00 00 00 06 00 00 00 00 00 60");
    h[9] = format;
    h[11] = tracks;
    return h;
}

// A format-0 file with one track of these events.
Bytes Smf(const Bytes& events) { return Concat({HeaderChunk(0, 1), TrackChunk(events)}); }

// The 69-byte worked example: track name, tempo, a whole message, then a
// message split into a sysex event and one continuation packet, a note.
const Bytes WorkedExampleEvents = Hex(
    "00 FF 03 05 54 72 61 63 6B "  // track name "Track"
    "00 FF 51 03 07 A1 20 "        // tempo
    "00 F0 07 43 10 4C 00 00 7E F7 "
    "60 F0 03 43 10 4C "           // first packet, no F7
    "10 F7 04 00 00 7E F7 "        // continuation: delta 10, F7, length 4
    "00 90 3C 64 00 FF 2F 00");    // note on, end of track
const Bytes WorkedExampleOutput = Hex("F0 43 10 4C 00 00 7E F7 F0 43 10 4C 00 00 7E F7");

std::string BlockSizeText(const std::string& length) {
    return "There is a problem with the sysex block size.\n     Block is " + length +
           " bytes. \n   Most likely it is a corrupt Midi file.";
}

struct Extraction {
    Bytes out;
    std::vector<std::string> boxes;
};

// Runs both steps on a file whose buffer ends exactly at its last byte, so
// that AddressSanitizer sees any read past the data (the run itself gives
// InBuf one spare byte, which must not be read either).
Extraction Extract(const Bytes& file) {
    FakeRun run(ctMidiToSysex);
    ConversionJob& job = run.job;
    job.FileSize = static_cast<std::int64_t>(file.size());
    job.InLen = job.FileSize;
    job.InBuf.Allocate(job.InLen);
    if (!file.empty()) std::memcpy(job.InBuf.data(), file.data(), file.size());
    job.OutBuf.Allocate(2 * job.FileSize);
    job.SkipToFirstSysex();
    job.ExtractSysexFromSmf();
    return {Bytes(job.OutBuf.data(), job.OutBuf.data() + job.OutLen), run.host.Boxes()};
}

TEST(MidiToSysex, WorkedExampleJoinsTheContinuationPacket) {
    const Bytes file = Smf(WorkedExampleEvents);
    ASSERT_EQ(file.size(), 69u);

    FakeRun run(ctMidiToSysex);
    ConversionJob& job = run.job;
    job.FileSize = job.InLen = 69;
    job.InBuf.Allocate(69);
    std::memcpy(job.InBuf.data(), file.data(), 69);
    job.OutBuf.Allocate(138);
    job.SkipToFirstSysex();
    EXPECT_EQ(job.SysexStart[0], 39);
    job.ExtractSysexFromSmf();
    EXPECT_EQ(Bytes(job.OutBuf.data(), job.OutBuf.data() + job.OutLen), WorkedExampleOutput);
    EXPECT_TRUE(run.host.events.empty());
}

struct ScanCase {
    const char* name;
    Bytes file;
    Bytes out;
    std::string box;  // empty: no box expected
};

std::ostream& operator<<(std::ostream& os, const ScanCase& c) { return os << c.name; }

class ScanRules : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanRules, ExtractsWhatTheByteScanSees) {
    const Extraction e = Extract(GetParam().file);
    EXPECT_EQ(e.out, GetParam().out);
    if (GetParam().box.empty())
        EXPECT_TRUE(e.boxes.empty());
    else
        EXPECT_EQ(e.boxes, std::vector<std::string>{"error: " + GetParam().box});
}

INSTANTIATE_TEST_SUITE_P(
    MidiToSysex, ScanRules,
    testing::Values(
        ScanCase{"NoSysexGivesNothing", Smf(Hex("00 90 3C 64 60 80 3C 00 00 FF 2F 00")), {}, ""},
        ScanCase{"HeaderAloneGivesNothing", Smf({}), {}, ""},
        ScanCase{"FileOfFourteenBytesIsNotScanned", HeaderChunk(0, 1), {}, ""},
        // A text event holding F0 before the first sysex is stepped over whole.
        ScanCase{"F0InMetaBeforeFirstSysexIsNotTaken",
                 Smf(Hex("00 FF 01 03 41 F0 42 00 F0 02 7E F7 00 FF 2F 00")), Hex("F0 7E F7"), ""},
        // After the first message a text event's data is scanned byte by byte:
        // FF 01 03 41, then F0 02 7F F7 inside the text is taken for a message.
        ScanCase{"F0InMetaAfterFirstSysexIsTaken",
                 Smf(Hex("00 F0 02 7E F7 00 FF 01 03 41 F0 02 7F F7 00 FF 2F 00")),
                 Hex("F0 7E F7 F0 7F F7"), ""},
        // An F7 escape carrying F0 43 10 4C 00 F7: its F0 is taken for a sysex
        // status and 43 (67) for the length, which runs past the data.
        ScanCase{"F7EscapeBeforeFirstSysex", Smf(Hex("00 F7 06 F0 43 10 4C 00 F7 00 FF 2F 00")), Hex("F0"),
                 BlockSizeText("67")},
        // F0 00: an empty block never completes a message; 00 F7 03 continues it.
        ScanCase{"EmptyBlockThenContinuation", Smf(Hex("00 F0 00 00 F7 03 7E 00 F7 00 FF 2F 00")),
                 Hex("F0 7E 00 F7"), ""},
        // The second F0 directly follows the first message's F7 and is stepped
        // over; 02 7F F7 00 are then scanned, the third message is found.
        ScanCase{"F0RightAfterAMessageIsMissed",
                 Smf(Hex("00 F0 02 7E F7 F0 02 7F F7 00 F0 02 01 F7 00 FF 2F 00")), Hex("F0 7E F7 F0 01 F7"), ""},
        // F0 02 43 10 does not end in F7, so the note on that follows is taken
        // for a packet: delta 00, status 90 stepped over, length 02, block 3C F7.
        ScanCase{"OtherEventAfterOpenMessageIsTakenForAPacket",
                 Smf(Hex("00 F0 02 43 10 00 90 02 3C F7 00 FF 2F 00")), Hex("F0 43 10 3C F7"), ""},
        // Format 1: the first track's meta events (one holding F0) are stepped
        // over whole, the second chunk header byte by byte.
        ScanCase{"Format1WithSysexInSecondTrack",
                 Concat({HeaderChunk(1, 2), TrackChunk(Hex("00 FF 03 02 F0 41 00 FF 51 03 07 A1 20 00 FF 2F 00")),
                         TrackChunk(Hex("00 F0 05 7E 7F 09 01 F7 00 FF 2F 00"))}),
                 Hex("F0 7E 7F 09 01 F7"), ""},
        // Multi-byte lengths: a 128-byte text event (81 00), a 130-byte block (81 02).
        ScanCase{"MultiByteLengths",
                 Smf(Concat({Hex("00 FF 01 81 00"), Repeat(0xF0, 128), Hex("00 F0 81 02"), Repeat(0x11, 129),
                             Hex("F7 00 FF 2F 00")})),
                 Concat({Hex("F0"), Repeat(0x11, 129), Hex("F7")}), ""},
        // A meta length of 2^31 (88 80 80 80 00) carries the scan past the data
        // instead of back into it; the F0 behind it is never reached.
        ScanCase{"HugeMetaLengthEndsTheScan", Smf(Hex("00 FF 01 88 80 80 80 00 00 F0 02 7E F7 00 FF 2F 00")), {},
                 ""},
        // A block length of 2^31 is reported and never copied.
        ScanCase{"BlockLengthOfTwoToThe31IsReported", Smf(Hex("00 F0 88 80 80 80 00 7E F7 00 FF 2F 00")),
                 Hex("F0"), BlockSizeText("2147483648")},
        // 9F FF FF FF 7F: bits past bit 31 are lost, 4294967295 remains.
        ScanCase{"BlockLengthKeepsThirtyTwoBits", Smf(Hex("00 F0 9F FF FF FF 7F 7E F7")), Hex("F0"),
                 BlockSizeText("4294967295")}),
    [](const testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(MidiToSysex, BlockSizeMessageTextIsExact) {
    // The second message continues with a packet of 127 (7F) bytes of which two exist.
    const Extraction e = Extract(Smf(Hex("00 F0 02 7E F7 00 F0 02 43 10 00 F7 7F 01 02")));
    EXPECT_EQ(e.boxes, std::vector<std::string>{"error: There is a problem with the sysex block size.\n"
                                                "     Block is 127 bytes. \n"
                                                "   Most likely it is a corrupt Midi file."});
    // The earlier message, the failing one's F0 and its block already copied.
    EXPECT_EQ(e.out, Hex("F0 7E F7 F0 43 10"));
}

TEST(MidiToSysex, ReadVarLenKeepsThirtyTwoBitsAndStopsAtTheData) {
    struct Case {
        Bytes bytes;
        std::uint32_t value;
        std::int64_t end;
    };
    const Case cases[] = {
        {Hex("00"), 0, 1},
        {Hex("7F"), 0x7F, 1},
        {Hex("81 00"), 0x80, 2},
        {Hex("FF 7F"), 0x3FFF, 2},
        {Hex("81 80 00"), 0x4000, 3},
        {Hex("FF FF FF 7F"), 0x0FFFFFFF, 4},
        {Hex("90 80 80 80 05"), 5, 5},  // the 1 of 90 falls off bit 31
        {Hex("81 80"), 0x80, 2},  // cut off: ends at the data's end
    };
    for (const Case& c : cases) {
        FakeRun run(ctMidiToSysex);
        ConversionJob& job = run.job;
        job.InLen = static_cast<std::int64_t>(c.bytes.size());
        job.InBuf.Allocate(job.InLen);
        std::memcpy(job.InBuf.data(), c.bytes.data(), c.bytes.size());
        EXPECT_EQ(job.ReadVarLen(0), c.value) << testing::PrintToString(c.bytes);
        EXPECT_EQ(job.NextPos, c.end);
        EXPECT_EQ(job.ReadMetaLength(0), c.value);
        EXPECT_EQ(job.MetaDataPos, c.end);
    }
}

// A file with every kind of quantity the scan reads: the worked example with
// a 128-byte text event in front and a message of two 128-byte blocks, whose
// delta time and lengths take two bytes each, behind its second message.
Bytes TruncationSample() {
    Bytes events = Concat({Hex("00 FF 01 81 00"), Repeat(0x61, 128)});
    const Bytes worked(WorkedExampleEvents.begin(), WorkedExampleEvents.end() - 8);
    events = Concat({events, worked, Hex("00 F0 81 00"), Repeat(0x11, 128), Hex("81 40 F7 81 01"),
                     Repeat(0x22, 128), Hex("F7 00 90 3C 64 00 FF 2F 00")});
    return Smf(events);
}

TEST(MidiToSysex, TruncatedFilesGiveAPrefixAndNeverReadPastTheData) {
    const Bytes file = TruncationSample();
    const Extraction whole = Extract(file);
    ASSERT_EQ(whole.out, Concat({WorkedExampleOutput, Hex("F0"), Repeat(0x11, 128), Repeat(0x22, 128), Hex("F7")}));
    ASSERT_TRUE(whole.boxes.empty());

    for (std::size_t cut = 14; cut < file.size(); ++cut) {
        const Extraction e = Extract(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)));
        SCOPED_TRACE("cut at " + std::to_string(cut));
        ASSERT_LE(e.out.size(), whole.out.size());
        EXPECT_TRUE(std::equal(e.out.begin(), e.out.end(), whole.out.begin()));
        ASSERT_LE(e.boxes.size(), 1u);
        if (!e.boxes.empty()) {
            EXPECT_EQ(e.boxes[0].rfind("error: There is a problem with the sysex block size.", 0), 0u);
        }
    }
}

struct CutCase {
    const char* name;
    std::size_t length;  // bytes of the worked example kept
    Bytes out;
    std::string box;
};

std::ostream& operator<<(std::ostream& os, const CutCase& c) { return os << c.name; }

class CutWorkedExample : public testing::TestWithParam<CutCase> {};

TEST_P(CutWorkedExample, EndsAsAtTheEndOfTheDataOrReportsTheBlock) {
    const Bytes file = Smf(WorkedExampleEvents);
    const Extraction e = Extract(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(GetParam().length)));
    EXPECT_EQ(e.out, GetParam().out);
    if (GetParam().box.empty())
        EXPECT_TRUE(e.boxes.empty());
    else
        EXPECT_EQ(e.boxes, std::vector<std::string>{"error: " + GetParam().box});
}

// Offsets of the worked example: 23 FF 03 05 (name), 39 F0 07 (block 41-47),
// 48 delta, 49 F0 03 (block 51-53), 54 delta 10, 55 F7, 56 length 04, 57-60 block.
const Bytes FirstMessage = Hex("F0 43 10 4C 00 00 7E F7");
const Bytes SecondMessageStart = Hex("F0 43 10 4C");
INSTANTIATE_TEST_SUITE_P(
    MidiToSysex, CutWorkedExample,
    testing::Values(CutCase{"InMetaLength", 25, {}, ""}, CutCase{"InMetaData", 27, {}, ""},
                    CutCase{"AfterSysexStatus", 40, Hex("F0"), ""},
                    CutCase{"InFirstBlock", 45, Hex("F0"), BlockSizeText("7")},
                    CutCase{"InPacketDeltaTime", 54, Concat({FirstMessage, SecondMessageStart}), ""},
                    CutCase{"InPacketStatus", 55, Concat({FirstMessage, SecondMessageStart}), ""},
                    CutCase{"InPacketLength", 56, Concat({FirstMessage, SecondMessageStart}), ""},
                    CutCase{"InPacketBlock", 58, Concat({FirstMessage, SecondMessageStart}), BlockSizeText("4")},
                    CutCase{"AfterLastBlock", 61, WorkedExampleOutput, ""}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// Sysex to Midi then Midi to Sysex, as the batch run calls them.
Bytes RoundTrip(const Bytes& dump, std::vector<std::string>* boxes) {
    FakeRun toMidi(ctSysexToMidi);
    ConversionJob& a = toMidi.job;
    a.FileSize = a.InLen = static_cast<std::int64_t>(dump.size());
    a.InBuf.Allocate(a.InLen + 1);
    std::memcpy(a.InBuf.data(), dump.data(), dump.size());
    a.OutBuf.Allocate(2 * a.FileSize);
    a.IndexSysexStarts(0);
    a.BuildSmfFromSysex();
    const Extraction back = Extract(Bytes(a.OutBuf.data(), a.OutBuf.data() + a.OutLen));
    *boxes = back.boxes;
    return back.out;
}

// Complete messages of the given sizes, F0 and F7 included, with data bytes
// that run through 00 to 7F.
Bytes DumpOfMessages(std::initializer_list<std::size_t> sizes) {
    Bytes dump;
    std::uint8_t data = 0;
    for (std::size_t size : sizes) {
        dump.push_back(0xF0);
        for (std::size_t i = 0; i + 2 < size; ++i) dump.push_back(data++ & 0x7F);
        dump.push_back(0xF7);
    }
    return dump;
}

TEST(MidiToSysex, RoundTripGivesTheDumpBack) {
    // Bodies of 126, 127 and 128 bytes get 1-, 2- and 2-byte length fields.
    for (const Bytes& dump : {DumpOfMessages({2, 3, 127, 128, 129, 20000, 7}), DumpOfMessages({20000}),
                              DumpOfMessages({127}), DumpOfMessages({128})}) {
        std::vector<std::string> boxes;
        EXPECT_EQ(RoundTrip(dump, &boxes), dump);
        EXPECT_TRUE(boxes.empty());
    }
}

TEST(MidiToSysex, RoundTripOfRealDumps) {
    REQUIRE_SAMPLES();
    for (const char* name : {"syx/RobsColl.syx", "syx/yamahaDX7II-STUDIOREINE BANK.syx", "syx/Vdfs1r01.syx",
                             "syx/Roland_JX_8P_FACTORY_BANK_1-32.syx", "syx/Yamaha_TX7_rom1a.syx"}) {
        const Bytes dump = ReadBytes(SampleFile(name));
        std::vector<std::string> boxes;
        EXPECT_EQ(RoundTrip(dump, &boxes), dump) << name;
        EXPECT_TRUE(boxes.empty());
    }
}

TEST(MidiToSysex, BatchRunWritesPartialOutputAfterTheBoxAndGoesOn) {
    TempDir dir;
    const Bytes worked = Smf(WorkedExampleEvents);
    WriteBytes(dir / "good.mid", worked);
    WriteBytes(dir / "none.mid", Smf(Hex("00 90 3C 64 00 FF 2F 00")));
    // Second message: block 43 10, then a packet of 127 bytes of which two exist.
    WriteBytes(dir / "bad.mid", Smf(Hex("00 F0 02 7E F7 00 F0 02 43 10 00 F7 7F 01 02")));
    WriteBytes(dir / "again.mid", worked);

    FakeRun run(ctMidiToSysex);
    run.host.outputFolder = dir.path().string();
    run.host.dialog.choice = {dir / "good.mid", dir / "none.mid", dir / "bad.mid", dir / "again.mid"};
    run.job.bOpenFilesClick();

    EXPECT_EQ(run.host.Boxes(), std::vector<std::string>{"error: " + BlockSizeText("127")});
    EXPECT_EQ(run.job.ErrorText, BlockSizeText("127"));
    EXPECT_EQ(ReadBytes(dir / "good.SYX"), WorkedExampleOutput);
    // Nothing of good.mid is taken for none.mid's first message.
    ASSERT_TRUE(std::filesystem::exists(dir / "none.SYX"));
    EXPECT_TRUE(ReadBytes(dir / "none.SYX").empty());
    EXPECT_EQ(ReadBytes(dir / "bad.SYX"), Hex("F0 7E F7 F0 43 10"));
    EXPECT_EQ(ReadBytes(dir / "again.SYX"), WorkedExampleOutput);
}

}  // namespace
}  // namespace quorvel::test
