#pragma once
// Text helpers over byte strings: trimming, upper-casing and conversions
// between integers and their decimal or hexadecimal text.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

// True for the characters trimming removes: codes 0x00 to 0x20.
constexpr bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// The text without blanks (0x00 to 0x20) at either end, as a view into text.
std::string_view TrimView(std::string_view text);
// The text without blanks (0x00 to 0x20) at either end.
std::string Trim(std::string_view text);

// The text with a to z made A to Z. Texts are byte strings of unknown
// encoding, so every other byte is left as it is (the C locale's rule).
std::string UpperCase(std::string_view text);

// Value in uppercase hex digits, at least digits of them (padded with 0).
std::string IntToHex(std::uint64_t value, int digits);

// A 32-bit integer from text: an optional sign, then decimal digits, or hex
// digits after "$" or "0x" (either case). Nothing else may stand before,
// between or after. Hex texts take the full 32 bits (FFFFFFFF is -1);
// decimal ones must lie within the signed range. Throws EConvertError
// "'<text>' is not a valid integer value" for any other text.
std::int32_t StrToInt(std::string_view text);

}  // namespace quorvel
