// SPDX-License-Identifier: MIT
// The MIDI reader's walk of a file: small files made here for each rule of
// the format and each way a file can be broken, then the real song files,
// whose sysex events must be the ones mido reads.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "check/smf_walk_record.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace quorvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Chunk(const char* tag, const Bytes& body, std::uint32_t length) {
    Bytes out(tag, tag + 4);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(length >> shift));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
Bytes Chunk(const char* tag, const Bytes& body) { return Chunk(tag, body, static_cast<std::uint32_t>(body.size())); }

Bytes Header(std::uint8_t tracks = 1) { return Chunk("MThd", {0, 0, 0, tracks, 0, 0x60}); }

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes EndOfTrack = {0x00, 0xFF, 0x2F, 0x00};
constexpr std::int64_t FirstEvent = 22;  // after MThd (14) and the MTrk header (8)

std::vector<SmfProblemKind> Kinds(const SmfReading& r) {
    std::vector<SmfProblemKind> kinds;
    for (const SmfProblem& p : r.problems) kinds.push_back(p.kind);
    return kinds;
}

// Spans follow each other from the first byte to the last, and every
// message and escape lies inside the file.
void ExpectWholeAndInside(const SmfReading& r, std::int64_t size) {
    std::int64_t at = 0;
    for (const SmfSpan& s : r.spans) {
        ASSERT_EQ(s.begin, at);
        ASSERT_GT(s.end, s.begin);
        at = s.end;
    }
    EXPECT_EQ(at, size);
    for (const SmfPacket& p : r.packets) EXPECT_LE(p.dataOffset + p.dataLength, size);
    for (const SmfEscape& e : r.escapes) EXPECT_LE(e.dataOffset + e.dataLength, size);
}

TEST(SmfWalk, ReadsRunningStatusAndMetaEventsByTheirLengths) {
    const Bytes track = Cat({{0x00, 0xFF, 0x03, 0x02, 0xF0, 0xF7},  // track name "F0 F7": bytes, not a message
                             {0x00, 0x90, 0x3C, 0x64},               // note on
                             {0x10, 0x3E, 0x64},                     // note on, running status
                             {0x81, 0x70, 0xC0, 0x05},               // two-byte delta, program change
                             EndOfTrack});
    const Bytes file = Cat({Header(), Chunk("MTrk", track)});
    const SmfReading r = ReadSmf(file);
    EXPECT_TRUE(r.header.present);
    EXPECT_EQ(r.header.trackChunks, 1u);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_TRUE(r.problems.empty());
    ExpectWholeAndInside(r, file.size());

    EXPECT_EQ(r.At(4).kind, SmfSpanKind::ChunkHeader);
    EXPECT_EQ(r.At(FirstEvent + 4).kind, SmfSpanKind::MetaEvent);
    EXPECT_EQ(r.At(FirstEvent + 4).detail, 0x03);
    EXPECT_EQ(r.At(FirstEvent + 11).kind, SmfSpanKind::RunningStatusData);
    EXPECT_EQ(SmfSpanText(r.At(FirstEvent + 11)), "note on");
    EXPECT_EQ(r.At(FirstEvent + 13).kind, SmfSpanKind::DeltaTime);
    EXPECT_EQ(r.At(FirstEvent + 14).kind, SmfSpanKind::DeltaTime);
    EXPECT_EQ(r.At(FirstEvent + 16).kind, SmfSpanKind::ChannelMessage);
    EXPECT_EQ(SmfSpanText(r.At(FirstEvent + 16)), "program change");
    EXPECT_EQ(r.At(file.size()).kind, SmfSpanKind::OutsideChunk);
}

TEST(SmfWalk, JoinsContinuationPacketsAndTellsEscapesApart) {
    const Bytes track = Cat({{0x00, 0xF7, 0x02, 0xF3, 0x01},                    // escape: song select, raw
                             {0x00, 0xF0, 0x03, 0x43, 0x10, 0x4C},              // first packet, no F7
                             {0x00, 0x90, 0x3C, 0x64},                          // other events may come between
                             {0x10, 0xF7, 0x04, 0x00, 0x00, 0x7E, 0xF7},        // continuation, ends it
                             {0x00, 0xF7, 0x01, 0xFA},                          // escape again: nothing pending
                             {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7},  // a whole message
                             EndOfTrack});
    const Bytes file = Cat({Header(), Chunk("MTrk", track)});
    const SmfReading r = ReadSmf(file);
    EXPECT_TRUE(r.problems.empty());
    ExpectWholeAndInside(r, file.size());
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0].eventOffset, FirstEvent + 6);
    EXPECT_EQ(r.messages[0].packetCount, 2u);
    EXPECT_TRUE(r.messages[0].complete);
    EXPECT_EQ(r.messages[0].length, 8);
    EXPECT_EQ(r.Joined(0, file), (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0xF7}));
    // Byte 4 of the joined message is the first of the continuation's data.
    EXPECT_EQ(r.FileOffset(0, 4), FirstEvent + 18);
    EXPECT_EQ(r.FileOffset(0, 0), FirstEvent + 6);
    EXPECT_EQ(r.messages[1].packetCount, 1u);
    EXPECT_EQ(r.Joined(1, file), (Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    ASSERT_EQ(r.escapes.size(), 2u);
    EXPECT_EQ(r.escapes[0].dataOffset, FirstEvent + 3);
    EXPECT_EQ(r.escapes[0].dataLength, 2);
    EXPECT_EQ(r.At(FirstEvent + 18).kind, SmfSpanKind::ContinuationEvent);
    EXPECT_EQ(r.At(FirstEvent + 24).kind, SmfSpanKind::EscapeEvent);
}

TEST(SmfWalk, EndsAMessageLeftOpenByANewF0OrTheEndOfTheTrack) {
    const Bytes track = Cat({{0x00, 0xF0, 0x02, 0x41, 0x10},  // never continued
                             {0x00, 0xF0, 0x02, 0x43, 0x10},  // nor this one, to the track's end
                             EndOfTrack});
    const Bytes file = Cat({Header(), Chunk("MTrk", track)});
    const SmfReading r = ReadSmf(file);
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_FALSE(r.messages[0].complete);
    EXPECT_FALSE(r.messages[1].complete);
    EXPECT_EQ(Kinds(r), (std::vector{SmfProblemKind::SysexNotEnded, SmfProblemKind::SysexNotEnded}));
    EXPECT_EQ(r.problems[1].offset, FirstEvent + 6);
}

TEST(SmfWalk, SkipsUnknownChunksAndStopsATrackAtItsEnd) {
    const Bytes unknown = Chunk("XFIH", {0xF0, 0x43, 0x10, 0xF7});
    const Bytes track = Cat({EndOfTrack, {0x00, 0xF0, 0x01, 0xF7}});  // after the end: no event
    const Bytes file = Cat({Header(), unknown, Chunk("MTrk", track)});
    const SmfReading r = ReadSmf(file);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_TRUE(r.problems.empty());
    ExpectWholeAndInside(r, file.size());
    EXPECT_EQ(r.At(14).detail, 2);  // the unknown chunk's header
    EXPECT_EQ(r.At(23).kind, SmfSpanKind::UnknownChunkData);
    EXPECT_EQ(r.At(file.size() - 3).kind, SmfSpanKind::AfterEndOfTrack);
}

TEST(SmfWalk, KeepsRunningStatusOverASysexEventAsPlayersDo) {
    const Bytes track = Cat({{0x00, 0x90, 0x3C, 0x64}, {0x00, 0xF0, 0x01, 0xF7}, {0x00, 0x3E, 0x64}, EndOfTrack});
    const SmfReading r = ReadSmf(Cat({Header(), Chunk("MTrk", track)}));
    EXPECT_EQ(Kinds(r), std::vector{SmfProblemKind::RunningStatusAfterSysexOrMeta});
    EXPECT_EQ(r.At(FirstEvent + 9).kind, SmfSpanKind::RunningStatusData);
    EXPECT_EQ(r.messages.size(), 1u);
}

struct BrokenFile {
    const char* what;
    Bytes file;
    std::vector<SmfProblemKind> problems;
    std::size_t messages;
};

const Bytes NoteOn = {0x00, 0x90, 0x3C, 0x64};

const BrokenFile BrokenFileCases[] = {
    {"track length past the end", Cat({Header(), Chunk("MTrk", Cat({NoteOn, EndOfTrack}), 100)}),
     {SmfProblemKind::ChunkPastEnd}, 0},
    {"sysex cut off by the end", Cat({Header(), Chunk("MTrk", {0x00, 0xF0, 0x05, 0x43, 0x10}, 9)}),
     {SmfProblemKind::ChunkPastEnd, SmfProblemKind::EventCutOff, SmfProblemKind::SysexNotEnded}, 1},
    // FF FF FF 7F: 268,435,455 bytes of sysex data in a file of 30.
    {"huge sysex length", Cat({Header(), Chunk("MTrk", {0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0xF7})}),
     {SmfProblemKind::EventCutOff, SmfProblemKind::SysexNotEnded}, 1},
    {"huge meta length", Cat({Header(), Chunk("MTrk", {0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x41})}),
     {SmfProblemKind::EventCutOff}, 0},
    // A delta time of twelve bytes: bits past 32 are lost, the walk goes on.
    {"long delta time",
     Cat({Header(), Chunk("MTrk", Cat({{0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x0C},
                                        {0x90, 0x3C, 0x64},
                                        EndOfTrack}))}),
     {}, 0},
    {"delta time cut off", Cat({Header(), Chunk("MTrk", {0x00, 0x90, 0x3C, 0x64, 0x81, 0x82})}),
     {SmfProblemKind::EventCutOff}, 0},
    {"note cut off", Cat({Header(), Chunk("MTrk", {0x00, 0x90, 0x3C})}), {SmfProblemKind::EventCutOff}, 0},
    {"running status without a status", Cat({Header(), Chunk("MTrk", Cat({{0x00, 0x3C, 0x64}, EndOfTrack}))}),
     {SmfProblemKind::RunningStatusWithoutStatus}, 0},
    {"undefined status", Cat({Header(), Chunk("MTrk", Cat({{0x00, 0xF4}, EndOfTrack}))}),
     {SmfProblemKind::UndefinedStatus}, 0},
    {"no end of track", Cat({Header(), Chunk("MTrk", NoteOn)}), {SmfProblemKind::NoEndOfTrack}, 0},
    {"fewer tracks than the header names", Cat({Header(2), Chunk("MTrk", EndOfTrack)}),
     {SmfProblemKind::TrackCountMismatch}, 0},
    {"short header", Cat({Chunk("MThd", {0, 0}), Chunk("MTrk", EndOfTrack)}), {SmfProblemKind::ShortHeaderChunk}, 0},
    {"no header", Cat({Chunk("MTrk", EndOfTrack)}), {SmfProblemKind::NoHeaderChunk}, 0},
    {"bytes after the last chunk", Cat({Header(), Chunk("MTrk", EndOfTrack), {0xF0, 0x41, 0xF7}}),
     {SmfProblemKind::ChunkHeaderCutOff}, 0},
    {"three bytes", {0x4D, 0x54, 0x68},
     {SmfProblemKind::NoHeaderChunk, SmfProblemKind::ChunkHeaderCutOff}, 0},
    {"empty", {}, {SmfProblemKind::NoHeaderChunk}, 0},
};

class BrokenFiles : public testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenFiles, GiveProblemsAndStayInside) {
    const BrokenFile& c = GetParam();
    const SmfReading r = ReadSmf(c.file);
    EXPECT_EQ(Kinds(r), c.problems);
    EXPECT_EQ(r.messages.size(), c.messages);
    ExpectWholeAndInside(r, c.file.size());
}

void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.what; }
INSTANTIATE_TEST_SUITE_P(Cases, BrokenFiles, testing::ValuesIn(BrokenFileCases),
                         [](const testing::TestParamInfo<BrokenFile>& info) {
                             return test::SampleTestName(info.param.what);
                         });

// The one-walk answer for many offsets agrees with the kept spans.
TEST(SmfWalk, AnswersManyOffsetsInOneWalk) {
    const Bytes track = Cat({{0x00, 0xFF, 0x03, 0x01, 0xF0}, NoteOn, {0x00, 0xF0, 0x01, 0xF7}, EndOfTrack});
    const Bytes file = Cat({Header(), Chunk("MTrk", track), {0x00, 0x01}});
    const SmfReading r = ReadSmf(file);
    std::vector<std::int64_t> offsets;
    for (std::int64_t i = 0; i <= std::ssize(file) + 1; ++i) offsets.push_back(i);
    const std::vector<SmfSpan> found = WhatStandsAt(file, offsets);
    ASSERT_EQ(found.size(), offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        EXPECT_EQ(found[i].kind, r.At(offsets[i]).kind) << "at " << offsets[i];
        EXPECT_EQ(found[i].begin, r.At(offsets[i]).begin) << "at " << offsets[i];
    }
}

// The sysex events of the real files, as mido (an independent SMF parser)
// lists them: count and total bytes F0 ... F7. test-running-status-sysex.mid,
// which mido refuses for its running status after a sysex event, holds one
// GM-reset-like message (seen with xxd).
struct SongFile {
    const char* name;
    std::size_t sysex;
    std::size_t bytes;
};

const SongFile SongFiles[] = {
    {"M1EX.mid", 2, 30529},
    {"SysExTest.mid", 3, 296},
    {"Vdfs1r01.mid", 256, 131840},
    {"super.mid", 385, 100442},
    {"test-2-tracks-type-1.mid", 0, 0},
    {"test-2-tracks-type-2.mid", 0, 0},
    {"test-all-gs-sounds.mid", 1, 11},
    {"test-c-major-scale.mid", 0, 0},
    {"test-gs-doggy-01-00-7b.mid", 1, 11},
    {"test-running-status-sysex.mid", 1, 6},
    {"test-sysex-7e-09-01-gm1-enable.mid", 1, 6},
    {"test-sysex-7x-08-0x-scale-tuning.mid", 8, 216},
    {"test-xg-doggy-40-00-30.mid", 1, 9},
    {"tttheme2.mid", 0, 0},
};

class RealSongs : public testing::TestWithParam<SongFile> {};

TEST_P(RealSongs, HoldTheSysexEventsMidoReads) {
    REQUIRE_SAMPLES();
    const Bytes file = test::ReadBytes(test::SampleFile(std::string("mid/") + GetParam().name));
    const SmfReading r = ReadSmf(file);
    ExpectWholeAndInside(r, file.size());
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < r.messages.size(); ++i) {
        EXPECT_TRUE(r.messages[i].complete);
        const Bytes joined = r.Joined(i, file);
        EXPECT_EQ(joined.back(), 0xF7);
        bytes += joined.size();
    }
    EXPECT_EQ(r.messages.size(), GetParam().sysex);
    EXPECT_EQ(bytes, GetParam().bytes);
    EXPECT_TRUE(r.escapes.empty());
}

void PrintTo(const SongFile& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(Samples, RealSongs, testing::ValuesIn(SongFiles),
                         [](const testing::TestParamInfo<SongFile>& info) {
                             return test::SampleTestName(info.param.name);
                         });

}  // namespace
}  // namespace quorvel
