// SPDX-License-Identifier: MIT
#pragma once
// std::filesystem::path from and to the program's own texts: byte for byte
// on POSIX, UTF-8 on Windows. The plain string forms would go through the
// ANSI code page there one way and UTF-8 the other, so "ü" would not come
// back as it went in.

#include <filesystem>
#include <string>

namespace quorvel {

inline std::filesystem::path PathFromText(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string TextOfPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace quorvel
