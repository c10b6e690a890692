// SPDX-License-Identifier: MIT
#include "platform/file_identity.h"

#include <windows.h>

#include "platform/windows_text.h"

namespace quorvel {

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    // No access asked for: a file that another program holds open alone
    // can still be told apart. The backup flag lets a folder be opened too.
    const HANDLE file = ::CreateFileW(SystemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    if (!known) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace quorvel
