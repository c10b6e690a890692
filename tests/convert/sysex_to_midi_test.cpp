// SPDX-License-Identifier: MIT
// Sysex to Midi images byte for byte, and the frame they share.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/support/fake_host.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

// The preamble every Sysex to Midi image starts with, up to offset 72.
Bytes SysexToMidiPreamble(std::uint32_t trackLength) {
    Bytes b = Hex("4D 54 68 64 00 00 00 06 00 00 00 01 00 60 4D 54 72 6B");
    b.push_back(static_cast<std::uint8_t>(trackLength >> 24));
    b.push_back(static_cast<std::uint8_t>(trackLength >> 16));
    b.push_back(static_cast<std::uint8_t>(trackLength >> 8));
    b.push_back(static_cast<std::uint8_t>(trackLength));
    Bytes name = Hex("00 FF 03 1A");
    b.insert(b.end(), name.begin(), name.end());
    const std::string credit = "Sysex To Midi by Pellworth";
    b.insert(b.end(), credit.begin(), credit.end());
    Bytes setup = Hex("00 FF 58 04 04 02 18 08 00 FF 59 02 00 00 00 FF 51 03 07 A1 20");
    b.insert(b.end(), setup.begin(), setup.end());
    return b;
}

Bytes Convert(const Bytes& input) {
    FakeRun run(ctSysexToMidi);
    ConversionJob& job = run.job;
    job.FileSize = static_cast<std::int64_t>(input.size());
    job.InBuf.Allocate(job.FileSize + 1);
    if (!input.empty()) std::memcpy(job.InBuf.data(), input.data(), input.size());
    job.InLen = job.FileSize;
    job.OutBuf.Allocate(2 * job.FileSize);
    job.IndexSysexStarts(0);
    job.BuildSmfFromSysex();
    return Bytes(job.OutBuf.data(), job.OutBuf.data() + job.OutLen);
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SysexToMidi, InputWithoutF0GivesTheFrameAloneWithMarkerAtTimeZero) {
    const Bytes expected = Concat(SysexToMidiPreamble(0x3E), Hex("00 FF 06 03 65 6E 64 00 FF 2F 00"));
    ASSERT_EQ(expected.size(), 84u);
    EXPECT_EQ(Convert({}), expected);
    EXPECT_EQ(Convert(Hex("01 02 7F F7")), expected);
}

TEST(SysexToMidi, SingleSevenByteMessageGivesTheNinetyThreeByteImage) {
    // F0 42 10 23 33 00 F7: a Korg parameter message, larger as an image than twice its size.
    const Bytes expected = Concat(SysexToMidiPreamble(0x47),
                                  Hex("00 F0 06 42 10 23 33 00 F7 0C FF 06 03 65 6E 64 00 FF 2F 00"));
    ASSERT_EQ(expected.size(), 93u);
    EXPECT_EQ(Convert(Hex("F0 42 10 23 33 00 F7")), expected);
}

TEST(SysexToMidi, LeadingBytesDroppedTrailingBytesKeptAndEmptyBodies) {
    // 55 before the first F0 is dropped; 00 00 after the F7 ride in the first body;
    // F0 F0 gives an event with an empty body.
    const Bytes input = Hex("55 F0 42 10 23 33 00 F7 00 00 F0 F0 43 10 F7");
    const Bytes expected = Concat(SysexToMidiPreamble(0x52),
                                  Hex("00 F0 08 42 10 23 33 00 F7 00 00 0C F0 00 0C F0 03 43 10 F7 "
                                      "0C FF 06 03 65 6E 64 00 FF 2F 00"));
    ASSERT_EQ(expected.size(), 104u);
    EXPECT_EQ(Convert(input), expected);
}

TEST(SysexToMidi, LastByteF0GivesAnEmptyLastEvent) {
    const Bytes out = Convert(Hex("F0 01 F7 F0"));
    const Bytes tail(out.end() - 14, out.end());
    EXPECT_EQ(tail, Hex("0C F0 00 0C FF 06 03 65 6E 64 00 FF 2F 00"));
}

struct LengthFieldCase {
    std::int64_t body;
    const char* field;
};

class SysexToMidiLengthField : public ::testing::TestWithParam<LengthFieldCase> {};

TEST_P(SysexToMidiLengthField, BodyLengthIsWrittenWithTheThresholdOf127) {
    const auto [body, field] = GetParam();
    Bytes input{0xF0};
    input.insert(input.end(), static_cast<std::size_t>(body), 0x11);
    const Bytes out = Convert(input);
    const Bytes expectedField = Hex(field);
    const Bytes head(out.begin() + 73, out.begin() + 75 + static_cast<long>(expectedField.size()));
    EXPECT_EQ(head, Concat(Hex("00 F0"), expectedField));
    // The field is followed by exactly the body, then the marker's delta time.
    EXPECT_EQ(out.size(), 84u + 2 + expectedField.size() + static_cast<std::size_t>(body));
    EXPECT_EQ(out[75 + expectedField.size() + static_cast<std::size_t>(body)], 0x0C);
}

void PrintTo(const LengthFieldCase& c, std::ostream* os) { *os << c.body << " bytes, field " << c.field; }
INSTANTIATE_TEST_SUITE_P(Values, SysexToMidiLengthField,
                         ::testing::Values(LengthFieldCase{0, "00"}, LengthFieldCase{126, "7E"},
                                           LengthFieldCase{127, "80 7F"}, LengthFieldCase{128, "81 00"},
                                           LengthFieldCase{255, "81 7F"}, LengthFieldCase{256, "82 00"},
                                           LengthFieldCase{299, "82 2B"}, LengthFieldCase{2047, "8F 7F"},
                                           LengthFieldCase{16383, "FF 7F"}, LengthFieldCase{16384, "81 80 00"}));

TEST(SysexToMidi, TrackLengthHoldsAllFourBytesForLargeImages) {
    Bytes input;
    for (int i = 0; i < 300; ++i) {
        input.push_back(0xF0);
        input.insert(input.end(), 1000, 0x22);
        input.push_back(0xF7);
    }
    const Bytes out = Convert(input);
    const std::uint32_t t = (std::uint32_t{out[18]} << 24) | (std::uint32_t{out[19]} << 16) |
                            (std::uint32_t{out[20]} << 8) | out[21];
    EXPECT_EQ(t, out.size() - 22);
    EXPECT_GT(out.size(), 65535u);
}

TEST(SysexToMidi, ManyMessagesBeyondTenThousandAreAllConverted) {
    Bytes input;
    for (int i = 0; i < 12000; ++i) input.insert(input.end(), {0xF0, 0x01, 0xF7});
    FakeRun run(ctSysexToMidi);
    ConvertBytes(run.job, ctSysexToMidi, input);
    EXPECT_EQ(run.job.SysexCount, 12000);
    // Header, track name, set-up, then 12000 events of five bytes, the trailer.
    EXPECT_EQ(run.job.OutLen, 22 + 4 + 26 + 21 + 12000 * 5 + 11);
}

// Only the first F0 is indexed, and the F0s counted; the converter finds
// every later one itself.
TEST(SysexToMidi, IndexFromAnyStartGivesTheImageOfTheDumpFromItsFirstF0) {
    // Bytes near F0 in value (70, F1, E0, 00, FF) around F0s at every
    // position within an eight-byte word, and an odd length for the tail.
    const Bytes pattern = Hex("F0 70 F1 F0 F0 E0 00 FF F0 F7 F0");
    Bytes input;
    for (int i = 0; i < 97; ++i) input.insert(input.end(), pattern.begin(), pattern.begin() + 1 + i % 11);
    FakeRun run(ctSysexToMidi);
    ConversionJob& job = run.job;
    LoadInput(job, input);
    for (std::int64_t start : {0, 1, 5, 100}) {
        job.IndexSysexStarts(start);
        const std::int64_t first = job.SysexStart[0];
        EXPECT_EQ(input[static_cast<std::size_t>(first)], 0xF0) << "from " << start;
        EXPECT_EQ(job.SysexStart.back(), job.InLen);
        EXPECT_EQ(job.SysexCount, std::count(input.begin() + first, input.end(), 0xF0)) << "from " << start;
        job.BuildSmfFromSysex();
        const Bytes image = OutputOf(job);

        FakeRun tail(ctSysexToMidi);
        ConvertBytes(tail.job, ctSysexToMidi, Bytes(input.begin() + first, input.end()));
        EXPECT_EQ(image, OutputOf(tail.job)) << "from " << start;
        EXPECT_EQ(job.SysexCount, tail.job.SysexCount) << "from " << start;
    }
}

}  // namespace
}  // namespace quorvel::test
