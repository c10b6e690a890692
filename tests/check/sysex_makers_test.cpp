// SPDX-License-Identifier: MIT
// Makers named from the ID bytes of a message: one-byte and 00-prefixed
// IDs, the non-commercial and universal IDs with their sub-IDs, and messages
// too short to hold an ID.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "check/sysex_makers.h"
#include "tests/support/sample_data.h"

namespace quorvel {
namespace {

struct MakerCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    MakerKind kind;
    const char* text;
    const char* summaryKey;
};

const MakerCase MakerCases[] = {
    {"Roland DT1", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7},
     MakerKind::Commercial, "Roland", "Roland"},
    {"Yamaha without F0, as an event's data", {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},
     MakerKind::Commercial, "Yamaha", "Yamaha"},
    {"Kawai", {0xF0, 0x40, 0x00, 0x21, 0xF7}, MakerKind::Commercial, "Kawai", "Kawai"},
    {"Korg", {0xF0, 0x42, 0x30, 0x03, 0xF7}, MakerKind::Commercial, "Korg", "Korg"},
    {"Sequential, the first ID", {0xF0, 0x01, 0x2E, 0x02, 0xF7}, MakerKind::Commercial, "Sequential",
     "Sequential"},
    {"official name where no short name", {0xF0, 0x02, 0xF7}, MakerKind::Commercial, "IDP", "IDP"},
    {"Elektron, 00 20 3C", {0xF0, 0x00, 0x20, 0x3C, 0x01, 0xF7}, MakerKind::Commercial, "Elektron", "Elektron"},
    {"Novation, 00 20 29", {0xF0, 0x00, 0x20, 0x29, 0x00, 0xF7}, MakerKind::Commercial, "Novation", "Novation"},
    {"Alesis, 00 00 0E", {0xF0, 0x00, 0x00, 0x0E, 0xF7}, MakerKind::Commercial, "Alesis", "Alesis"},
    {"unassigned one-byte ID", {0xF0, 0x60, 0x01, 0xF7}, MakerKind::Commercial, "unknown maker 60",
     "unknown maker 60"},
    {"one-byte ID no published list has", {0xF0, 0x4A, 0x01, 0xF7}, MakerKind::Commercial, "unknown maker 4A",
     "unknown maker 4A"},
    {"Ableton, 00 21 1D", {0xF0, 0x00, 0x21, 0x1D, 0x01, 0xF7}, MakerKind::Commercial, "Ableton", "Ableton"},
    {"Sonicware, 00 48 04, a block newer than the old table", {0xF0, 0x00, 0x48, 0x04, 0x01, 0xF7},
     MakerKind::Commercial, "Sonicware", "Sonicware"},
    {"unassigned three-byte ID", {0xF0, 0x00, 0x7F, 0x7F, 0xF7}, MakerKind::Commercial,
     "unknown maker 00 7F 7F", "unknown maker 00 7F 7F"},
    {"three-byte ID cut by F7", {0xF0, 0x00, 0x20, 0xF7}, MakerKind::Commercial, "incomplete maker ID 00 20",
     "incomplete maker ID 00 20"},
    {"three-byte ID cut by the end", {0xF0, 0x00}, MakerKind::Commercial, "incomplete maker ID 00",
     "incomplete maker ID 00"},
    {"non-commercial", {0xF0, 0x7D, 0x01, 0x02, 0xF7}, MakerKind::NonCommercial, "non-commercial",
     "non-commercial"},
    {"identity request", {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, MakerKind::UniversalNonRealTime,
     "universal non-real-time: identity request", "universal non-real-time"},
    {"identity reply", {0xF0, 0x7E, 0x10, 0x06, 0x02, 0x41, 0xF7}, MakerKind::UniversalNonRealTime,
     "universal non-real-time: identity reply", "universal non-real-time"},
    {"GM system on", {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, MakerKind::UniversalNonRealTime,
     "universal non-real-time: GM system on", "universal non-real-time"},
    {"GM2 system on", {0xF0, 0x7E, 0x7F, 0x09, 0x03, 0xF7}, MakerKind::UniversalNonRealTime,
     "universal non-real-time: GM2 system on", "universal non-real-time"},
    {"sample dump header, whose next byte is data", {0xF0, 0x7E, 0x00, 0x01, 0x09, 0x00, 0xF7},
     MakerKind::UniversalNonRealTime, "universal non-real-time: sample dump header", "universal non-real-time"},
    {"ACK", {0xF0, 0x7E, 0x00, 0x7F, 0x05, 0xF7}, MakerKind::UniversalNonRealTime,
     "universal non-real-time: ACK", "universal non-real-time"},
    {"scale tuning, 1 byte", {0xF0, 0x7E, 0x7F, 0x08, 0x08, 0x03, 0xF7}, MakerKind::UniversalNonRealTime,
     "universal non-real-time: MIDI tuning scale/octave, 1 byte", "universal non-real-time"},
    {"master volume", {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x7F, 0xF7}, MakerKind::UniversalRealTime,
     "universal real-time: master volume", "universal real-time"},
    {"MMC command", {0xF0, 0x7F, 0x7F, 0x06, 0x02, 0xF7}, MakerKind::UniversalRealTime,
     "universal real-time: MIDI machine control command", "universal real-time"},
    {"uncommon sub-IDs", {0xF0, 0x7F, 0x7F, 0x55, 0x01, 0xF7}, MakerKind::UniversalRealTime,
     "universal real-time, sub-ID 0x55 0x01", "universal real-time"},
    {"universal cut before its sub-IDs", {0xF0, 0x7E, 0x7F}, MakerKind::UniversalNonRealTime,
     "universal non-real-time", "universal non-real-time"},
    {"F0 alone", {0xF0}, MakerKind::Missing, "no maker ID", "no maker ID"},
    {"F0 F7", {0xF0, 0xF7}, MakerKind::Missing, "no maker ID", "no maker ID"},
    {"nothing", {}, MakerKind::Missing, "no maker ID", "no maker ID"},
};

class Makers : public testing::TestWithParam<MakerCase> {};

TEST_P(Makers, AreNamedFromTheIdBytes) {
    const MakerCase& c = GetParam();
    const SysexMaker m = IdentifyMaker(c.bytes);
    EXPECT_EQ(m.kind, c.kind);
    EXPECT_EQ(m.Text(), c.text);
    EXPECT_EQ(m.SummaryKey(), c.summaryKey);
}

void PrintTo(const MakerCase& c, std::ostream* os) { *os << c.what; }
INSTANTIATE_TEST_SUITE_P(Messages, Makers, testing::ValuesIn(MakerCases),
                         [](const testing::TestParamInfo<MakerCase>& info) {
                             return test::SampleTestName(info.param.what);
                         });

TEST(MakerIds, KeepTheBytesAndTheOfficialName) {
    const std::vector<std::uint8_t> elektron = {0xF0, 0x00, 0x20, 0x3C, 0xF7};
    const SysexMaker m = IdentifyMaker(elektron);
    EXPECT_EQ(m.idLength, 3);
    EXPECT_EQ(m.id, (std::array<std::uint8_t, 3>{0x00, 0x20, 0x3C}));
    EXPECT_EQ(m.officialName, "Elektron ESI AB");
    const std::vector<std::uint8_t> roland = {0xF0, 0x41, 0xF7};
    EXPECT_EQ(IdentifyMaker(roland).officialName, "Roland Corporation");
    const std::vector<std::uint8_t> sonicware = {0xF0, 0x00, 0x48, 0x04, 0xF7};
    EXPECT_EQ(IdentifyMaker(sonicware).officialName, "Sonicware Co., Ltd.");
}

// Every data line of the table must be read, and each ID listed once: a
// malformed or doubled line would silently name no maker or the wrong one.
TEST(MakerTable, EveryLineOfTheDataFileIsOneId) {
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/check/manufacturers.tsv");
    ASSERT_TRUE(in) << "cannot read the table";
    std::string line;
    std::getline(in, line);
    EXPECT_NE(line.find("MIDI Association"), std::string::npos) << "the first line names the source";
    std::getline(in, line);
    EXPECT_NE(line.find("retrieved"), std::string::npos) << "the second line is the published table's provenance";
    std::set<std::string> ids;
    std::size_t lines = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        ++lines;
        const std::string id = line.substr(0, line.find('\t'));
        EXPECT_TRUE(ids.insert(id).second) << "listed twice: " << id;
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i + 1 < id.size(); i += 3)
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(id.substr(i, 2), nullptr, 16)));
        const std::string official = line.substr(line.rfind('\t') + 1);
        EXPECT_EQ(LookUpMaker(bytes).officialName, official) << line;
    }
    EXPECT_EQ(MakerTableSize(), lines);
}

}  // namespace
}  // namespace quorvel
