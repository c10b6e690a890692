#include "cli/argument_paths.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace quorvel {

std::optional<std::string> CurrentFolder(std::string& reason) {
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

std::optional<std::string> AbsolutePath(const std::string& path, std::string& reason) {
    if (std::filesystem::path(path).is_absolute()) return path;
    const auto folder = CurrentFolder(reason);
    if (!folder) return std::nullopt;
    return (std::filesystem::path(*folder) / path).string();
}

}  // namespace quorvel
