// SPDX-License-Identifier: MIT
#pragma once
// Runs programs from tests: quorvel-convert and the outside checkers.

#include <string>

namespace quorvel::test {

struct CommandResult {
    int code;         // exit status, -1 when the program did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// Quotes a text for the shell.
std::string ShellQuote(const std::string& text);

// Runs a shell command line in folder, capturing stdout and stderr apart.
CommandResult RunCommand(const std::string& commandLine, const std::string& folder);

// Runs quorvel-convert with arguments (already quoted where needed) in folder.
CommandResult RunCli(const std::string& args, const std::string& folder);

}  // namespace quorvel::test
