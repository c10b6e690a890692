// SPDX-License-Identifier: MIT
// The normalised hash: copies of a message for another device, channel or
// with the checksum that goes with them hash alike; any other change does not.

#include <gtest/gtest.h>

#include "check/message_hash.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

struct HashCase {
    const char* name;
    const char* a;
    const char* b;
    bool same;
};

void PrintTo(const HashCase& c, std::ostream* os) { *os << c.name; }

class NormalisedHash : public testing::TestWithParam<HashCase> {};

TEST_P(NormalisedHash, SetsAsideOnlyTheAddressAndTheChecksum) {
    const Bytes a = Hex(GetParam().a);
    const Bytes b = Hex(GetParam().b);
    EXPECT_EQ(NormalisedMessageHash(a) == NormalisedMessageHash(b), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NormalisedHash,
    testing::Values(
        // F0 41 dev 42 12 addr(40 00 7F) data(00) sum F7: GS reset, Roland DT1.
        HashCase{"RolandDeviceAndChecksum", "F0 41 10 42 12 40 00 7F 00 41 F7", "F0 41 11 42 12 40 00 7F 00 33 F7",
                 true},
        HashCase{"RolandOtherData", "F0 41 10 42 12 40 00 7F 00 41 F7", "F0 41 10 42 12 40 00 7F 01 40 F7", false},
        HashCase{"RolandOtherModel", "F0 41 10 42 12 40 00 7F 00 41 F7", "F0 41 10 45 12 40 00 7F 00 41 F7", false},
        // An RQ1 is no DT1: its device byte counts.
        HashCase{"RolandRequestKeepsItsDevice", "F0 41 10 42 11 40 00 7F 00 00 01 40 F7",
                 "F0 41 11 42 11 40 00 7F 00 00 01 40 F7", false},
        // F0 43 0n 09 00 01 data sum F7: Yamaha bulk dump, channel n.
        HashCase{"YamahaChannel", "F0 43 00 09 00 01 10 6F F7", "F0 43 05 09 00 01 10 6F F7", true},
        HashCase{"YamahaChecksum", "F0 43 00 09 00 01 10 6F F7", "F0 43 00 09 00 01 10 00 F7", true},
        HashCase{"YamahaOtherData", "F0 43 00 09 00 01 10 6F F7", "F0 43 00 09 00 01 11 6E F7", false},
        // F0 43 1n: a parameter change, no bulk dump; its byte 2 counts whole.
        HashCase{"YamahaParameterChange", "F0 43 10 4C 00 00 7E 00 F7", "F0 43 11 4C 00 00 7E 00 F7", false},
        HashCase{"YamahaBulkIsNotAParameterChange", "F0 43 00 09 00 01 10 6F F7", "F0 43 10 09 00 01 10 6F F7",
                 false},
        // F0 7E dev 06 01 F7: identity request.
        HashCase{"UniversalDevice", "F0 7E 00 06 01 F7", "F0 7E 7F 06 01 F7", true},
        HashCase{"UniversalOtherSubId", "F0 7E 00 06 01 F7", "F0 7E 00 06 02 F7", false},
        HashCase{"UniversalRealTimeDevice", "F0 7F 10 04 01 00 7F F7", "F0 7F 7F 04 01 00 7F F7", true},
        // Any other maker: the whole message.
        HashCase{"KorgWhole", "F0 42 30 19 41 F7", "F0 42 31 19 41 F7", false},
        HashCase{"SameBytes", "F0 42 30 19 41 F7", "F0 42 30 19 41 F7", true},
        HashCase{"LengthCounts", "F0 7E 00 06 01 F7", "F0 7E 00 06 01 00 F7", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NormalisedForm, NamesTheBytesSetAside) {
    const NormalisedForm roland = NormalisedFormOf(Hex("F0 41 10 42 12 40 00 7F 00 41 F7"));
    EXPECT_EQ(roland.addressAt, 2);
    EXPECT_EQ(roland.addressKept, 0x00);
    EXPECT_EQ(roland.checksumAt, 9);
    const NormalisedForm yamaha = NormalisedFormOf(Hex("F0 43 03 09 00 01 10 6F F7"));
    EXPECT_EQ(yamaha.addressAt, 2);
    EXPECT_EQ(yamaha.addressKept, 0xF0);
    EXPECT_EQ(yamaha.checksumAt, 7);
    const NormalisedForm other = NormalisedFormOf(Hex("F0 42 30 19 41 F7"));
    EXPECT_EQ(other.addressAt, -1);
    EXPECT_EQ(other.checksumAt, -1);
    EXPECT_EQ(NormalisedFormOf(Hex("F0 7E")).addressAt, -1);
}

}  // namespace
}  // namespace quorvel::test
