// SPDX-License-Identifier: MIT
#include "platform/ini_file.h"

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/exceptions.h"
#include "platform/file_io.h"
#include "platform/text_functions.h"

namespace quorvel {
namespace {

// Values longer than this are cut, as the profile functions of the file
// format's home system return them through a 2048-byte buffer.
constexpr std::size_t MaxValueLength = 2047;
constexpr char DefaultLineEnd[] = "\r\n";
// Four folders and two numbers take a few kilobytes; a larger file is no
// settings file of this program, and one that never ends must not hang the
// start.
constexpr std::int64_t MaxSettingsFileSize = std::int64_t{1} << 20;

struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", "\r" or "" for a last line without one
};

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t cut = text.find_first_of("\r\n", start);
        if (cut == std::string::npos) {
            lines.push_back({text.substr(start), ""});
            break;
        }
        const std::size_t endLength = (text[cut] == '\r' && cut + 1 < text.size() && text[cut + 1] == '\n') ? 2 : 1;
        lines.push_back({text.substr(start, cut - start), text.substr(cut, endLength)});
        start = cut + endLength;
    }
    return lines;
}

// The name of a [Section] line, or false for any other line.
bool SectionName(std::string_view text, std::string_view& name) {
    text = TrimSpacesAndTabs(text);
    if (text.empty() || text.front() != '[') return false;
    text.remove_prefix(1);
    const std::size_t close = text.find(']');
    name = TrimSpacesAndTabs(text.substr(0, close));
    return true;
}

// The key and value of a Key=Value line, or false for any other line.
bool KeyValue(std::string_view text, std::string_view& key, std::string_view& value) {
    const std::string_view trimmed = TrimSpacesAndTabs(text);
    if (trimmed.empty() || trimmed.front() == ';') return false;
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return false;
    key = TrimSpacesAndTabs(text.substr(0, eq));
    value = TrimSpacesAndTabs(text.substr(eq + 1));
    return true;
}

// Index of the first line of the first section named section, or -1.
std::ptrdiff_t FindSection(const std::vector<Line>& lines, const std::string& section) {
    std::string_view name;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (SectionName(lines[i].text, name) && SameName(name, section)) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// Index one past the last line belonging to the section that starts at header.
std::size_t SectionEnd(const std::vector<Line>& lines, std::size_t header) {
    std::string_view name;
    std::size_t i = header + 1;
    while (i < lines.size() && !SectionName(lines[i].text, name)) ++i;
    return i;
}

// Index of the key's line inside the section starting at header, or -1.
std::ptrdiff_t FindKey(const std::vector<Line>& lines, std::size_t header, const std::string& key) {
    std::string_view name, value;
    const std::size_t end = SectionEnd(lines, header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (KeyValue(lines[i].text, name, value) && SameName(name, key)) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// Sets key=value in the section, adding the key or the section where
// missing; new lines take the file's first line end.
void SetKeyLine(std::vector<Line>& lines, const std::string& section, const std::string& key,
                const std::string& value) {
    std::string lineEnd = DefaultLineEnd;
    for (const Line& line : lines)
        if (!line.end.empty()) {
            lineEnd = line.end;
            break;
        }

    // Gives the line before an insertion its line end when it was the file's unended last line.
    auto endLine = [&](std::size_t index) {
        if (lines[index].end.empty()) lines[index].end = lineEnd;
    };

    const std::ptrdiff_t header = FindSection(lines, section);
    if (header < 0) {
        if (!lines.empty()) endLine(lines.size() - 1);
        lines.push_back({"[" + section + "]", lineEnd});
        lines.push_back({key + "=" + value, lineEnd});
    } else if (const std::ptrdiff_t at = FindKey(lines, static_cast<std::size_t>(header), key); at >= 0) {
        Line& line = lines[static_cast<std::size_t>(at)];
        // Keeps the key as the file spells it.
        const std::string_view fileKey = TrimSpacesAndTabs(std::string_view(line.text).substr(0, line.text.find('=')));
        line.text = std::string(fileKey) + "=" + value;
    } else {
        // After the section's last non-blank line, so blank lines before the next section stay there.
        std::size_t after = static_cast<std::size_t>(header);
        const std::size_t end = SectionEnd(lines, after);
        for (std::size_t i = after + 1; i < end; ++i)
            if (!TrimSpacesAndTabs(lines[i].text).empty()) after = i;
        endLine(after);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after) + 1, Line{key + "=" + value, lineEnd});
    }
}

}  // namespace

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    std::string text;
    std::string reason;  // reading never fails: any fault gives the default
    if (!ReadWholeFile(path_, text, reason, MaxSettingsFileSize)) return defaultValue;
    const std::vector<Line> lines = SplitLines(text);
    const std::ptrdiff_t header = FindSection(lines, section);
    if (header < 0) return defaultValue;
    const std::ptrdiff_t at = FindKey(lines, static_cast<std::size_t>(header), key);
    if (at < 0) return defaultValue;
    std::string_view name, value;
    KeyValue(lines[static_cast<std::size_t>(at)].text, name, value);
    return std::string(value.substr(0, MaxValueLength));
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const {
    return ParseInteger(ReadString(section, key, "")).value_or(defaultValue);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    const EIniFileException failure("Unable to write to " + path_);

    std::string text;
    std::string reason;
    std::error_code ec;
    const bool exists = std::filesystem::exists(std::filesystem::status(path_, ec));
    // An existing file that cannot be read must not be replaced by one holding a single key.
    if (exists && !ReadWholeFile(path_, text, reason, MaxSettingsFileSize)) throw failure;
    if (!exists && ec && ec != std::errc::no_such_file_or_directory) throw failure;

    std::vector<Line> lines = SplitLines(text);
    std::string safeValue;
    for (const char c : value)
        if (c != '\r' && c != '\n') safeValue += c;
    SetKeyLine(lines, section, key, safeValue);

    std::string out;
    for (const Line& line : lines) out += line.text + line.end;
    AtomicFileWriter writer(path_);
    if (!writer.Open() || !writer.Write(out.data(), out.size()) || !writer.Commit()) throw failure;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

}  // namespace quorvel
