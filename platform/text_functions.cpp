// SPDX-License-Identifier: MIT
#include "platform/text_functions.h"

#include "platform/exceptions.h"

namespace quorvel {
namespace {

// The largest magnitudes a 32-bit integer text may have.
constexpr std::uint64_t HexLimit = 0xFFFFFFFFull;
constexpr std::uint64_t PositiveLimit = 0x7FFFFFFFull;
constexpr std::uint64_t NegativeLimit = 0x80000000ull;

}  // namespace

std::string_view TrimView(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string_view TrimSpacesAndTabs(std::string_view text) {
    while (!text.empty() && IsSpaceOrTab(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpaceOrTab(text.back())) text.remove_suffix(1);
    return text;
}

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::string IntToHex(std::uint64_t value, int digits) {
    char buffer[16];
    int count = 0;
    do {
        buffer[count++] = HexDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    std::string text;
    if (digits > count) text.assign(static_cast<std::size_t>(digits - count), '0');
    while (count > 0) text += buffer[--count];
    return text;
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';

    bool hex = false;
    if (pos < text.size() && text[pos] == '$') {
        hex = true;
        pos += 1;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        hex = true;
        pos += 2;
    }
    if (pos >= text.size()) return std::nullopt;

    // Accumulated beyond 32 bits so that an overflow is seen, not wrapped.
    std::uint64_t magnitude = 0;
    const std::uint64_t limit = hex ? HexLimit : (negative ? NegativeLimit : PositiveLimit);
    for (; pos < text.size(); ++pos) {
        const int digit = hex ? HexDigitValue(text[pos]) : (text[pos] >= '0' && text[pos] <= '9' ? text[pos] - '0' : -1);
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (magnitude > limit) return std::nullopt;
    }
    // Hex is a bit pattern, so $FFFFFFFF is -1, as where the forms come from.
    const auto bits = static_cast<std::uint32_t>(negative ? 0 - magnitude : magnitude);
    return static_cast<std::int32_t>(bits);
}

std::int32_t StrToInt(std::string_view text) {
    if (const std::optional<std::int32_t> value = ParseInteger(text)) return *value;
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace quorvel
