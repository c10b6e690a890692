// SPDX-License-Identifier: MIT
#pragma once
// Text helpers over byte strings: trimming, upper-casing and conversions
// between integers and their decimal or hexadecimal text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bytes/byte_io.h"

namespace quorvel {

// The two meanings of "blank" in this program, one rule each. They differ
// on purpose and must stay apart: hex text is trimmed of every control
// character, while a settings value keeps everything but blanks and tabs,
// as the settings format's home system trims it.

// True for the characters trimming removes: codes 0x00 to 0x20.
constexpr bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }
// True for what a settings line is trimmed of: space and tab only.
constexpr bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// The text without blanks (0x00 to 0x20) at either end, as a view into text.
std::string_view TrimView(std::string_view text);
// The text without blanks (0x00 to 0x20) at either end.
std::string Trim(std::string_view text);
// The text without spaces and tabs at either end, as a view into text.
std::string_view TrimSpacesAndTabs(std::string_view text);

// The text with a to z made A to Z. Texts are byte strings of unknown
// encoding, so every other byte is left as it is (the C locale's rule).
std::string UpperCase(std::string_view text);

// Value in uppercase hex digits, at least digits of them (padded with 0).
std::string IntToHex(std::uint64_t value, int digits);

// A 32-bit integer from text: an optional sign, then decimal digits, or hex
// digits after "$" or "0x" (either case). Nothing else may stand before,
// between or after. Hex texts take the full 32 bits (FFFFFFFF is -1);
// decimal ones must lie within the signed range. Nothing for any other text.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// ParseInteger's number; throws EConvertError "'<text>' is not a valid
// integer value" for a text that has none.
std::int32_t StrToInt(std::string_view text);

}  // namespace quorvel
