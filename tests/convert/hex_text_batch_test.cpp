// SPDX-License-Identifier: MIT
// Hex text through the batch run: the saved text file, the loaded one, and a
// malformed pair ending the run.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "convert/hex_text_reader.h"
#include "platform/exceptions.h"
#include "tests/support/fake_host.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// A malformed pair's message and its place: read in pieces or at once, the
// conversion must find the same pair at the same line and column. (Only the
// batch run names the file in the message itself.)
std::string PairAndPlace(const EConvertError& e) {
    const auto* pair = dynamic_cast<const EBadPairError*>(&e);
    if (!pair) return e.Message();
    return pair->ConverterMessage() + " at line " + std::to_string(pair->Line()) + ", column " +
           std::to_string(pair->Column());
}

class HexTextBatch : public ::testing::Test {
protected:
    FakeRun& Prepare(int type, std::vector<std::string> names) {
        run = std::make_unique<FakeRun>(type);
        run->host.inputFolder = dir.path().string();
        run->host.outputFolder = dir / "out";
        for (const std::string& name : names) run->host.dialog.choice.push_back(dir / name);
        return *run;
    }
    bool Read(const std::string& name) const {
        const std::string caption = "caption: " + run->job.BaseCaption + " - Reading " + name;
        return std::find(run->host.events.begin(), run->host.events.end(), caption) != run->host.events.end();
    }

    // Text to Sysex of text read in pieces by the batch run gives the bytes
    // or the error of the whole text parsed at once.
    void ExpectPiecesGiveTheWholeText(const std::string& text, const std::string& where) {
        WriteBytes(dir / "t.txt", Bytes(text.begin(), text.end()));
        FakeRun whole(ctTextToSysex);
        std::string expectedError;
        try {
            ParseInOneFeed(whole.job, text);
        } catch (const EConvertError& e) {
            expectedError = PairAndPlace(e);
        }
        const Bytes expected(whole.job.OutBuf.data(), whole.job.OutBuf.data() + whole.job.OutLen);

        FakeRun& r = Prepare(ctTextToSysex, {"t.txt"});
        std::string error;
        try {
            r.job.bOpenFilesClick();
        } catch (const EConvertError& e) {
            error = PairAndPlace(e);
        }
        EXPECT_EQ(error, expectedError) << where;
        if (expectedError.empty()) {
            EXPECT_EQ(ReadBytes(dir / "out/t.SYX"), expected) << where;
        } else {
            EXPECT_FALSE(fs::exists(dir / "out/t.SYX")) << where;
        }
        fs::remove(dir / "out/t.SYX");
    }

    TempDir dir;
    std::unique_ptr<FakeRun> run;
};

TEST_F(HexTextBatch, SysexToTextEndsEveryLineWithCrLf) {
    fs::create_directory(dir.path() / "out");
    WriteBytes(dir / "k.syx", Hex("F0 42 10 23 33 00 F7"));  // Korg parameter change
    WriteBytes(dir / "e.syx", {});
    FakeRun& r = Prepare(ctSysexToText, {"k.syx", "e.syx"});
    r.job.bOpenFilesClick();
    EXPECT_TRUE(r.host.Boxes().empty());
    EXPECT_EQ(ReadText(dir / "out/k.TXT"), "F0 42 10 23 33 00 F7 \r\n\r\n");
    EXPECT_EQ(ReadText(dir / "out/e.TXT"), "\r\n");
}

TEST_F(HexTextBatch, TextToSysexReadsLinesEndedByCrLfLfOrCr) {
    fs::create_directory(dir.path() / "out");
    WriteBytes(dir / "t.txt", {'F', '0', '\r', '\n', '4', '1', '\n', '1', '0', '\r', 'F', '7'});
    WriteBytes(dir / "e.txt", {});
    FakeRun& r = Prepare(ctTextToSysex, {"t.txt", "e.txt"});
    r.job.bOpenFilesClick();
    EXPECT_TRUE(r.host.Boxes().empty());
    EXPECT_EQ(ReadBytes(dir / "out/t.SYX"), Hex("F0 41 10 F7"));
    EXPECT_TRUE(fs::exists(dir / "out/e.SYX"));
    EXPECT_EQ(fs::file_size(dir / "out/e.SYX"), 0u);
}

TEST_F(HexTextBatch, MalformedPairEndsTheRunAfterTheFilesBefore) {
    fs::create_directory(dir.path() / "out");
    WriteBytes(dir / "a.txt", Bytes{'F', '0', ' ', 'F', '7'});
    WriteBytes(dir / "b.txt", Bytes{'F', '0', ' ', 'z', 'z', ' ', 'F', '7'});
    WriteBytes(dir / "c.txt", Bytes{'F', '0', ' ', 'F', '7'});
    FakeRun& r = Prepare(ctTextToSysex, {"a.txt", "b.txt", "c.txt"});
    try {
        r.job.bOpenFilesClick();
        FAIL() << "the run ended normally";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'0xZZ' is not a valid integer value\nin b.txt, line 1, column 4");
    }
    EXPECT_EQ(ReadBytes(dir / "out/a.SYX"), Hex("F0 F7"));
    EXPECT_FALSE(fs::exists(dir / "out/b.SYX"));
    EXPECT_FALSE(fs::exists(dir / "out/c.SYX"));
    EXPECT_TRUE(Read("b.txt"));
    EXPECT_FALSE(Read("c.txt"));
    // The caption keeps its last text: b.txt was being read.
    EXPECT_EQ(r.host.events.back(), "caption: " + r.job.BaseCaption + " - Reading b.txt");
    // The next run starts afresh.
    r.host.dialog.choice = {dir / "c.txt"};
    r.job.bOpenFilesClick();
    EXPECT_EQ(ReadBytes(dir / "out/c.SYX"), Hex("F0 F7"));
}

TEST_F(HexTextBatch, FailedTextSaveRaisesAndLeavesNoFile) {
    WriteBytes(dir / "k.syx", Hex("F0 F7"));
    FakeRun& r = Prepare(ctSysexToText, {"k.syx", "k.syx"});  // the output folder is missing
    EXPECT_THROW(r.job.bOpenFilesClick(), EFCreateError);
    EXPECT_FALSE(fs::exists(dir / "out"));
    const auto writes = std::count_if(r.host.events.begin(), r.host.events.end(),
                                      [](const std::string& e) { return e.find(" - Writing ") != std::string::npos; });
    EXPECT_EQ(writes, 1);  // the run ended at the first file
}

// The batch run reads the hex text types in pieces of 256 KiB; its outputs
// must be those of the converters run on the whole input at once.
constexpr std::size_t Piece = std::size_t{256} << 10;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Hex text of random pairs, blanks, comments and line ends (CR LF, LF, CR),
// with a line end of each kind placed across each of the first piece
// boundaries and one line longer than a piece.
Bytes MixedText(unsigned seed) {
    std::mt19937 rng(seed);
    const char* const digits = "0123456789ABCDEFabcdef";
    const char* const breaks[] = {"\r\n", "\n", "\r"};
    std::string text;
    auto randomLine = [&](std::size_t pairs) {
        for (std::size_t i = 0; i < pairs; ++i) {
            text += digits[rng() % 22];
            text += digits[rng() % 22];
            if (rng() % 3) text += ' ';
        }
        if (rng() % 5 == 0) text += "; comment F0 zz";
        text += breaks[rng() % 3];
    };
    for (std::size_t boundary = Piece; boundary <= 3 * Piece; boundary += Piece) {
        while (text.size() + 40 < boundary - 2) randomLine(rng() % 12);
        text.append(boundary - 2 - text.size(), ' ');   // blanks up to the line end
        text += breaks[boundary / Piece - 1];           // CR LF, LF, CR ending at the boundary - 1 or - 2
        text += "F7 F0\r\n";
    }
    for (std::size_t i = 0; i < Piece; ++i) text += "41 ";  // a line longer than a piece
    text += "\r";
    while (text.size() < 5 * Piece) randomLine(rng() % 40);
    text += "F7";  // the last line has no end
    return Bytes(text.begin(), text.end());
}

TEST_F(HexTextBatch, TextReadInPiecesGivesTheOutputOfTheWholeText) {
    fs::create_directory(dir.path() / "out");
    for (unsigned seed : {1u, 2u, 3u}) {
        const Bytes text = MixedText(seed);
        WriteBytes(dir / "t.txt", text);
        for (int type : {ctTextToSysex, ctTextToMidi}) {
            FakeRun whole(type);
            ParseInOneFeed(whole.job, Text(text));
            if (type == ctTextToMidi) {
                const Bytes parsed = OutputOf(whole.job);
                whole.job.BuildSmfFromBytes(parsed.data(), static_cast<std::int64_t>(parsed.size()));
            }
            const Bytes expected(whole.job.OutBuf.data(), whole.job.OutBuf.data() + whole.job.OutLen);

            FakeRun& r = Prepare(type, {"t.txt"});
            r.job.bOpenFilesClick();
            EXPECT_TRUE(r.host.Boxes().empty());
            const std::string output = dir / (type == ctTextToSysex ? "out/t.SYX" : "out/t.MID");
            EXPECT_EQ(ReadBytes(output), expected) << "seed " << seed << ", type " << type;
        }
    }
}

TEST_F(HexTextBatch, MalformedPairInALaterPieceRaisesTheSameErrorAndWritesNothing) {
    fs::create_directory(dir.path() / "out");
    Bytes text = MixedText(4);
    const std::string bad = "\nF0 4x F7\n";
    text.insert(text.begin() + 2 * Piece + 100, bad.begin(), bad.end());
    WriteBytes(dir / "t.txt", text);

    FakeRun whole(ctTextToSysex);
    std::string expected;
    try {
        ParseInOneFeed(whole.job, Text(text));
    } catch (const EConvertError& e) {
        expected = PairAndPlace(e);
    }
    ASSERT_EQ(expected.substr(0, expected.find(" at line")), "'0x4X' is not a valid integer value");

    FakeRun& r = Prepare(ctTextToSysex, {"t.txt"});
    try {
        r.job.bOpenFilesClick();
        FAIL() << "the run ended normally";
    } catch (const EConvertError& e) {
        EXPECT_EQ(PairAndPlace(e), expected);
    }
    EXPECT_TRUE(fs::is_empty(dir / "out"));  // neither an output nor a temporary file
}

// A line longer than a piece is parsed a piece at a time. What ends a piece
// there (a lone character, blanks, a pair cut in two, a comment, a malformed
// pair, a CR) must be read as it is in the whole line.
struct LongLineProbe {
    const char* name;
    const char* text;  // put across the first piece's end
};

void PrintTo(const LongLineProbe& probe, std::ostream* os) { *os << probe.name; }

class HexTextBatchLongLine : public HexTextBatch, public ::testing::WithParamInterface<LongLineProbe> {};

TEST_P(HexTextBatchLongLine, AcrossPiecesGivesTheBytesAndErrorOfTheWholeLine) {
    fs::create_directory(dir.path() / "out");
    const std::string probe = GetParam().text;
    for (int shift = -4; shift <= 4; ++shift) {
        for (const std::string& filler : {std::string("41 "), std::string("4142")}) {
            std::string text;
            while (text.size() + filler.size() < Piece + shift - probe.size() / 2) text += filler;
            text.append(Piece + shift - probe.size() / 2 - text.size(), ' ');
            text += probe;
            while (text.size() < Piece + Piece / 2) text += filler;
            text += "F7\r\n";
            ExpectPiecesGiveTheWholeText(text, "probe at " + std::to_string(shift) + " with " + filler);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Probes, HexTextBatchLongLine,
                         ::testing::Values(LongLineProbe{"LoneDigitBeforeAComment", "4 ;x 41"},
                                           LongLineProbe{"LoneDigitAndBlanksBeforeAComment", "4  ; 5"},
                                           LongLineProbe{"LoneDigitBeforeCrLf", "F0 4 \r\n41"},
                                           LongLineProbe{"PairThenALoneDigit", "41 4"},
                                           LongLineProbe{"DigitsAroundABlank", "4 1"},
                                           LongLineProbe{"PairBetweenBlanks", "  41  "},
                                           LongLineProbe{"CommentRightAfterAPair", "41;4"},
                                           LongLineProbe{"DotCommentAfterAPair", "F7. x"},
                                           LongLineProbe{"MalformedPair", "zz"},
                                           LongLineProbe{"DigitBlankAndANonHexLetter", "4 z"},
                                           LongLineProbe{"LoneDigitBeforeCr", "4\r41 "},
                                           LongLineProbe{"SlashComment", "/"},
                                           LongLineProbe{"DigitsBetweenBlanks", "1 2 3 4"},
                                           LongLineProbe{"CrLf", "\r\n"},
                                           LongLineProbe{"PairThenAnEmptyLine", "41\r\n\r\n"},
                                           LongLineProbe{"PairsThenANonHexLetter", "414141 z"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Blanks over several pieces after what is left of a pair are held in a
// few characters; what follows them decides, as in the whole line, whether
// the character is dropped, makes a pair with the first blank, or is cut off
// by a comment.
TEST_F(HexTextBatch, BlanksOverSeveralPiecesAfterALoneCharacter) {
    fs::create_directory(dir.path() / "out");
    for (const std::string start : {"7", "F0 7", "F0 ", "F0", "", "7\t", "41 7\r"}) {
        for (const std::string end : {"", "F7", "; c", "\r\n41", "\r", "\n7", "\t41 F7"}) {
            std::string text = start;
            text.append(3 * Piece + 5, ' ');
            text += end;
            ExpectPiecesGiveTheWholeText(text, "\"" + start + "\" + blanks + \"" + end + "\"");
        }
    }
}

TEST_F(HexTextBatch, DumpReadInPiecesGivesTheTextOfTheWholeDump) {
    fs::create_directory(dir.path() / "out");
    std::mt19937 rng(7);
    Bytes dump;
    while (dump.size() < 3 * Piece) {
        dump.push_back(0xF0);
        for (std::size_t n = rng() % 300; n > 0; --n) dump.push_back(static_cast<std::uint8_t>(rng() & 0x7F));
        dump.push_back(0xF7);
        if (rng() % 4 == 0) dump.push_back(static_cast<std::uint8_t>(0x80 + rng() % 0x70));  // a status byte
    }
    // Status bytes keep the line counter low: a line of more than 4096
    // characters, across the second piece boundary.
    for (std::size_t i = 2 * Piece - 1000; i < 2 * Piece + 1000; ++i) dump[i] = 0x90;
    WriteBytes(dir / "d.syx", dump);

    FakeRun whole(ctSysexToText);
    FormatInOneFeed(whole.job, dump);
    WriteBytes(dir / "expected.txt", OutputOf(whole.job));

    FakeRun& r = Prepare(ctSysexToText, {"d.syx"});
    r.job.bOpenFilesClick();
    EXPECT_TRUE(r.host.Boxes().empty());
    EXPECT_EQ(ReadBytes(dir / "out/d.TXT"), ReadBytes(dir / "expected.txt"));
}

}  // namespace
}  // namespace quorvel::test
