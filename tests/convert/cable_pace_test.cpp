// SPDX-License-Identifier: MIT
// --pace cable: the text it is given, the ticks a cable's time takes, and
// the delta times both MIDI-writing converters lay out with it.

#include <gtest/gtest.h>

#include <cstring>

#include "convert/cable_pace.h"
#include "tests/support/fake_host.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

struct PaceTextCase {
    const char* name;
    const char* text;
    std::int64_t rate;  // 0: refused
    std::int64_t gap;
    const char* problem;
};

void PrintTo(const PaceTextCase& c, std::ostream* os) { *os << c.name; }

class CablePaceText : public testing::TestWithParam<PaceTextCase> {};

TEST_P(CablePaceText, ReadsTheFormOrSaysWhatIsWrong) {
    const PaceTextCase& c = GetParam();
    const auto parsed = ParseCablePace(c.text);
    if (c.rate == 0) {
        EXPECT_FALSE(parsed.pace);
        EXPECT_EQ(parsed.problem, c.problem);
        return;
    }
    ASSERT_TRUE(parsed.pace) << parsed.problem;
    EXPECT_EQ(parsed.pace->bytesPerSecond, c.rate);
    EXPECT_EQ(parsed.pace->gapMs, c.gap);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CablePaceText,
    testing::Values(
        PaceTextCase{"Defaults", "cable", 3125, 20, ""},
        PaceTextCase{"Rate", "cable=31250", 31250, 20, ""},
        PaceTextCase{"Gap", "cable,0", 3125, 0, ""},
        PaceTextCase{"Both", "cable=1000,250", 1000, 250, ""},
        PaceTextCase{"Largest", "cable=10000000,60000", 10000000, 60000, ""},
        PaceTextCase{"RateZero", "cable=0", 0, 0,
                     "--pace cable=0: the rate is a whole number of bytes a second, from 1 to 10000000 (a MIDI "
                     "cable carries 3125)"},
        PaceTextCase{"RateEmpty", "cable=,5", 0, 0,
                     "--pace cable=: the rate is a whole number of bytes a second, from 1 to 10000000 (a MIDI "
                     "cable carries 3125)"},
        PaceTextCase{"RateNotANumber", "cable=fast", 0, 0,
                     "--pace cable=fast: the rate is a whole number of bytes a second, from 1 to 10000000 (a MIDI "
                     "cable carries 3125)"},
        PaceTextCase{"GapTooLong", "cable,60001", 0, 0,
                     "--pace cable,60001: the gap is a whole number of milliseconds, from 0 to 60000"},
        PaceTextCase{"GapNegative", "cable=3125,-1", 0, 0,
                     "--pace cable=3125,-1: the gap is a whole number of milliseconds, from 0 to 60000"},
        PaceTextCase{"TrailingText", "cable=3125,20,5", 0, 0,
                     "--pace cable=3125,20,5: the gap is a whole number of milliseconds, from 0 to 60000"},
        PaceTextCase{"OtherWord", "cables", 0, 0, "--pace 'cables' is not cable[=BYTES_PER_S][,GAP_MS]"},
        PaceTextCase{"Empty", "", 0, 0, "--pace '' is not cable[=BYTES_PER_S][,GAP_MS]"}),
    [](const auto& info) { return std::string(info.param.name); });

// 96 ticks to a quarter note of 0.5 s: 192 ticks a second.
TEST(CableTicks, RoundsTheCableTimeUp) {
    struct Case {
        std::int64_t bytes, rate, gap, ticks;
    };
    for (const Case& c : {Case{3, 3125, 20, 5},          // 20.96 ms: 4.02 ticks
                          Case{3125, 3125, 0, 192},      // one second exactly
                          Case{3126, 3125, 0, 193},      // a byte more
                          Case{4104, 3125, 20, 256},     // a DX7 bank: 1.33328 s, 255.99 ticks
                          Case{0, 3125, 0, 0},
                          Case{std::int64_t{1} << 32, 1, 60000, (std::int64_t{192} << 32) + 11520}}) {
        EXPECT_EQ(CableTicks(c.bytes, {c.rate, c.gap}), c.ticks) << c.bytes << " bytes at " << c.rate;
    }
}

// The events of a one-track image after the frame's 21 set-up bytes: delta,
// then the rest of the event up to the next delta, as read by the test.
struct Event {
    std::int64_t delta;
    std::uint8_t status;
};

std::vector<Event> Events(const Bytes& image, std::size_t creditLength) {
    std::size_t at = 22 + 4 + creditLength + 21;
    std::vector<Event> events;
    while (at < image.size()) {
        std::int64_t delta = 0;
        while (image[at] & 0x80) delta = (delta << 7) | (image[at++] & 0x7F);
        delta = (delta << 7) | image[at++];
        const std::uint8_t status = image[at++];
        events.push_back({delta, status});
        if (status == 0xF0 || status == 0xFF) {
            if (status == 0xFF) ++at;  // meta type
            std::int64_t length = 0;
            while (image[at] & 0x80) length = (length << 7) | (image[at++] & 0x7F);
            length = (length << 7) | image[at++];
            at += static_cast<std::size_t>(length);
        } else {
            // Program change and channel pressure have one data byte, the others two.
            at += (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        }
    }
    return events;
}

TEST(CablePacedSysexToMidi, EachMessageWaitsForTheOneBefore) {
    // F0 43 F7, then a 2100-byte message, then F0 F7.
    Bytes input = Hex("F0 43 F7 F0");
    input.insert(input.end(), 2098, 0x01);
    input.push_back(0xF7);
    const Bytes last = Hex("F0 F7");
    input.insert(input.end(), last.begin(), last.end());
    FakeRun run(ctSysexToMidi);
    ConversionJob& job = run.job;
    job.Pace = CablePace{};
    job.FileSize = job.InLen = static_cast<std::int64_t>(input.size());
    job.InBuf.Allocate(job.FileSize + 1);
    std::memcpy(job.InBuf.data(), input.data(), input.size());
    job.OutBuf.Allocate(4096);
    job.IndexSysexStarts(0);
    ASSERT_TRUE(job.BuildSmfFromSysex());
    const Bytes image(job.OutBuf.data(), job.OutBuf.data() + job.OutLen);
    const auto events = Events(image, 26);
    ASSERT_EQ(events.size(), 5u);  // three messages, the marker, the end of track
    EXPECT_EQ(events[0].delta, 0);
    EXPECT_EQ(events[1].delta, CableTicks(3, CablePace{}));
    EXPECT_EQ(events[2].delta, CableTicks(2100, CablePace{}));  // 129.02 + 3.84 ticks: two delta bytes
    EXPECT_EQ(events[3].delta, CableTicks(2, CablePace{}));
    EXPECT_EQ(events[3].status, 0xFF);
    EXPECT_EQ(events[4].delta, 0);
    // The track length holds what was written.
    const std::uint32_t length = image[18] << 24 | image[19] << 16 | image[20] << 8 | image[21];
    EXPECT_EQ(length, image.size() - 22);
}

TEST(CablePacedTextToMidi, EveryEventWaitsForTheOneBefore) {
    // B0 07 60 (volume), F0 43 10 F7, C0 05 (program).
    const Bytes parsed = Hex("B0 07 60 F0 43 10 F7 C0 05");
    FakeRun run(ctTextToMidi);
    ConversionJob& job = run.job;
    job.Pace = CablePace{1000, 0};
    job.OutBuf.Allocate(1024);
    ASSERT_TRUE(job.BuildSmfFromBytes(parsed.data(), static_cast<std::int64_t>(parsed.size())));
    const Bytes image(job.OutBuf.data(), job.OutBuf.data() + job.OutLen);
    const auto events = Events(image, 25);
    ASSERT_EQ(events.size(), 5u);
    const std::int64_t expected[] = {0, CableTicks(3, {1000, 0}), CableTicks(4, {1000, 0}), CableTicks(2, {1000, 0}),
                                     0};
    for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].delta, expected[i]) << "event " << i;
    const std::uint32_t length = image[18] << 24 | image[19] << 16 | image[20] << 8 | image[21];
    EXPECT_EQ(length, image.size() - 22);
}

TEST(CablePacedSysexToMidi, AMessageLongerThanADeltaTimeCanWaitIsRefused) {
    // 1.4 million seconds at one byte a second is past 0x0FFFFFFF ticks.
    Bytes input(1'500'000, 0x01);
    input.front() = 0xF0;
    FakeRun run(ctSysexToMidi);
    ConversionJob& job = run.job;
    job.Pace = CablePace{1, 0};
    job.FileSize = job.InLen = static_cast<std::int64_t>(input.size());
    job.InBuf.Allocate(job.FileSize + 1);
    std::memcpy(job.InBuf.data(), input.data(), input.size());
    job.OutBuf.Allocate(1024);
    job.IndexSysexStarts(0);
    EXPECT_FALSE(job.BuildSmfFromSysex());
    EXPECT_EQ(run.host.Boxes(),
              std::vector<std::string>{"message: a message of 1500000 bytes takes longer at 1 bytes a second than a "
                                       "MIDI file can wait between two events; give a higher rate with --pace "
                                       "cable=BYTES_PER_S"});
    EXPECT_EQ(job.OutLen, 0);
}

}  // namespace
}  // namespace quorvel::test
