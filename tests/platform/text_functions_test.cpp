// SPDX-License-Identifier: MIT
// Trimming, upper-casing and the integer conversions the hex text reader and
// writer rely on.

#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "platform/text_functions.h"

namespace quorvel {
namespace {

TEST(TextFunctions, TrimRemovesEveryControlCharacterAndSpaceAtBothEnds) {
    const std::string text = std::string("\0\t\r\n \x1F", 6) + "a \x01 b" + std::string(" \x20\x10\0", 4);
    EXPECT_EQ(Trim(text), "a \x01 b");
    EXPECT_EQ(Trim(std::string("\x21!", 2)), "!!");  // 0x21 is no blank
    EXPECT_EQ(Trim(" \t "), "");
    EXPECT_EQ(Trim(""), "");
}

TEST(TextFunctions, UpperCaseChangesOnlyAsciiLetters) {
    EXPECT_EQ(UpperCase("f0 7e;az_{`}"), "F0 7E;AZ_{`}");
    // Bytes of other encodings (Latin-1 a-umlaut, UTF-8 of the same) stay.
    EXPECT_EQ(UpperCase("\xE4 \xC3\xA4"), "\xE4 \xC3\xA4");
}

TEST(TextFunctions, IntToHexPadsToTheDigitsAskedFor) {
    EXPECT_EQ(IntToHex(0x0A, 2), "0A");
    EXPECT_EQ(IntToHex(0xFF, 2), "FF");
    EXPECT_EQ(IntToHex(0, 2), "00");
    EXPECT_EQ(IntToHex(0x1ABC, 2), "1ABC");  // never cut
    EXPECT_EQ(IntToHex(0xF7, 6), "0000F7");
}

struct IntCase {
    const char* name;
    const char* text;
    std::int32_t value;
};

class StrToIntValid : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntValid, Converts) { EXPECT_EQ(StrToInt(GetParam().text), GetParam().value); }

void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntValid,
    ::testing::Values(IntCase{"Decimal", "42", 42}, IntCase{"Negative", "-17", -17}, IntCase{"Plus", "+5", 5},
                      IntCase{"DecimalMax", "2147483647", 2147483647},
                      IntCase{"DecimalMin", "-2147483648", -2147483647 - 1},
                      IntCase{"ZeroXLower", "0xf7", 0xF7}, IntCase{"ZeroXUpper", "0XF0", 0xF0},
                      IntCase{"Dollar", "$1A", 0x1A}, IntCase{"NegativeHex", "-$10", -16},
                      IntCase{"HexFullRange", "0xFFFFFFFF", -1}),
    [](const auto& info) { return std::string(info.param.name); });

class StrToIntInvalid : public ::testing::TestWithParam<const char*> {};

TEST_P(StrToIntInvalid, RaisesEConvertErrorQuotingTheText) {
    const std::string text = GetParam();
    try {
        StrToInt(text);
        FAIL() << "no error for '" << text << "'";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntInvalid,
                         ::testing::Values("", "0x", "$", "-", "0xZZ", "0xF ", "0x F", "0x,4", "12a", " 12", "12 ",
                                           "0x+1", "2147483648", "-2147483649", "0x100000000"));

// A file's bytes can put a NUL into the quoted text; the message keeps what
// follows it, where what() would end at the NUL.
TEST(StrToIntError, KeepsTheWholeTextPastANul) {
    const std::string text("0x\0A", 4);
    try {
        StrToInt(text);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
    }
}

}  // namespace
}  // namespace quorvel
