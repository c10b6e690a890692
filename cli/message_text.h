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

}  // namespace quorvel
