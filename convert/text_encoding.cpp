// SPDX-License-Identifier: MIT
#include "convert/text_encoding.h"

#include <cstring>

#include "bytes/byte_io.h"

namespace quorvel {
namespace {

constexpr std::uint8_t Utf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr std::uint8_t Utf16LittleMark[] = {0xFF, 0xFE};
constexpr std::uint8_t Utf16BigMark[] = {0xFE, 0xFF};
constexpr std::uint32_t ReplacementCharacter = 0xFFFD;
constexpr std::uint32_t HighSurrogateFirst = 0xD800;
constexpr std::uint32_t LowSurrogateFirst = 0xDC00;
constexpr std::uint32_t SurrogateEnd = 0xE000;

template <std::int64_t N>
bool StartsWith(const std::uint8_t* text, std::int64_t count, const std::uint8_t (&mark)[N]) {
    return count >= N && std::memcmp(text, mark, N) == 0;
}

std::uint8_t* PutUtf8(std::uint8_t* out, std::uint32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<std::uint8_t>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<std::uint8_t>(0xC0 | c >> 6);
        *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<std::uint8_t>(0xE0 | c >> 12);
        *out++ = static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F));
        *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<std::uint8_t>(0xF0 | c >> 18);
        *out++ = static_cast<std::uint8_t>(0x80 | (c >> 12 & 0x3F));
        *out++ = static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F));
        *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

std::int64_t TextDecoder::Decode(std::uint8_t* text, std::int64_t count, bool atEnd) {
    if (form_ == Form::Unknown) {
        form_ = Form::Bytes;
        std::int64_t mark = 0;
        if (StartsWith(text, count, Utf8Mark)) {
            mark = sizeof Utf8Mark;
        } else if (StartsWith(text, count, Utf16LittleMark)) {
            form_ = Form::Utf16Little;
            mark = sizeof Utf16LittleMark;
        } else if (StartsWith(text, count, Utf16BigMark)) {
            form_ = Form::Utf16Big;
            mark = sizeof Utf16BigMark;
        }
        count -= mark;
        MoveBytes(text, text + mark, count);
    }
    return form_ == Form::Bytes ? count : DecodeUtf16(text, count, atEnd);
}

std::int64_t TextDecoder::DecodeUtf16(std::uint8_t* text, std::int64_t count, bool atEnd) {
    const std::int64_t total = carried_ + count;
    if (total == 0) return 0;  // a mark and nothing after it
    if (units_.size() < total) units_.Allocate(total);
    CopyBytes(units_.data(), carry_, carried_);
    CopyBytes(units_.data() + carried_, text, count);
    const std::uint8_t* in = units_.data();
    const bool little = form_ == Form::Utf16Little;
    auto unitAt = [&](std::int64_t i) -> std::uint32_t {
        return little ? in[i] | in[i + 1] << 8 : in[i] << 8 | in[i + 1];
    };

    std::uint8_t* out = text;
    std::int64_t i = 0;
    while (total - i >= 2) {
        const std::uint32_t unit = unitAt(i);
        if (unit >= HighSurrogateFirst && unit < LowSurrogateFirst) {
            if (total - i < 4 && !atEnd) break;  // its other half is still to come
            const std::uint32_t low = total - i >= 4 ? unitAt(i + 2) : 0;
            if (low >= LowSurrogateFirst && low < SurrogateEnd) {
                out = PutUtf8(out, 0x10000 + ((unit - HighSurrogateFirst) << 10) + (low - LowSurrogateFirst));
                i += 4;
                continue;
            }
            out = PutUtf8(out, ReplacementCharacter);
        } else if (unit >= LowSurrogateFirst && unit < SurrogateEnd) {
            out = PutUtf8(out, ReplacementCharacter);
        } else {
            out = PutUtf8(out, unit);
        }
        i += 2;
    }
    carried_ = static_cast<int>(total - i);
    if (atEnd && carried_ > 0) {
        out = PutUtf8(out, ReplacementCharacter);
        carried_ = 0;
    }
    CopyBytes(carry_, in + i, carried_);
    return out - text;
}

std::string DecodeText(std::string_view bytes) {
    const std::int64_t count = LengthOf(bytes);
    std::string text(ByteCount(TextDecoder::MaxDecodedSize(count)), '\0');
    CopyBytes(text.data(), bytes.data(), count);
    TextDecoder decoder;
    text.resize(ByteCount(decoder.Decode(reinterpret_cast<std::uint8_t*>(text.data()), count, true)));
    return text;
}

std::int64_t Utf8CharacterLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) return 1;
    std::int64_t length = 0;
    // The second byte's range carries the rules against overlong forms,
    // surrogates and values past U+10FFFF.
    std::uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - at < static_cast<std::size_t>(length)) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::int64_t k = 2; k < length; ++k) {
        const std::uint8_t next = byte(at + static_cast<std::size_t>(k));
        if (next < 0x80 || next > 0xBF) return 0;
    }
    return length;
}

std::string EscapeBytesNotUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::int64_t length = Utf8CharacterLength(text, i);
        if (length > 0) {
            out.append(text.substr(i, static_cast<std::size_t>(length)));
            i += static_cast<std::size_t>(length);
            continue;
        }
        char digits[2];
        WriteHexByte(static_cast<std::uint8_t>(text[i]), digits);
        out += "\\x";
        out.append(digits, 2);
        ++i;
    }
    return out;
}

}  // namespace quorvel
