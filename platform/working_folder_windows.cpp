// SPDX-License-Identifier: MIT
#include "platform/working_folder.h"

#include <windows.h>

#include "platform/windows_text.h"

namespace quorvel {

std::optional<std::string> WorkingFolder(std::string& reason) {
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(size, L'\0');
    const DWORD n = size ? ::GetCurrentDirectoryW(size, folder.data()) : 0;
    if (n == 0 || n >= size) {
        reason = WindowsReason(::GetLastError());
        return std::nullopt;
    }
    folder.resize(n);
    return Utf8Text(folder);
}

}  // namespace quorvel
