// SPDX-License-Identifier: MIT
#pragma once
// A settings file in the INI form: [Section] lines followed by Key=Value lines.

#include <string>

namespace quorvel {

// Reads and writes single values of one INI file. Nothing is cached: every
// call opens the file, so the object is cheap and hand edits are seen at once.
// Section and key names compare without regard to ASCII letter case; the first
// matching section and, inside it, the first matching key count. Reading never
// fails: a missing or unreadable file (also a device, a pipe or a file over
// 1 MiB) or any content gives the defaults; writing to such a file fails.
class TIniFile {
public:
    // Opens nothing yet; every call reads or writes the file.
    explicit TIniFile(std::string path);

    // The key's value with blanks and tabs trimmed, at most 2047 characters;
    // defaultValue when the key (or file) is missing. An empty value is "".
    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    // Decimal with an optional sign, or hexadecimal after "$" or "0x" (32-bit
    // pattern, so $FFFFFFFF is -1); a missing, empty or other value, or one
    // outside the int range, gives defaultValue.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    // An integer as above: 0 is false, any other number true.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

    // Sets Key=value, creating the file and the section when missing; the key's
    // line is replaced in place and every other line stays as it was. Line
    // breaks in value are dropped so that it cannot start other keys or
    // sections. The file is replaced through a temporary file, so a failure
    // leaves it as it was. Throws EIniFileException("Unable to write to " + path).
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    // WriteString of the number in decimal.
    void WriteInteger(const std::string& section, const std::string& key, int value);

    const std::string& FileName() const { return path_; }

private:
    std::string path_;
};

}  // namespace quorvel
