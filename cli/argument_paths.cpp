#include "cli/argument_paths.h"

#include <sys/stat.h>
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

FolderMade MakeFolderWithParents(const std::string& folder, std::string& reason) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0) return FolderMade::Existed;
    // Each prefix that ends before a slash, then the whole name: the text is
    // not tidied, so "a/../b" makes a, then b beside it, as the system reads it.
    bool created = false;
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string prefix = folder.substr(0, end);
        if (::mkdir(prefix.c_str(), 0777) == 0) {
            created = true;
        } else if (errno != EEXIST) {
            reason = std::strerror(errno);
            return FolderMade::Failed;
        }
        if (end == std::string::npos) break;
    }
    // A symlink that leads nowhere is there for mkdir and missing for a write.
    if (::stat(folder.c_str(), &status) != 0) {
        reason = std::strerror(errno);
        return FolderMade::Failed;
    }
    return created ? FolderMade::Created : FolderMade::Existed;
}

}  // namespace quorvel
