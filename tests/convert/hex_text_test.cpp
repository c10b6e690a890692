// SPDX-License-Identifier: MIT
// Sysex to Text and Text to Sysex on the work state: where lines end, the
// reader's grammar with its exact errors, and the round trip between them.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>

#include "platform/exceptions.h"
#include "tests/support/fake_host.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

// The lines of the text a job wrote, each ended by CR LF.
std::vector<std::string> Lines(const ConversionJob& job) {
    const std::string text(job.OutBuf.data(), job.OutBuf.data() + job.OutLen);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at) + " (no CR LF)");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string JoinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) (text += line) += "\r\n";
    return text;
}

// A line as the writer makes it: each byte as two digits and a blank.
std::string LineOf(const Bytes& bytes) {
    std::string line;
    char digits[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", b);
        line += digits;
    }
    return line;
}

Bytes Range(std::uint8_t first, std::uint8_t last) {
    Bytes bytes;
    for (int b = first; b <= last; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
    return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Repeat(const Bytes& part, int times) {
    Bytes all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// ---------------------------------------------------------------- writer

struct FormatCase {
    const char* name;
    std::function<Bytes()> input;
    std::vector<Bytes> lines;  // the bytes of each line, in order
};

class FormatLines : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatLines, EndsLinesByTheCounterRule) {
    FakeRun r(ctSysexToText);
    ConvertBytes(r.job, ctSysexToText, Hex("F0 01 F7"));  // an earlier file's output
    ConvertBytes(r.job, ctSysexToText, GetParam().input());
    std::vector<std::string> expected;
    for (const Bytes& line : GetParam().lines) expected.push_back(LineOf(line));
    EXPECT_EQ(Lines(r.job), expected);
}

const Bytes Korg = Hex("F0 42 10 23 33 00 F7");      // Korg parameter change
const Bytes IdReply = Hex("F0 7E 7F 06 01 F7");      // universal identity request
const Bytes BankProgram = Hex("B0 00 10 B0 07 60 C0 22");  // bank select, volume, program change

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Examples, FormatLines,
    ::testing::Values(
        FormatCase{"OneMessage", [] { return Korg; }, {Korg, {}}},
        FormatCase{"TwoMessages", [] { return Concat({Korg, IdReply}); }, {Korg, IdReply, {}}},
        FormatCase{"BytesBetweenMessagesJoinTheNext",
                   [] { return Concat({IdReply, Hex("00 11 F0 43 F7")}); },
                   {IdReply, Hex("00 11 F0 43 F7"), {}}},
        FormatCase{"ChannelMessagesShareTheLine", [] { return Concat({BankProgram, Korg}); },
                   {Concat({BankProgram, Korg}), {}}},
        FormatCase{"NoEmptyLineWithoutFinalEnd", [] { return BankProgram; }, {BankProgram}},
        // 2000 note-ons (90 3C 64), then F0 01 F7: one line of 18009 characters,
        // longer than any buffer a writer would keep for a line.
        FormatCase{"ChannelMessagesMakeOneLongLine",
                   [] { return Concat({Repeat(Hex("90 3C 64"), 2000), Hex("F0 01 F7")}); },
                   {Concat({Repeat(Hex("90 3C 64"), 2000), Hex("F0 01 F7")}), {}}},
        // F0, 00..25, F7: cut after 34 bytes, the rest ends with the F7.
        FormatCase{"FortyByteMessage", [] { return Concat({Hex("F0"), Range(0x00, 0x25), Hex("F7")}); },
                   {Concat({Hex("F0"), Range(0x00, 0x20)}), Concat({Range(0x21, 0x25), Hex("F7")}), {}}},
        FormatCase{"ThirtyFourByteMessage", [] { return Concat({Hex("F0"), Range(0x00, 0x1F), Hex("F7")}); },
                   {Concat({Hex("F0"), Range(0x00, 0x1F), Hex("F7")}), {}}},
        FormatCase{"ThirtyFiveByteMessageLeavesItsF7Alone",
                   [] { return Concat({Hex("F0"), Range(0x00, 0x20), Hex("F7")}); },
                   {Concat({Hex("F0"), Range(0x00, 0x20)}), Hex("F7"), {}}},
        FormatCase{"SeventyZeroBytes", [] { return Bytes(70, 0); }, {Bytes(34, 0), Bytes(34, 0), Bytes(2, 0)}},
        FormatCase{"ThirtyFourZeroBytes", [] { return Bytes(34, 0); }, {Bytes(34, 0), {}}},
        FormatCase{"ThirtyThreeZeroBytes", [] { return Bytes(33, 0); }, {Bytes(33, 0)}},
        // Note on, fifteen key/velocity pairs: 90 and 20 bytes, then 11.
        FormatCase{"NoteOnWithRunningStatus",
                   [] { return Concat({Hex("90"), Repeat(Hex("3C 64"), 15), Hex("F7")}); },
                   {Concat({Hex("90"), Repeat(Hex("3C 64"), 10)}), Concat({Repeat(Hex("3C 64"), 5), Hex("F7")}), {}}},
        FormatCase{"ProgramChangeCountsFourteen", [] { return Concat({Hex("C0"), Bytes(25, 0x05)}); },
                   {Concat({Hex("C0"), Bytes(19, 0x05)}), Bytes(6, 0x05)}},
        // Status bytes keep setting the counter back: the line never ends.
        FormatCase{"RepeatedStatusBytesNeverEndALine", [] { return Bytes(200, 0x80); }, {Bytes(200, 0x80)}},
        FormatCase{"Empty", [] { return Bytes{}; }, {{}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatHexText, WritesEveryByteValueAsTwoUppercaseDigits) {
    FakeRun r(ctSysexToText);
    const Bytes all = Range(0x00, 0xFF);
    ConvertBytes(r.job, ctSysexToText, all);
    std::string joined;
    for (const std::string& line : Lines(r.job)) joined += line;
    EXPECT_EQ(joined, LineOf(all));
    EXPECT_NE(joined.find("0A "), std::string::npos);
}

// ---------------------------------------------------------------- reader

struct ParseCase {
    const char* name;
    std::vector<std::string> lines;
    Bytes bytes;        // parsed before the error, or all of them
    const char* error;  // nullptr: no error
};

class ParseLines : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLines, GivesTheBytesAndTheExactError) {
    const ParseCase& c = GetParam();
    FakeRun r(ctTextToSysex);
    const std::string text = JoinedLines(c.lines);
    r.job.OutLen = 99;  // left by an earlier file
    if (c.error) {
        try {
            ConvertBytes(r.job, ctTextToSysex, text);
            FAIL() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.error);
        }
    } else {
        ConvertBytes(r.job, ctTextToSysex, text);
    }
    ASSERT_EQ(r.job.OutLen, static_cast<std::int64_t>(c.bytes.size()));
    EXPECT_EQ(Bytes(r.job.OutBuf.data(), r.job.OutBuf.data() + r.job.OutLen), c.bytes);
}

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Grammar, ParseLines,
    ::testing::Values(
        ParseCase{"Plain", {"F0 43 10 4C 00 F7"}, Hex("F0 43 10 4C 00 F7"), nullptr},
        ParseCase{"LowerCaseBlanksAndComment", {"   f0 7e 7f 09 01 f7  ; note"}, Hex("F0 7E 7F 09 01 F7"), nullptr},
        ParseCase{"NoSeparators", {"F07E7F0901F7"}, Hex("F0 7E 7F 09 01 F7"), nullptr},
        ParseCase{"SlashComment", {"B0 07 64 / volume"}, Hex("B0 07 64"), nullptr},
        ParseCase{"LeadingBlanksKeepTheCut", {"   B0 07 64 / volume"}, Hex("B0 07 64"), nullptr},
        ParseCase{"DotComment", {"C0 22. program"}, Hex("C0 22"), nullptr},
        ParseCase{"DotEndsTheData", {"F0 41 10 ... F7"}, Hex("F0 41 10"), nullptr},
        ParseCase{"LoneDigitDropped", {"90 3C 4"}, Hex("90 3C"), nullptr},
        ParseCase{"LoneDigitBeforeCommentDropped", {"F0 7 ; note"}, Hex("F0"), nullptr},
        ParseCase{"SingleCharacterLine", {"7"}, {}, nullptr},
        ParseCase{"NothingToRead", {"", "   ", "; note", "/ x", ". y"}, {}, nullptr},
        ParseCase{"EmptyText", {}, {}, nullptr},
        ParseCase{"ControlCharactersAreBlanks", {std::string("F0\t41\x01\x1F" "10\0F7", 12)}, Hex("F0 41 10 F7"),
                  nullptr},
        ParseCase{"LinesJoinIntoOneRun", {"F0 41", "10 F7"}, Hex("F0 41 10 F7"), nullptr},
        ParseCase{"Comma", {"F0,41"}, Hex("F0"), "'0x,4' is not a valid integer value"},
        ParseCase{"BlankInsideAPair", {"F 0"}, {}, "'0xF ' is not a valid integer value"},
        ParseCase{"DigitAndBlankBeforeComment", {"7 ; note"}, {}, "'0x7 ' is not a valid integer value"},
        ParseCase{"LetterPairIsUpperCased", {"f0 zz"}, Hex("F0"), "'0xZZ' is not a valid integer value"},
        ParseCase{"SecondLineStopsAtItsBadPair", {"F0 41", "10 G1 F7", "42"}, Hex("F0 41 10"),
                  "'0xG1' is not a valid integer value"},
        ParseCase{"Sign", {"+1"}, {}, "'0x+1' is not a valid integer value"},
        // Bytes of other encodings are no letters to upper-case.
        ParseCase{"NonAsciiStaysAsItIs", {"\xE4" "a"}, {}, "'0x\xE4" "A' is not a valid integer value"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- round trip

Bytes FormatThenParse(const Bytes& input) {
    FakeRun r(ctSysexToText);
    ConvertBytes(r.job, ctSysexToText, input);
    const Bytes text = OutputOf(r.job);
    ConvertBytes(r.job, ctTextToSysex, text);
    return OutputOf(r.job);
}

TEST(HexTextRoundTrip, RandomBytesOfManySizesReadBackUnchanged) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> status(0, 3);
    for (std::size_t size : {0u, 1u, 2u, 33u, 34u, 35u, 100u, 1000u, 4097u, 65536u}) {
        Bytes input(size);
        // Mostly data bytes with some status bytes and F7s, so that every
        // kind of line end occurs, plus a run of fully random bytes.
        for (std::size_t i = 0; i < size; ++i)
            input[i] = static_cast<std::uint8_t>(status(rng) == 0 ? byte(rng) : byte(rng) & 0x7F);
        EXPECT_EQ(FormatThenParse(input), input) << size << " bytes";
    }
}

class SampleDumps : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleDumps, ReadBackUnchanged) {
    REQUIRE_SAMPLES();
    const Bytes dump = ReadBytes(SampleFile(std::string("syx/") + GetParam()));
    EXPECT_EQ(FormatThenParse(dump), dump);
}

INSTANTIATE_TEST_SUITE_P(Files, SampleDumps,
                         ::testing::Values("RobsColl.syx", "ORIGPROG.SYX", "U220Factory.Syx", "Boss-DS-330-All.syx",
                                           "Waldorf_Blofeld_Blo Factory_2008.syx", "full bank A midiOX K5000r.syx",
                                           "nanoKey.syx"),
                         SampleFileTestName());

// xxd -p -c1 writes one byte per line in lower-case hex: the same digits.
TEST(FormatHexText, DigitsMatchXxdForARealDump) {
    REQUIRE_SAMPLES();
    const std::string path = SampleFile("syx/RobsColl.syx");
    FILE* pipe = ::popen(("xxd -p -c1 '" + path + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string xxd;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) xxd.append(buf, n);
    ASSERT_EQ(::pclose(pipe), 0) << "xxd is missing";

    FakeRun r(ctSysexToText);
    ConvertBytes(r.job, ctSysexToText, ReadBytes(path));
    std::string ours;
    for (std::string_view line : Lines(r.job))
        for (std::size_t i = 0; i + 1 < line.size(); i += 3) (ours += line.substr(i, 2)) += '\n';
    for (char& c : xxd) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ours, xxd);
}

}  // namespace
}  // namespace quorvel::test
