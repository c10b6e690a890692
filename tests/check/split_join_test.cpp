// SPDX-License-Identifier: MIT
// Split and join: a DX7 bank cut into its voices and put back together,
// the names that become file names, and joins of other messages.

#include <gtest/gtest.h>

#include "check/dx7_voices.h"
#include "check/split_join.h"
#include "check/sysex_checksums.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

Bytes Pieced(const std::vector<SplitPiece>& pieces, std::size_t i) { return pieces.at(i).bytes; }

// A bank whose every field holds a different value within its range, so
// that a bit moved to the wrong place in packing shows.
Bytes SyntheticBank(int channel) {
    std::vector<Dx7PackedVoice> voices(Dx7BankVoices);
    for (int v = 0; v < Dx7BankVoices; ++v) {
        Dx7Voice voice = Dx7InitVoice();
        for (std::size_t i = 0; i < 145; ++i) voice[i] = static_cast<std::uint8_t>((v + i) % 2);
        for (int op = 0; op < 6; ++op) {
            std::uint8_t* o = voice.data() + op * 21;
            o[11] = (v + op) % 4;
            o[12] = (v + 1) % 4;
            o[13] = (v + op) % 8;
            o[14] = v % 4;
            o[15] = (v + 2) % 8;
            o[17] = 1;
            o[18] = (v + op) % 32;
            o[20] = (v + op) % 15;
        }
        voice[134] = static_cast<std::uint8_t>(v);  // algorithm
        voice[135] = static_cast<std::uint8_t>(v % 8);
        voice[136] = 1;
        voice[141] = static_cast<std::uint8_t>(v % 2);
        voice[142] = static_cast<std::uint8_t>(v % 6);
        voice[143] = static_cast<std::uint8_t>(v % 8);
        const std::string name = "Voice " + std::to_string(v) + "    ";
        std::copy_n(name.begin(), 10, voice.begin() + 145);
        voices[v] = PackDx7Voice(voice);
    }
    return Dx7BankDump(voices, channel);
}

class Dx7Banks : public testing::TestWithParam<std::string> {};

TEST_P(Dx7Banks, SplitInto32VoicesAndJoinedBackGiveTheBankByteForByte) {
    Bytes bank;
    if (GetParam() == "synthetic") {
        bank = SyntheticBank(5);
    } else {
        REQUIRE_SAMPLES();
        bank = ReadBytes(SampleFile("syx/" + GetParam()));
    }
    const std::vector<PlacedMessage> placed = CutDump(bank);
    ASSERT_EQ(placed.size(), 1u);
    const std::vector<SplitPiece> pieces = SplitMessages(placed);
    ASSERT_EQ(pieces.size(), 32u);
    std::vector<std::span<const std::uint8_t>> voices;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Bytes& voice = pieces[i].bytes;
        EXPECT_EQ(voice.size(), 163u);
        EXPECT_EQ(voice[2], bank[2]) << "the bank's channel";
        const ChecksumResult sum = CheckChecksum(voice);
        EXPECT_EQ(sum.status, ChecksumStatus::Ok) << "voice " << i + 1;
        // The name stands at 145 of the unpacked voice, as at 118 of the packed one.
        EXPECT_EQ(Bytes(voice.begin() + 6 + 145, voice.begin() + 6 + 155),
                  Bytes(bank.begin() + 6 + 128 * i + 118, bank.begin() + 6 + 128 * i + 128));
        voices.push_back(voice);
    }
    const JoinedDump joined = JoinMessages(voices);
    EXPECT_TRUE(joined.dx7Bank);
    EXPECT_EQ(joined.initVoices, 0);
    EXPECT_EQ(joined.bytes, bank);
}

INSTANTIATE_TEST_SUITE_P(Banks, Dx7Banks,
                         testing::Values("synthetic", "Yamaha_TX7_rom1a.syx", "yamahaDX7-ROM2B.SYX"),
                         SampleFileTestName());

TEST(Dx7Join, FillsABankWithTheInitVoiceAndGivesItsChecksum) {
    const Bytes bank = SyntheticBank(0);
    const std::vector<SplitPiece> pieces = SplitMessages(CutDump(bank));
    const std::vector<std::span<const std::uint8_t>> three{pieces[0].bytes, pieces[1].bytes, pieces[2].bytes};
    const JoinedDump joined = JoinMessages(three);
    EXPECT_EQ(joined.banks, 1);
    EXPECT_EQ(joined.initVoices, 29);
    ASSERT_EQ(joined.bytes.size(), 4104u);
    EXPECT_EQ(CheckChecksum(joined.bytes).status, ChecksumStatus::Ok);
    EXPECT_TRUE(std::equal(bank.begin(), bank.begin() + 6 + 3 * 128, joined.bytes.begin()));
    const std::string init(joined.bytes.begin() + 6 + 31 * 128 + 118, joined.bytes.begin() + 6 + 32 * 128);
    EXPECT_EQ(init, "INIT VOICE");
    // 33 voices make two banks, the second with 31 places of the init voice.
    std::vector<std::span<const std::uint8_t>> many(33, pieces[4].bytes);
    const JoinedDump two = JoinMessages(many);
    EXPECT_EQ(two.banks, 2);
    EXPECT_EQ(two.initVoices, 31);
    EXPECT_EQ(two.bytes.size(), 2 * 4104u);
}

TEST(Join, PutsOtherMessagesOneAfterTheOther) {
    const Bytes a = Hex("F0 7E 7F 06 01 F7"), b = Hex("F0 43 10 4C 00 00 7E 00 F7");
    const std::vector<SplitPiece> voice = SplitMessages(CutDump(SyntheticBank(0)));
    // A DX7 voice among other messages is joined as it is.
    const std::vector<std::span<const std::uint8_t>> messages{a, voice[0].bytes, b};
    const JoinedDump joined = JoinMessages(messages);
    EXPECT_FALSE(joined.dx7Bank);
    Bytes expected = a;
    expected.insert(expected.end(), voice[0].bytes.begin(), voice[0].bytes.end());
    expected.insert(expected.end(), b.begin(), b.end());
    EXPECT_EQ(joined.bytes, expected);
}

TEST(Split, GivesEachMessageWithItsOneName) {
    const Bytes dump = Hex("F0 7E 7F 06 01 F7 00 00 F0 43 10 4C 00 00 7E 00 F7 F0 01");
    const std::vector<SplitPiece> pieces = SplitMessages(CutDump(dump));
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(Pieced(pieces, 0), Hex("F0 7E 7F 06 01 F7")) << "bytes after the F7 are no part of it";
    EXPECT_EQ(Pieced(pieces, 1), Hex("F0 43 10 4C 00 00 7E 00 F7"));
    EXPECT_EQ(Pieced(pieces, 2), Hex("F0 01")) << "a message without F7 is kept as it is";
    EXPECT_EQ(pieces[0].name, "");
}

struct NameCase {
    const char* name;
    const char* given;
    const char* safe;
};

class SafeNames : public testing::TestWithParam<NameCase> {};

TEST_P(SafeNames, HoldNothingAFileSystemRefuses) { EXPECT_EQ(SafeFileNamePart(GetParam().given), GetParam().safe); }

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, SafeNames,
    testing::Values(NameCase{"Plain", "E.PIANO 1", "E.PIANO 1"},
                    NameCase{"Separators", "A/B\\C", "A_B_C"},
                    NameCase{"WindowsForbidden", "a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
                    NameCase{"ControlCharacters", "Tab\there\x7F", "Tab_here_"},
                    NameCase{"TrailingDotsAndBlanks", "Strings . . ", "Strings"},
                    NameCase{"LeadingBlanks", "   Pad", "Pad"},
                    NameCase{"ReservedDevice", "con", "con_"},
                    NameCase{"ReservedDeviceWithExtension", "NUL.txt", "NUL_.txt"},
                    NameCase{"ReservedNumberedPort", "Com1", "Com1_"},
                    NameCase{"NotReservedLonger", "CONSOLE", "CONSOLE"},
                    NameCase{"OnlyDots", "...", ""}));

TEST(SplitFileNames, NumberFromOneWithAndWithoutName) {
    EXPECT_EQ(SplitFileName("bank", 1, "BRASS   1"), "bank-001-BRASS   1.syx");
    EXPECT_EQ(SplitFileName("bank", 12, ""), "bank-012.syx");
    EXPECT_EQ(SplitFileName("bank", 1000, "a/b"), "bank-1000-a_b.syx");
    EXPECT_EQ(SplitFileName("bank", 2, " ."), "bank-002.syx");
}

}  // namespace
}  // namespace quorvel::test
