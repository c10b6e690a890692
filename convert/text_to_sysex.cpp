// Text to Sysex: pairs of hex digits, blanks between pairs optional, a
// comment from the first ";", "/" or "." to the end of the line. A single
// character left at the end of a line is dropped; anything else where a pair
// is expected stops the parse with the text-to-integer conversion's error.

#include "convert/conversion_job.h"
#include "platform/text_functions.h"

namespace quorvel {
namespace {

constexpr std::string_view CommentMarkers = ";/.";
constexpr std::string_view HexPrefix = "0x";

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The value of a pair as "0x" + pair converts. Pairs of two hex digits, all
// but every one in practice, are decoded here; any other pair goes through
// the conversion itself, upper-cased, so that its error is the one raised.
std::uint8_t PairValue(char first, char second) {
    const int high = HexDigitValue(first);
    const int low = HexDigitValue(second);
    if (high >= 0 && low >= 0) return static_cast<std::uint8_t>(high << 4 | low);
    const char pair[2] = {first, second};
    const std::int32_t value = StrToInt(std::string(HexPrefix) + UpperCase(std::string_view(pair, 2)));
    return static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

void ConversionJob::ParseHexText() {
    OutLen = 0;
    for (const std::string& line : TextLines) {
        // Upper-casing changes neither the length nor the comment markers,
        // so it is left to the one place its result shows: an error message.
        std::string_view text = TrimView(line);
        if (const auto cut = text.find_first_of(CommentMarkers); cut != std::string_view::npos)
            text = text.substr(0, cut);

        // Each pair takes two characters, so the line's bytes fit in half its size.
        ReserveOut(static_cast<std::int64_t>(text.size() / 2));
        std::uint8_t* out = OutBuf.data();
        // The view moves along the line: no pair copies the rest of it.
        while (text.size() >= 2) {
            const std::uint8_t value = PairValue(text[0], text[1]);
            out[OutLen++] = value;
            text = TrimView(text.substr(2));
        }
    }
}

}  // namespace quorvel
