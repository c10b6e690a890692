// SPDX-License-Identifier: MIT
#pragma once
// The patch names a dump holds, read where the maker's published format
// puts them; a message in a form not listed here gives none. A name is
// never guessed from bytes that look like text.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quorvel {

// The names of each message of a file, in the order of the messages.
// Most forms hold their names inside one message; a Roland D-50 patch lies
// across consecutive data sets, so the file's messages are read together,
// and a name belongs to the message where it starts. Each message is
// F0 ... F7. A 00 byte is a blank, trailing blanks are dropped, and any
// other byte that is no printable ASCII character becomes '?'.
std::vector<std::vector<std::string>> PatchNamesOf(std::span<const std::span<const std::uint8_t>> messages);

}  // namespace quorvel
