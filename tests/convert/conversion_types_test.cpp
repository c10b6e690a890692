// SPDX-License-Identifier: MIT
// The table of types: rows in the order of the stored type numbers, and a
// file's form from its extension, as the port commands choose it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "convert/conversion_types.h"

namespace quorvel::test {
namespace {

TEST(ConversionTypes, EachRowStandsAtItsNumberAndReadsTheFormOfItsExtension) {
    int number = 0;
    for (const ConversionTypeRow& row : ConversionTypes()) {
        EXPECT_EQ(row.type, number) << row.cliName;
        EXPECT_EQ(FindConversionType(number), &row);
        EXPECT_EQ(SourceFormOfExtension("." + std::string(row.defaultExt)), row.source) << row.cliName;
        ++number;
    }
    EXPECT_EQ(FindConversionType(-1), nullptr);
    EXPECT_EQ(FindConversionType(ConversionTypeCount), nullptr);
}

struct ExtensionCase {
    const char* name;
    const char* extension;
    std::optional<SourceForm> form;
};

class SourceFormOfExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(SourceFormOfExtensionTest, IgnoresLetterCaseAndNeedsTheWholeExtension) {
    EXPECT_EQ(SourceFormOfExtension(GetParam().extension), GetParam().form);
}

void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Extensions, SourceFormOfExtensionTest,
    ::testing::Values(ExtensionCase{"Mid", ".mid", SourceForm::MidiFile},
                      ExtensionCase{"MidUpper", ".MID", SourceForm::MidiFile},
                      ExtensionCase{"SyxMixed", ".sYx", SourceForm::SysexDump},
                      ExtensionCase{"Txt", ".txt", SourceForm::HexText},
                      ExtensionCase{"NoDot", "mid", std::nullopt},
                      ExtensionCase{"Longer", ".midi", std::nullopt},
                      ExtensionCase{"Shorter", ".sy", std::nullopt},
                      ExtensionCase{"DotAlone", ".", std::nullopt},
                      ExtensionCase{"None", "", std::nullopt},
                      ExtensionCase{"Other", ".wav", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::test
