// SPDX-License-Identifier: MIT
#pragma once
// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes; and small file helpers for tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::test {

using Bytes = std::vector<std::uint8_t>;

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void WriteBytes(const std::string& path, const Bytes& bytes);
Bytes ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);
// Bytes from text of hex pairs separated by blanks: "F0 43 F7".
Bytes Hex(const std::string& text);
// Bytes as uppercase hex pairs separated by blanks: "F0 43 F7".
std::string HexLine(const Bytes& bytes);

}  // namespace quorvel::test
