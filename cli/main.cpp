// SPDX-License-Identifier: MIT
// quorvel-convert: the batch run of the window, driven by arguments.

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/program_arguments.h"
#include "cli/standard_streams.h"

int main(int argc, char** argv) {
    // Before anything opens a file, which could otherwise become stderr.
    quorvel::PrepareStandardStreams();
    std::vector<std::string> arguments = quorvel::ProgramArguments(argc, argv);
    std::vector<char*> words;
    for (std::string& argument : arguments) words.push_back(argument.data());
    words.push_back(nullptr);
    return quorvel::RunCommandLine(static_cast<int>(arguments.size()), words.data());
}
