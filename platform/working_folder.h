// SPDX-License-Identifier: MIT
#pragma once
// The process's current folder as a text of the program's own (UTF-8).

#include <optional>
#include <string>

namespace quorvel {

// The current folder, or nothing with the system's reason (it may have been
// removed while the program runs in it).
std::optional<std::string> WorkingFolder(std::string& reason);

}  // namespace quorvel
