#pragma once
// Stand-in for the settings-file class until the platform layer has one.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/exceptions.h"

namespace quorvel {

class TIniFile {
public:
    explicit TIniFile(std::string path) : path_(std::move(path)) {}

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const {
        std::vector<std::string> lines = Lines();
        const int at = Find(lines, section, key);
        if (at < 0) return def;
        const std::string& line = lines[static_cast<std::size_t>(at)];
        return Trim(line.substr(line.find('=') + 1));
    }
    int ReadInteger(const std::string& section, const std::string& key, int def) const {
        const std::string text = ReadString(section, key, "");
        try {
            std::size_t used = 0;
            int base = 10;
            std::string digits = text;
            if (!digits.empty() && digits[0] == '$') { digits = digits.substr(1); base = 16; }
            else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) { digits = digits.substr(2); base = 16; }
            const int value = std::stoi(digits, &used, base);
            return used == digits.size() ? value : def;
        } catch (const std::exception&) {
            return def;
        }
    }
    bool ReadBool(const std::string& section, const std::string& key, bool def) const {
        return ReadInteger(section, key, def ? 1 : 0) != 0;
    }
    void WriteInteger(const std::string& section, const std::string& key, int value) {
        WriteString(section, key, std::to_string(value));
    }
    void WriteString(const std::string& section, const std::string& key, const std::string& value) {
        std::vector<std::string> lines = Lines();
        const int at = Find(lines, section, key);
        if (at >= 0) {
            lines[static_cast<std::size_t>(at)] = key + "=" + value;
        } else {
            int s = FindSection(lines, section);
            if (s < 0) {
                lines.push_back("[" + section + "]");
                s = static_cast<int>(lines.size()) - 1;
            }
            std::size_t end = static_cast<std::size_t>(s) + 1;
            while (end < lines.size() && !IsSection(lines[end])) ++end;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), key + "=" + value);
        }
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        for (const std::string& l : lines) out << l << "\r\n";
        if (!out) throw EIniFileException("Unable to write to " + path_);
    }

private:
    static std::string Trim(const std::string& s) {
        const auto b = s.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) return {};
        return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
    }
    static std::string Lower(std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    }
    static bool IsSection(const std::string& line) { return !Trim(line).empty() && Trim(line)[0] == '['; }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::ifstream in(path_, std::ios::binary);
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(l);
        }
        return lines;
    }
    static int FindSection(const std::vector<std::string>& lines, const std::string& section) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (Lower(Trim(lines[i])) == "[" + Lower(section) + "]") return static_cast<int>(i);
        return -1;
    }
    static int Find(const std::vector<std::string>& lines, const std::string& section, const std::string& key) {
        const int s = FindSection(lines, section);
        if (s < 0) return -1;
        for (std::size_t i = static_cast<std::size_t>(s) + 1; i < lines.size() && !IsSection(lines[i]); ++i) {
            const auto eq = lines[i].find('=');
            if (eq != std::string::npos && Lower(Trim(lines[i].substr(0, eq))) == Lower(key)) return static_cast<int>(i);
        }
        return -1;
    }

    std::string path_;
};

}  // namespace quorvel
