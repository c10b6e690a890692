// SPDX-License-Identifier: MIT
#pragma once
// The texts of the run's messages that more than one front end shows, each
// written once. The window's rules fix their words; the command line
// prefixes and escapes them, and adds the system's reason after them.

#include <string>
#include <string_view>

namespace quorvel {

// An output that could not be written; the path follows on its own line.
inline constexpr std::string_view WriteFailureText = "Failed to Open File to write";
// An input that could not be opened; the path follows.
inline constexpr std::string_view OpenFailureText = "Can't open file to read : ";
// The whole run ended before its first file: the dialog's list was unusable.
inline constexpr std::string_view RunOpenFailureText = "Error opening file to read";

// The stored text of an input that could not be opened, then the system's
// reason on a line of its own (none when the system gave none).
inline std::string OpenFailureMessage(const std::string& path, const std::string& reason) {
    std::string text = std::string(OpenFailureText) + path;
    if (!reason.empty()) text += "\n" + reason;
    return text;
}

// An input that was opened but not read whole, with the system's reason.
inline std::string ReadFailureMessage(const std::string& path, const std::string& reason) {
    return "Cannot read " + path + " (" + reason + ")";
}

}  // namespace quorvel
