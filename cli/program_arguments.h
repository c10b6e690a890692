// SPDX-License-Identifier: MIT
#pragma once
// The command line's words as the program's own texts (UTF-8).

#include <string>
#include <vector>

namespace quorvel {

// argv[0] first. On Windows the words come from the system's UTF-16 command
// line, since argv holds them in the ANSI code page, where a name such as
// "ü.syx" may not survive.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace quorvel
