// SPDX-License-Identifier: MIT
// Hex text with a byte-order mark: UTF-8 as Windows editors save it, and
// UTF-16 in either byte order read as its characters.

#include <gtest/gtest.h>

#include <filesystem>

#include "convert/text_encoding.h"
#include "platform/exceptions.h"
#include "convert/hex_text_reader.h"
#include "tests/support/fake_host.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// Characters as UTF-16 code units, after the byte-order mark of the order.
Bytes Utf16(const std::u16string& text, bool little) {
    Bytes bytes = little ? Bytes{0xFF, 0xFE} : Bytes{0xFE, 0xFF};
    for (const char16_t unit : text) {
        const auto high = static_cast<std::uint8_t>(unit >> 8);
        const auto low = static_cast<std::uint8_t>(unit & 0xFF);
        bytes.push_back(little ? low : high);
        bytes.push_back(little ? high : low);
    }
    return bytes;
}

struct EncodingCase {
    const char* name;
    Bytes text;
    Bytes output;       // of Text to Sysex, when it converts
    std::string error;  // the message, when it does not
};

class EncodedText : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(EncodedText, ConvertsItsCharacters) {
    TempDir dir;
    WriteBytes(dir / "t.txt", GetParam().text);
    FakeRun run(ctTextToSysex);
    run.host.inputFolder = run.host.outputFolder = dir.path().string();
    run.host.dialog.choice = {dir / "t.txt"};
    std::string error;
    try {
        run.job.bOpenFilesClick();
    } catch (const EBadPairError& e) {
        // The characters the pair was decoded to, before any escape.
        error = e.ConverterMessage();
    }
    EXPECT_EQ(error, GetParam().error);
    if (GetParam().error.empty()) {
        EXPECT_EQ(ReadBytes(dir / "t.SYX"), GetParam().output);
    }
}

// A text longer than a piece of input, so that characters are cut between pieces.
std::u16string LongUtf16Text() {
    std::u16string text;
    while (text.size() < 300000) text += u"F0 41 F7\r\n";
    return text + u"F7";
}

Bytes WithOddByte(Bytes bytes) {
    bytes.push_back(0x41);
    return bytes;
}

Bytes LongUtf16Output() {
    Bytes all;
    for (std::size_t i = 0; i < 30000; ++i) all.insert(all.end(), {0xF0, 0x41, 0xF7});
    all.push_back(0xF7);
    return all;
}

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodedText,
    ::testing::Values(
        EncodingCase{"Utf8Mark", Hex("EF BB BF 46 30 20 30 31 20 46 37 0D 0A"), Hex("F0 01 F7"), ""},  // "F0 01 F7"
        EncodingCase{"Utf8MarkAlone", Hex("EF BB BF"), {}, ""},
        EncodingCase{"Utf8MarkNotAtTheStart", Hex("46 30 0A EF BB BF 46 37"), {}, "'0x\xEF\xBB' is not a valid integer value"},
        EncodingCase{"Utf16Little", Utf16(u"F0 01 F7\r\n", true), Hex("F0 01 F7"), ""},
        EncodingCase{"Utf16Big", Utf16(u"f0 7e f7", false), Hex("F0 7E F7"), ""},
        EncodingCase{"Utf16Long", Utf16(LongUtf16Text(), true), LongUtf16Output(), ""},
        // é and the musical symbol G clef (a surrogate pair) are no hex digits.
        EncodingCase{"Utf16NonHex", Utf16(u"F0 \u00E9\u00E9 F7", true), {}, "'0x\xC3\xA9' is not a valid integer value"},
        EncodingCase{"Utf16Surrogates", Utf16(u"F0 \U0001D11E F7", false), {},
                     "'0x\xF0\x9D' is not a valid integer value"},
        // A lone byte after the last unit is no character: in a comment it is harmless.
        EncodingCase{"Utf16OddLength", WithOddByte(Utf16(u"F0 F7 ;", true)), Hex("F0 F7"), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeText, BrokenUnitsBecomeTheReplacementCharacter) {
    const auto text = [](const Bytes& b) { return std::string(b.begin(), b.end()); };
    // A low surrogate alone, a high one before an ordinary unit, an odd byte.
    EXPECT_EQ(DecodeText(text(Hex("FF FE 00 DC 41 00 00 D8 42 00 43"))), "\xEF\xBF\xBD" "A\xEF\xBF\xBD" "B\xEF\xBF\xBD");
    EXPECT_EQ(DecodeText(text(Hex("FE FF 00 41"))), "A");
    EXPECT_EQ(DecodeText(text(Hex("46 30"))), "F0");  // no mark: the bytes
}

}  // namespace
}  // namespace quorvel::test
