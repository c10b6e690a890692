// SPDX-License-Identifier: MIT
// Text to Midi on the work state: the images byte for byte, the two kinds of
// group, the length field's threshold and an F0 that no F7 closes.

#include <gtest/gtest.h>

#include <cstring>

#include "bytes/byte_io.h"
#include "tests/support/fake_host.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

constexpr std::size_t EventsOffset = 72;  // first byte after the frame's preamble
// Marker "end" at delta time 0, then end of track.
const Bytes Trailer = Hex("00 FF 06 03 65 6E 64 00 FF 2F 00");

// The image the batch run makes of a text file of these lines, each ended
// by CR LF, and then a comment that fills the file up to fileSize bytes.
Bytes ImageOf(const std::vector<std::string>& lines, std::int64_t fileSize) {
    FakeRun r(ctTextToMidi);
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    if (fileSize > static_cast<std::int64_t>(text.size()))
        text += ";" + std::string(static_cast<std::size_t>(fileSize) - text.size() - 1, 'A');
    ConvertBytes(r.job, ctTextToMidi, text);
    return OutputOf(r.job);
}

Bytes ImageOf(const std::vector<std::string>& lines) {
    std::int64_t size = 0;
    for (const std::string& line : lines) size += static_cast<std::int64_t>(line.size()) + 2;
    return ImageOf(lines, size);
}

// The whole image expected around the given events.
Bytes Framed(const Bytes& events) {
    Bytes image = Hex("4D 54 68 64 00 00 00 06 00 00 00 01 00 60 4D 54 72 6B 00 00 00 00 00 FF 03 19");
    const std::string credit = "Text To Midi by Pellworth";
    image.insert(image.end(), credit.begin(), credit.end());
    const Bytes setup = Hex("00 FF 58 04 04 02 18 08 00 FF 59 02 00 00 00 FF 51 03 07 A1 20");
    image.insert(image.end(), setup.begin(), setup.end());
    image.insert(image.end(), events.begin(), events.end());
    image.insert(image.end(), Trailer.begin(), Trailer.end());
    WriteBigEndian32(image.size() - 22, image.data() + 18);
    return image;
}

Bytes Slice(const Bytes& image, std::size_t from, std::size_t count) {
    return Bytes(image.begin() + static_cast<long>(from), image.begin() + static_cast<long>(from + count));
}

TEST(BuildSmfFromBytes, TheWindowsThreeExampleLinesGiveNinetyNineBytes) {
    const Bytes image = ImageOf({"B0 07 60", "C0 22", "F0 42 10 23 33 00 F7"});
    ASSERT_EQ(image.size(), 99u);
    EXPECT_EQ(Slice(image, 18, 4), Hex("00 00 00 4D"));
    // Volume, program change, then the sysex at delta time 12.
    EXPECT_EQ(Slice(image, EventsOffset, 27),
              Hex("00 B0 07 60 00 C0 22 0C F0 06 42 10 23 33 00 F7 00 FF 06 03 65 6E 64 00 FF 2F 00"));
    EXPECT_EQ(image, Framed(Hex("00 B0 07 60 00 C0 22 0C F0 06 42 10 23 33 00 F7")));
}

TEST(BuildSmfFromBytes, OneSysexInATwentyTwoByteFileGivesNinetyTwoBytes) {
    // The file is far smaller than the image: its buffer must grow.
    const Bytes image = ImageOf({"F0 42 10 23 33 00 F7"}, 22);
    ASSERT_EQ(image.size(), 92u);
    EXPECT_EQ(Slice(image, 18, 4), Hex("00 00 00 46"));
    EXPECT_EQ(Slice(image, EventsOffset, 20), Hex("0C F0 06 42 10 23 33 00 F7 00 FF 06 03 65 6E 64 00 FF 2F 00"));
}

TEST(BuildSmfFromBytes, DataBytesStrayF7AndMetaBytesGiveNinetyEightBytes) {
    const Bytes image = ImageOf({"3C 40 F0 42 F7 7F 7F FF 2F 00"});
    ASSERT_EQ(image.size(), 98u);
    EXPECT_EQ(Slice(image, 18, 4), Hex("00 00 00 4C"));
    EXPECT_EQ(Slice(image, EventsOffset, 15), Hex("00 3C 40 0C F0 02 42 F7 00 7F 7F 00 FF 2F 00"));
    EXPECT_EQ(Slice(image, EventsOffset + 15, 11), Trailer);
}

TEST(BuildSmfFromBytes, NoBytesGiveTheEightyThreeByteFrame) {
    const Bytes image = ImageOf({"; nothing but a comment"});
    ASSERT_EQ(image.size(), 83u);
    EXPECT_EQ(Slice(image, 18, 4), Hex("00 00 00 3D"));
    EXPECT_EQ(Slice(image, 25, 1), Hex("19"));
    EXPECT_EQ(image, Framed({}));
    EXPECT_EQ(ImageOf({}, 0), image);  // an empty file
}

struct GroupCase {
    const char* name;
    const char* text;
    const char* events;
};

class Groups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(Groups, CutTheBytesIntoEvents) {
    EXPECT_EQ(ImageOf({GetParam().text}), Framed(Hex(GetParam().events)));
}

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Examples, Groups,
    ::testing::Values(
        GroupCase{"ChannelMessage", "B0 07 60", "00 B0 07 60"},
        GroupCase{"ExtraDataBytes", "C0 23 12", "00 C0 23 12"},
        GroupCase{"RunningStatus", "90 3C 40 3E 40", "00 90 3C 40 3E 40"},
        GroupCase{"LeadingDataBytes", "3C 40", "00 3C 40"},
        GroupCase{"DataAfterSysex", "F0 01 F7 3C 40", "0C F0 02 01 F7 00 3C 40"},
        GroupCase{"StrayF7", "F7 01 02 90", "00 F7 01 02 00 90"},
        GroupCase{"MetaInTheMiddle", "FF 2F 00 90 3C 40", "00 FF 2F 00 00 90 3C 40"},
        // Only F7 ends a sysex: the F0 and status byte inside are carried.
        GroupCase{"StatusBytesInsideSysex", "F0 43 F0 90 12 F7", "0C F0 05 43 F0 90 12 F7"},
        GroupCase{"TwoSysexBothAtTwelve", "F0 F7 F0 F7", "0C F0 01 F7 0C F0 01 F7"},
        // Without an F7 the last group holds the rest, its length counting it.
        GroupCase{"UnclosedSysexAtTheEnd", "90 3C 40 F0 01 02", "00 90 3C 40 0C F0 02 01 02"},
        GroupCase{"LoneF0AtTheEnd", "F0", "0C F0 00"}),
    [](const auto& info) { return std::string(info.param.name); });

class SysexLengthField : public ::testing::TestWithParam<std::pair<int, std::string>> {};

// An F0, i - 1 data bytes and the F7: i bytes after the F0.
TEST_P(SysexLengthField, HasTheThresholdOf128) {
    const auto [i, field] = GetParam();
    std::string line = "F0";
    for (int k = 1; k < i; ++k) line += " 01";
    line += " F7";
    const Bytes image = ImageOf({line});
    const Bytes expected = Hex(std::string("0C F0 ") + field);
    EXPECT_EQ(Slice(image, EventsOffset, expected.size()), expected);
    EXPECT_EQ(image.size(), 83u + 1 + 1 + expected.size() - 2 + static_cast<std::size_t>(i));
}

INSTANTIATE_TEST_SUITE_P(Lengths, SysexLengthField,
                         ::testing::Values(std::pair{1, "01"}, std::pair{127, "7F"}, std::pair{128, "81 00"},
                                           std::pair{255, "81 7F"}, std::pair{256, "82 00"},
                                           std::pair{16383, "FF 7F"}, std::pair{16384, "81 80 00"}));

// Past the parsed bytes stand whatever their buffer held: a data group
// that read on would take them in.
TEST(BuildSmfFromBytes, AGroupEndsWithTheData) {
    EXPECT_EQ(ImageOf({"90 3C 40 40 40 40 40 40"}, 200), Framed(Hex("00 90 3C 40 40 40 40 40 40")));
    EXPECT_EQ(ImageOf({"F0 41 41 41 41 41 41 41"}, 200), Framed(Hex("0C F0 07 41 41 41 41 41 41 41")));
}

}  // namespace
}  // namespace quorvel::test
