#include "platform/ini_file.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/exceptions.h"
#include "platform/file_io.h"

namespace quorvel {
namespace {

// Values longer than this are cut, as the profile functions of the file
// format's home system return them through a 2048-byte buffer.
constexpr std::size_t MaxValueLength = 2047;
constexpr char DefaultLineEnd[] = "\r\n";

struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", "\r" or "" for a last line without one
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// The whole file, or false when it cannot be read (a missing file included).
bool LoadFile(const std::string& path, std::string& text) {
    ReadOnlyFile file;
    if (!file.Open(path)) return false;
    text.clear();
    std::uint8_t chunk[16384];
    for (;;) {
        const std::int64_t n = file.Read(chunk, sizeof chunk);
        text.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(n));
        if (n < static_cast<std::int64_t>(sizeof chunk)) break;
    }
    // A short read is the end or an error; only the reason tells them apart.
    return file.Reason().empty();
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
    text = Trim(text);
    if (text.empty() || text.front() != '[') return false;
    text.remove_prefix(1);
    const std::size_t close = text.find(']');
    name = Trim(text.substr(0, close));
    return true;
}

// The key and value of a Key=Value line, or false for any other line.
bool KeyValue(std::string_view text, std::string_view& key, std::string_view& value) {
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty() || trimmed.front() == ';') return false;
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(text.substr(0, eq));
    value = Trim(text.substr(eq + 1));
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

// Decimal with an optional sign, or "$"/"0x" hexadecimal up to 32 bits.
bool ParseInteger(std::string_view s, int& result) {
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    bool hex = false;
    if (!s.empty() && s.front() == '$') {
        hex = true;
        s.remove_prefix(1);
    } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        hex = true;
        s.remove_prefix(2);
    }
    if (s.empty()) return false;
    std::uint64_t value = 0;
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
    for (const char c : s) {
        unsigned digit;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (hex && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else return false;
        value = value * (hex ? 16 : 10) + digit;
        if (value > limit) return false;
    }
    // Hexadecimal is a bit pattern: $FFFFFFFF is -1, as it is where the format comes from.
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (negative) bits = 0u - bits;
    result = static_cast<int>(static_cast<std::int32_t>(bits));
    return true;
}

}  // namespace

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    std::string text;
    if (!LoadFile(path_, text)) return defaultValue;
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
    int value = 0;
    return ParseInteger(ReadString(section, key, ""), value) ? value : defaultValue;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    const EIniFileException failure("Unable to write to " + path_);

    std::string text;
    std::error_code ec;
    const bool exists = std::filesystem::exists(std::filesystem::status(path_, ec));
    // An existing file that cannot be read must not be replaced by one holding a single key.
    if (exists && !LoadFile(path_, text)) throw failure;
    if (!exists && ec && ec != std::errc::no_such_file_or_directory) throw failure;

    std::vector<Line> lines = SplitLines(text);
    std::string lineEnd = DefaultLineEnd;
    for (const Line& line : lines)
        if (!line.end.empty()) {
            lineEnd = line.end;
            break;
        }

    std::string safeValue;
    for (const char c : value)
        if (c != '\r' && c != '\n') safeValue += c;

    // Gives the line before an insertion its line end when it was the file's unended last line.
    auto endLine = [&](std::size_t index) {
        if (lines[index].end.empty()) lines[index].end = lineEnd;
    };

    const std::ptrdiff_t header = FindSection(lines, section);
    if (header < 0) {
        if (!lines.empty()) endLine(lines.size() - 1);
        lines.push_back({"[" + section + "]", lineEnd});
        lines.push_back({key + "=" + safeValue, lineEnd});
    } else if (const std::ptrdiff_t at = FindKey(lines, static_cast<std::size_t>(header), key); at >= 0) {
        Line& line = lines[static_cast<std::size_t>(at)];
        // Keeps the key as the file spells it.
        const std::string_view fileKey = Trim(std::string_view(line.text).substr(0, line.text.find('=')));
        line.text = std::string(fileKey) + "=" + safeValue;
    } else {
        // After the section's last non-blank line, so blank lines before the next section stay there.
        std::size_t after = static_cast<std::size_t>(header);
        const std::size_t end = SectionEnd(lines, after);
        for (std::size_t i = after + 1; i < end; ++i)
            if (!Trim(lines[i].text).empty()) after = i;
        endLine(after);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after) + 1, Line{key + "=" + safeValue, lineEnd});
    }

    std::string out;
    for (const Line& line : lines) out += line.text + line.end;
    AtomicFileWriter writer(path_);
    if (!writer.Open() || !writer.Write(out.data(), out.size()) || !writer.Commit()) throw failure;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

}  // namespace quorvel
