// SPDX-License-Identifier: MIT
#include "fuzz/hex_grammar.h"

namespace quorvel::fuzz {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Lines end at CR LF, LF or CR; a last line without an end counts.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

HexReading ReadHexText(std::string_view text) {
    HexReading reading;
    for (std::string_view raw : Lines(text)) {
        std::string work(Trim(raw));
        for (char& c : work)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        for (char marker : {';', '/', '.'}) {
            const auto cut = work.find(marker);
            if (cut != std::string::npos) work.resize(cut);
        }
        std::string_view rest = work;
        while (rest.size() >= 2) {
            const int high = HexValue(rest[0]);
            const int low = HexValue(rest[1]);
            if (high < 0 || low < 0) {
                reading.error = "'0x" + std::string(rest.substr(0, 2)) + "' is not a valid integer value";
                return reading;
            }
            reading.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
            rest = Trim(rest.substr(2));
        }
    }
    return reading;
}

}  // namespace quorvel::fuzz
