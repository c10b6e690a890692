// SPDX-License-Identifier: MIT
#pragma once
// Messages as they go to a terminal: control characters escaped, so that no
// file name or file content can start a line of its own or drive the terminal.

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// What starts every line the command line writes on stderr.
inline constexpr std::string_view MessagePrefix = "quorvel-convert: ";

// The text with every byte below 20 (hex) written as an escape: \0, \t, \n,
// \r, or \xHH with uppercase digits. Other bytes stay as they are.
std::string EscapeControls(std::string_view text);

// The lines of a message, each escaped. A line break starts a new line only
// where it is part of the message's own text: inside one of the names (file
// paths the message may quote) it is escaped like any other control byte.
std::vector<std::string> MessageLines(std::string_view text, const std::vector<std::string>& names);

// The same lines, and outside the names every byte of 80 and above that is
// no part of a UTF-8 character escaped as \xHH too (a pair of a file's
// bytes quoted in a message); names keep their bytes.
std::vector<std::string> MessageTextLines(std::string_view text, const std::vector<std::string>& names);
// A message that has no lines of its own, on one line: every line break
// escaped, and bytes as MessageTextLines escapes them.
std::string MessageTextLine(std::string_view text, const std::vector<std::string>& names);

}  // namespace quorvel
