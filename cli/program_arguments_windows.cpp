// SPDX-License-Identifier: MIT
#include "cli/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/windows_text.h"

namespace quorvel {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!words) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(Utf8Text(words[i]));
    ::LocalFree(words);
    return arguments;
}

}  // namespace quorvel
