#include "cli/argument_paths.h"

#include <filesystem>

#include "platform/working_folder.h"

namespace quorvel {

std::optional<std::string> CurrentFolder(std::string& reason) { return WorkingFolder(reason); }

std::optional<std::string> AbsolutePath(const std::string& path, std::string& reason) {
    if (std::filesystem::path(path).is_absolute()) return path;
    const auto folder = CurrentFolder(reason);
    if (!folder) return std::nullopt;
    return (std::filesystem::path(*folder) / path).string();
}

}  // namespace quorvel
