// SPDX-License-Identifier: MIT
#include "cli/message_text.h"

#include <algorithm>

#include "bytes/byte_io.h"
#include "convert/text_encoding.h"

namespace quorvel {
namespace {

constexpr unsigned char FirstPrintable = 0x20;

void AppendEscaped(std::string& out, char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= FirstPrintable) {
        out += c;
        return;
    }
    switch (c) {
        case '\0': out += "\\0"; return;
        case '\t': out += "\\t"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        default: break;
    }
    char digits[2];
    WriteHexByte(byte, digits);
    out += "\\x";
    out.append(digits, 2);
}

}  // namespace

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) AppendEscaped(out, c);
    return out;
}

namespace {

// The lines of a message: names with their control bytes escaped, line
// breaks of the message's own text starting a new line (keepLines) or
// escaped, and every other byte escaped as a control, or, with utf8, as
// a byte that is no part of a UTF-8 character.
std::vector<std::string> SplitMessage(std::string_view text, const std::vector<std::string>& names, bool keepLines,
                                      bool utf8) {
    // The longest name first: a path holds its own file name.
    std::vector<std::string_view> byLength;
    for (const std::string& name : names)
        if (!name.empty()) byLength.emplace_back(name);
    std::sort(byLength.begin(), byLength.end(), [](auto a, auto b) { return a.size() > b.size(); });

    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size();) {
        const auto name = std::find_if(byLength.begin(), byLength.end(),
                                       [&](std::string_view n) { return text.substr(i, n.size()) == n; });
        if (name != byLength.end()) {
            lines.back() += EscapeControls(*name);
            i += name->size();
        } else if (text[i] == '\n' && keepLines) {
            lines.emplace_back();
            ++i;
        } else if (utf8 && static_cast<unsigned char>(text[i]) >= 0x80) {
            const auto length = static_cast<std::size_t>(Utf8CharacterLength(text, i));
            lines.back() += length > 0 ? text.substr(i, length) : EscapeBytesNotUtf8(text.substr(i, 1));
            i += length > 0 ? length : 1;
        } else {
            AppendEscaped(lines.back(), text[i]);
            ++i;
        }
    }
    return lines;
}

}  // namespace

std::vector<std::string> MessageLines(std::string_view text, const std::vector<std::string>& names) {
    return SplitMessage(text, names, true, false);
}

std::vector<std::string> MessageTextLines(std::string_view text, const std::vector<std::string>& names) {
    return SplitMessage(text, names, true, true);
}

std::string MessageTextLine(std::string_view text, const std::vector<std::string>& names) {
    return SplitMessage(text, names, false, true).front();
}

}  // namespace quorvel
