// SPDX-License-Identifier: MIT
// The inventory of the sample dumps: each lists its maker and model, and
// the patch names where its format holds them, read here a second time
// from the dump's own bytes by a reading of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "check/message_inventory.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

using Message = std::span<const std::uint8_t>;
using NameReading = std::function<std::vector<std::string>(const std::vector<Message>&)>;

std::vector<Message> Messages(const Bytes& file) {
    std::vector<Message> messages;
    for (const PlacedMessage& m : CutDump(file)) messages.push_back(m.bytes);
    return messages;
}

std::string TrimmedText(const std::uint8_t* bytes, std::size_t n, std::string_view charset = {}) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = bytes[i];
        if (!charset.empty()) text += b < charset.size() ? charset[b] : '?';
        else text += b == 0 ? ' ' : (b >= 32 && b < 127 ? static_cast<char>(b) : '?');
    }
    return text.erase(text.find_last_not_of(' ') + 1);
}

// Top bits first: bit k of the leading byte belongs to the k-th byte after it.
Bytes Unpacked(Message packed) {
    Bytes out;
    for (std::size_t g = 0; g < packed.size(); g += 8)
        for (std::size_t k = 1; k < 8 && g + k < packed.size(); ++k)
            out.push_back(static_cast<std::uint8_t>(packed[g + k] | (packed[g] >> (k - 1) & 1) << 7));
    return out;
}

bool Starts(Message m, const Bytes& head, std::size_t from = 0) {
    return m.size() >= from + head.size() && std::equal(head.begin(), head.end(), m.begin() + from);
}

// Names at a stride in the data of every message that starts with head and
// has the given length.
NameReading Strided(Bytes head, std::size_t length, std::size_t dataAt, bool unpack, std::size_t count,
                    std::size_t stride, std::size_t nameAt, std::size_t nameLength) {
    return [=](const std::vector<Message>& messages) {
        std::vector<std::string> names;
        for (const Message m : messages) {
            if (m.size() != length || !Starts(m, head)) continue;
            const Message data = m.subspan(dataAt, m.size() - dataAt - 1);
            const Bytes bytes = unpack ? Unpacked(data) : Bytes(data.begin(), data.end());
            for (std::size_t i = 0; i < count; ++i)
                names.push_back(TrimmedText(bytes.data() + i * stride + nameAt, nameLength));
        }
        return names;
    };
}

NameReading NoNames() {
    return [](const std::vector<Message>&) { return std::vector<std::string>{}; };
}

// The D-50's patch memory sent from 02 00 00 on, in order: its data sets
// laid end to end are the memory.
std::vector<std::string> D50Names(const std::vector<Message>& messages) {
    Bytes memory;
    for (const Message m : messages) {
        const std::size_t at = (std::size_t{m[5]} << 14 | std::size_t{m[6]} << 7 | m[7]) - (2u << 14);
        EXPECT_EQ(at, memory.size()) << "the data sets follow each other";
        memory.insert(memory.end(), m.begin() + 8, m.end() - 2);
    }
    std::vector<std::string> names;
    // 64 patches; the reverb data follows them.
    for (std::size_t p = 0; p < 64 && (p + 1) * 448 <= memory.size(); ++p)
        names.push_back(TrimmedText(memory.data() + p * 448 + 384, 18,
                                    " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890-"));
    return names;
}

// JV-1080: the name of a patch or performance common block, 12 bytes.
std::vector<std::string> JvNames(const std::vector<Message>& messages) {
    std::vector<std::string> names;
    for (const Message m : messages) {
        const bool common = m[7] == 0 && m[8] == 0 &&
                            (m[5] == 0x10 || m[5] == 0x11 || ((m[5] == 0x01 || m[5] == 0x03) && m[6] == 0));
        if (Starts(m, Hex("F0 41 10 6A 12")) && common) names.push_back(TrimmedText(m.data() + 9, 12));
    }
    return names;
}

// Morpheus preset data: 14-bit words, low byte first, the name the first 12.
std::vector<std::string> MorpheusNames(const std::vector<Message>& messages) {
    std::vector<std::string> names;
    for (const Message m : messages) {
        if (!Starts(m, Hex("F0 18 0C 00 01 01")) || m.size() < 34) continue;
        std::string name;
        for (std::size_t i = 8; i < 32; i += 2) name += static_cast<char>(m[i] + 128 * m[i + 1]);
        names.push_back(name.erase(name.find_last_not_of(' ') + 1));
    }
    return names;
}

NameReading Both(NameReading a, NameReading b) {
    return [=](const std::vector<Message>& messages) {
        // In the order of the messages: each reading keeps its own order,
        // and the dumps hold one kind after the other.
        std::vector<std::string> names;
        for (const Message m : messages) {
            for (const auto& reading : {a, b}) {
                const auto found = reading({m});
                names.insert(names.end(), found.begin(), found.end());
            }
        }
        return names;
    };
}

struct Expected {
    const char* maker;
    std::set<std::string> models;  // every model the file's messages name ("" for none)
    NameReading names;
    std::size_t nameCount;
    const char* firstName;  // as read by eye from the dump, "" for none
};

const std::map<std::string, Expected>& Expectations() {
    static const std::map<std::string, Expected> table{
        {"909kicks.syx", {"Elektron", {"Analog Rytm"}, NoNames(), 0, ""}},
        {"Boss-DS-330-All.syx", {"Roland", {"GS"}, NoNames(), 0, ""}},
        {"JDXi-SN-Atmo_Pad.syx",
         {"Roland", {"JD-Xi"}, Strided(Hex("F0 41 10 00 00 00 0E 12 19 21 00 00"), 78, 12, false, 1, 0, 0, 12), 1,
          "Atmo Pad"}},
        {"JV1080_AGSOUND1.SYX", {"Roland", {"JV/XP series"}, JvNames, 46, "RedPowerBass"}},
        {"KorgDW8000_bank_a.syx", {"Korg", {"DW-8000"}, NoNames(), 0, ""}},
        {"MKS70_internalBank_receivefromsynthKK_MIDIOX.syx", {"Roland", {"JX-10/MKS-70"}, NoNames(), 0, ""}},
        {"NovationBassStationII_FactoryPack.syx", {"Novation", {"Bass Station II"}, NoNames(), 0, ""}},
        {"OB6_Programs_v1.01.syx",
         {"Sequential", {"OB-6"}, Strided(Hex("F0 01 2E 02"), 1178, 6, true, 1, 0, 107, 20), 500, "Welcome Back Tom!"}},
        {"ORIGPROG.SYX", {"Korg", {"M1"}, Strided(Hex("F0 42 30 19 4C 00"), 16350, 6, true, 100, 143, 0, 10), 100,
                          "Universe"}},
        {"RobsColl.syx", {"Roland", {"D-50"}, D50Names, 64, "A Bright Day"}},
        {"Roland_JX_8P_FACTORY_BANK_1-32.syx",
         {"Roland", {"JX-8P"}, Strided(Hex("F0 41 35 00 21 20 01"), 67, 7, false, 1, 0, 0, 10), 32, " PIANO 1"}},
        {"SampleDump.syx", {"universal non-real-time", {""}, NoNames(), 0, ""}},
        {"U220Factory.Syx", {"Roland", {"U-220"}, NoNames(), 0, ""}},
        {"Vdfs1r01.syx", {"Yamaha", {"FS1R"}, NoNames(), 0, ""}},
        {"Waldorf_Blofeld_Blo Factory_2008.syx",
         {"Waldorf", {"Blofeld"}, Strided(Hex("F0 3E 13 00 10"), 392, 7, false, 1, 0, 363, 16), 1024,
          "With Love    WMF"}},
        {"Yamaha_TX7_rom1a.syx",
         {"Yamaha", {"DX7/TX7"}, Strided(Hex("F0 43 00 09 20 00"), 4104, 6, false, 32, 128, 118, 10), 32, "BRASS   1"}},
        {"full bank A midiOX K5000r.syx", {"Kawai", {"K5000"}, NoNames(), 0, ""}},
        {"morph.syx", {"E-mu", {"Morpheus"}, MorpheusNames, 128, "Mph:Z-Synth"}},
        {"nanoKey.syx", {"universal non-real-time", {""}, NoNames(), 0, ""}},
        {"refaceDX-00-Piano_1___.syx",
         {"Yamaha", {"reface DX"}, Strided(Hex("F0 43 00 7F 1C 00 2A 05 30 00 00"), 51, 11, false, 1, 0, 0, 10), 1,
          "Piano 1"}},
        {"test-syx-7e-06-01-id-request.syx", {"universal non-real-time", {""}, NoNames(), 0, ""}},
        {"waldorf_pulse_test.syx", {"Waldorf", {"Pulse"}, NoNames(), 0, ""}},
        {"yamahaDX7-ROM2B.SYX",
         {"Yamaha", {"DX7/TX7"}, Strided(Hex("F0 43 00 09 20 00"), 4104, 6, false, 32, 128, 118, 10), 32,
          "SYN-LEAD 2"}},
        {"yamahaDX7II-STUDIOREINE BANK.syx",
         {"Yamaha", {"", "DX7/TX7", "DX7II"},
          Both(Strided(Hex("F0 43 00 09 20 00"), 4104, 6, false, 32, 128, 118, 10),
               Strided(Hex("F0 43 00 7E 0C 6A 4C 4D 20 20 38 39 37 33 50 4D"), 1650, 16, false, 32, 51, 31, 20)),
          96, "Talkbox001"}},
    };
    return table;
}

class SampleInventory : public testing::TestWithParam<std::string> {};

TEST_P(SampleInventory, NamesMakerModelAndPatchesFromTheDumpsOwnBytes) {
    REQUIRE_SAMPLES();
    const auto expected = Expectations().find(GetParam());
    ASSERT_NE(expected, Expectations().end()) << "a sample without an expectation: " << GetParam();
    const Bytes file = ReadBytes(SampleFile("syx/" + GetParam()));
    const std::vector<PlacedMessage> placed = CutDump(file);
    const std::vector<InventoryEntry> entries = InventoryOf(placed);
    ASSERT_EQ(entries.size(), placed.size());

    std::set<std::string> models;
    std::vector<std::string> names;
    for (const InventoryEntry& e : entries) {
        EXPECT_EQ(e.maker.SummaryKey(), expected->second.maker) << "offset " << e.offset;
        models.insert(e.description.model);
        names.insert(names.end(), e.names.begin(), e.names.end());
    }
    EXPECT_EQ(models, expected->second.models);
    EXPECT_EQ(names, expected->second.names(Messages(file)));
    EXPECT_EQ(names.size(), expected->second.nameCount);
    if (!names.empty()) {
        EXPECT_EQ(names.front(), expected->second.firstName);
    }
}

INSTANTIATE_TEST_SUITE_P(Dumps, SampleInventory, testing::ValuesIn(SampleFileNames("syx")), SampleFileTestName());

// What each field of a message says, on messages made for the case.
struct DescribeCase {
    const char* name;
    const char* message;
    const char* line;  // the inventory's line for it, at offset 0
};

class DescribeMessages : public testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeMessages, GiveModelKindAndAddressWhereTheFormatPutsThem) {
    const Bytes m = Hex(GetParam().message);
    FileInventory file{"x", "sysex dump", true, InventoryOf(CutDump(m)), {}};
    ASSERT_EQ(file.entries.size(), 1u);
    EXPECT_EQ(InventoryLines(file).at(1), GetParam().line);
}

void PrintTo(const DescribeCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Forms, DescribeMessages,
    testing::Values(
        DescribeCase{"IdentityRequest", "F0 7E 7F 06 01 F7",
                     "  offset 0, 6 bytes: universal non-real-time, identity request, device ID 7F (all), "
                     "checksum not checked"},
        DescribeCase{"IdentityReplyNamesTheMaker", "F0 7E 10 06 02 43 00 41 00 00 00 00 00 00 F7",
                     "  offset 0, 15 bytes: universal non-real-time, identity reply from Yamaha, device ID 10, "
                     "checksum not checked"},
        DescribeCase{"MasterVolume", "F0 7F 7F 04 01 00 7F F7",
                     "  offset 0, 8 bytes: universal real-time, master volume, device ID 7F (all), checksum not checked"},
        DescribeCase{"RolandDataRequest", "F0 41 10 6A 11 11 00 00 00 00 00 00 48 27 F7",
                     "  offset 0, 15 bytes: Roland JV/XP series, data request (RQ1), device ID 10, checksum ok"},
        // The checksum is wrong, and the channel is in the low nibble.
        DescribeCase{"YamahaVoiceOnChannel16", "F0 43 0F 00 01 1B F7",
                     "  offset 0, 7 bytes: Yamaha DX7/TX7, single voice bulk dump (VCED), channel 16, checksum not checked"},
        DescribeCase{"YamahaParameterChange", "F0 43 12 00 7F 63 F7",
                     "  offset 0, 7 bytes: Yamaha, parameter change, channel 3, checksum not checked"},
        DescribeCase{"KorgOnChannel5", "F0 42 34 19 1C 00 F7",
                     "  offset 0, 7 bytes: Korg M1, all program data dump request, channel 5, checksum not checked"},
        // A maker and nothing more: no model, kind or name is made up.
        DescribeCase{"UnknownForm", "F0 01 20 02 00 00 41 42 43 F7",
                     "  offset 0, 10 bytes: Sequential, checksum not checked"},
        DescribeCase{"BadChecksum", "F0 41 10 14 12 02 00 00 01 00 F7",
                     "  offset 0, 11 bytes: Roland D-50, data set (DT1), device ID 10, checksum BAD: 00, expected 7D"}));

TEST(InventoryJson, GivesTheSameFieldsAsTheText) {
    const Bytes m = Hex("F0 41 10 14 12 02 00 00 01 00 F7 F0 43 01 09 F7");
    const std::vector<FileInventory> files{{"a.syx", "sysex dump", true, InventoryOf(CutDump(m)), {}},
                                           {"gone.syx", "", true, {}, "Can't open file to read : gone.syx"}};
    const auto json = nlohmann::json::parse(InventoryJson(files));
    ASSERT_EQ(json.size(), 2u);
    const auto& first = json[0]["messages"][0];
    EXPECT_EQ(first["offset"], 0);
    EXPECT_EQ(first["length"], 11);
    EXPECT_EQ(first["maker"], "Roland");
    EXPECT_EQ(first["model"], "D-50");
    EXPECT_EQ(first["kind"], "data set (DT1)");
    EXPECT_EQ(first["device_id"], 16);
    EXPECT_EQ(first["checksum"], "bad");
    EXPECT_EQ(first["checksum_expected"], 0x7D);
    const auto& second = json[0]["messages"][1];
    EXPECT_EQ(second["offset"], 11);
    EXPECT_EQ(second["channel"], 2);
    EXPECT_TRUE(second["model"].is_null());
    EXPECT_EQ(json[1]["error"], "Can't open file to read : gone.syx");
}

}  // namespace
}  // namespace quorvel::test
