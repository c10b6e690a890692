#include "cli/message_text.h"

#include <algorithm>

#include "bytes/byte_io.h"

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

std::vector<std::string> MessageLines(std::string_view text, const std::vector<std::string>& names) {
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
        } else if (text[i] == '\n') {
            lines.emplace_back();
            ++i;
        } else {
            AppendEscaped(lines.back(), text[i]);
            ++i;
        }
    }
    return lines;
}

}  // namespace quorvel
