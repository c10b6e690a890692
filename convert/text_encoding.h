// SPDX-License-Identifier: MIT
#pragma once
// The characters of a hex text file as bytes: a UTF-8 byte-order mark at the
// start is no part of the text, and a text that starts with a UTF-16
// byte-order mark (either byte order, as Windows editors write "Unicode") is
// read as its characters, each in UTF-8. Any other file is its bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/byte_buffer.h"

namespace quorvel {

class TextDecoder {
public:
    // Turns the next count bytes of the file, at text, into characters in
    // place and returns how many bytes they take there now; text must have
    // room for MaxDecodedSize(count). The first call sees the file's start
    // (at least its first three bytes, unless the file is shorter). A UTF-16
    // unit or pair cut by the end of a piece waits for the next one; atEnd
    // says no more follows, and what is left of a cut character becomes U+FFFD.
    std::int64_t Decode(std::uint8_t* text, std::int64_t count, bool atEnd);
    // The room count bytes of the file may need once decoded.
    static std::int64_t MaxDecodedSize(std::int64_t count) { return count + count / 2 + Slack; }

private:
    enum class Form { Unknown, Bytes, Utf16Little, Utf16Big };
    std::int64_t DecodeUtf16(std::uint8_t* text, std::int64_t count, bool atEnd);

    static constexpr int Carried = 4;  // at most a cut surrogate pair waits
    // Three bytes of a unit for each two, and the carried bytes' own.
    static constexpr std::int64_t Slack = 2 * Carried;
    Form form_ = Form::Unknown;
    ByteBuffer units_;                 // the UTF-16 bytes being decoded
    std::uint8_t carry_[Carried] = {};
    int carried_ = 0;
};

// A whole file's bytes as the decoder gives them.
std::string DecodeText(std::string_view bytes);

// How many bytes the UTF-8 character starting at text[at] takes: 1 for a
// byte below 80, 2 to 4 for a well-formed sequence (no overlong form, no
// surrogate, nothing past U+10FFFF), 0 when the byte starts none.
std::int64_t Utf8CharacterLength(std::string_view text, std::size_t at);

// The text with every byte of 80 and above that is no part of a UTF-8
// character written as \xHH (uppercase digits); the rest as it is. A
// message quoting a file's bytes then shows them on any terminal or box.
std::string EscapeBytesNotUtf8(std::string_view text);

}  // namespace quorvel
