// SPDX-License-Identifier: MIT
#include "tests/support/run_command.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

#include "tests/support/temp_dir.h"

namespace quorvel::test {

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CommandResult RunCommand(const std::string& commandLine, const std::string& folder) {
    TempDir scratch;
    const std::string errFile = scratch / "stderr";
    const std::string cmd = "cd " + ShellQuote(folder) + " && { " + commandLine + " ; } 2>" + ShellQuote(errFile);
    CommandResult r{};
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return {-1, "", "popen failed"};
    std::array<char, 65536> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadText(errFile);
    return r;
}

CommandResult RunCli(const std::string& args, const std::string& folder) {
    return RunCommand(ShellQuote(std::string(QUORVEL_BIN_DIR) + "/quorvel-convert") + " " + args, folder);
}

}  // namespace quorvel::test
