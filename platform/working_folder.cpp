// SPDX-License-Identifier: MIT
#include "platform/working_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvel {

std::optional<std::string> WorkingFolder(std::string& reason) {
    std::string folder(256, '\0');
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) {
            reason = std::strerror(errno);
            return std::nullopt;
        }
        folder.resize(folder.size() * 2);
    }
    folder.resize(std::strlen(folder.c_str()));
    return folder;
}

}  // namespace quorvel
