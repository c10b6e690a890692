// SPDX-License-Identifier: MIT
#include "cli/program_arguments.h"

namespace quorvel {

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace quorvel
