// SPDX-License-Identifier: MIT
// Where a malformed pair stands: the conversion's message first, then the
// file, line and column on a line of their own, also when the line is
// longer than a piece of the input and the pair comes pieces after its start.

#include <gtest/gtest.h>

#include "convert/hex_text_reader.h"
#include "convert/input_source.h"
#include "tests/support/fake_host.h"

namespace quorvel::test {
namespace {

struct PlaceCase {
    const char* name;
    std::string text;
    std::string pair;  // as the message shows it
    std::int64_t line;
    std::int64_t column;
};

std::vector<PlaceCase> PlaceCases() {
    // Lines of more than two pieces: the reader parses their start and holds
    // what is left of a pair, or drops the blanks, between pieces. The
    // leading blanks move the pieces' ends to each place in a pair.
    const std::string longBlanks(2 * PieceReader::Piece + 7, ' ');
    std::string longPairs;
    for (int i = 0; i < 200000; ++i) longPairs += "7E ";
    const auto column = [](const std::string& before) { return static_cast<std::int64_t>(before.size()) + 1; };
    return {
        {"FirstLine", "F0 zz F7", "ZZ", 1, 4},
        {"AfterLeadingBlanks", "F0 43\r\n   10 4C G0\r\n", "G0", 2, 10},
        {"PairsWithoutBlanks", "F0 43\nF07E7FXY", "XY", 2, 7},
        {"BlankInsideAPair", "\n\nF 0", "F ", 3, 1},
        {"LoneCharacterBeforeAComment", "F0\r\n7 ; note", "7 ", 2, 1},
        {"CrAloneEndsALine", "F0\r41\rzz", "ZZ", 3, 1},
        // Pieces: the pair lies in the second piece of its line.
        {"AfterBlanksLongerThanTwoPieces", "F0\n" + longBlanks + "4G", "4G", 2, column(longBlanks)},
        {"AfterPairsLongerThanTwoPieces", "F0\n" + longPairs + "Q1", "Q1", 2, column(longPairs)},
        {"AfterPairsOneOff", "F0\n " + longPairs + "Q1", "Q1", 2, column(" " + longPairs)},
        {"AfterPairsTwoOff", "F0\n  " + longPairs + "Q1", "Q1", 2, column("  " + longPairs)},
        {"InTheLineAfterALongOne", longPairs + "\n 7E zz", "ZZ", 2, 5},
    };
}

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class BadPairPlace : public ::testing::TestWithParam<PlaceCase> {};

// A batch run of the one file name, holding text.
void ConvertFile(TConversionType type, const std::string& name, const std::string& text) {
    TempDir dir;
    WriteBytes(dir / name, Bytes(text.begin(), text.end()));
    FakeRun run(type);
    run.host.outputFolder = dir.path().string();
    TStringList files;
    files.Add(dir / name);
    run.job.ConvertFiles(files);
}

TEST_P(BadPairPlace, TheMessageGoesOnWithTheFileLineAndColumn) {
    const PlaceCase& c = GetParam();
    for (const TConversionType type : {ctTextToSysex, ctTextToMidi}) {
        try {
            ConvertFile(type, "patch.txt", c.text);
            ADD_FAILURE() << "no error";
        } catch (const EBadPairError& e) {
            const std::string stored = "'0x" + c.pair + "' is not a valid integer value";
            EXPECT_EQ(e.ConverterMessage(), stored);
            EXPECT_EQ(e.Line(), c.line);
            EXPECT_EQ(e.Column(), c.column);
            EXPECT_EQ(e.Message(), stored + "\nin patch.txt, line " + std::to_string(c.line) + ", column " +
                                       std::to_string(c.column));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadPairPlace, ::testing::ValuesIn(PlaceCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BadPairPlace, BytesOfThePairThatAreNoUtf8AreEscapedButTheNameIsNot) {
    // The name's bytes as the system gave them; the pair F0 A (a dump's first
    // bytes F0 41 10 read as text).
    const std::string name = "dump\xE9.syx";
    try {
        ConvertFile(ctTextToSysex, name, "\xF0\x41\x10");
        FAIL() << "no error";
    } catch (const EBadPairError& e) {
        EXPECT_EQ(e.ConverterMessage(), "'0x\xF0" "A' is not a valid integer value");
        EXPECT_EQ(e.Message(), "'0x\\xF0A' is not a valid integer value\nin dump\xE9.syx, line 1, column 1");
    }
    // A pair that is a whole UTF-8 character stays as it is: é is C3 A9.
    try {
        ConvertFile(ctTextToSysex, name, "\xC3\xA9");
        FAIL() << "no error";
    } catch (const EBadPairError& e) {
        EXPECT_EQ(e.Message(), "'0x\xC3\xA9' is not a valid integer value\nin dump\xE9.syx, line 1, column 1");
    }
}

TEST(BadPairPlace, OutsideAFilesTurnTheMessageIsTheConversionsAlone) {
    FakeRun run(ctTextToSysex);
    run.job.FileName = "patch.txt";
    try {
        ConvertBytes(run.job, ctTextToSysex, "F0 zz");
        FAIL() << "no error";
    } catch (const EBadPairError& e) {
        EXPECT_EQ(e.Message(), "'0xZZ' is not a valid integer value");
        EXPECT_EQ(e.Line(), 1);
        EXPECT_EQ(e.Column(), 4);
    }
    try {
        ParseInOneFeed(run.job, "F0 zz");
        FAIL() << "no error";
    } catch (const EBadPairError& e) {
        EXPECT_EQ(e.Message(), "'0xZZ' is not a valid integer value");
    }
}

}  // namespace
}  // namespace quorvel::test
