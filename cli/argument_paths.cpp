#include "cli/argument_paths.h"

#include <filesystem>

#include "platform/working_folder.h"
#include "platform/path_text.h"

namespace quorvel {

std::optional<std::string> CurrentFolder(std::string& reason) { return WorkingFolder(reason); }

std::optional<std::string> AbsolutePath(const std::string& path, std::string& reason) {
    if (PathFromText(path).is_absolute()) return path;
    const auto folder = CurrentFolder(reason);
    if (!folder) return std::nullopt;
    return TextOfPath(PathFromText(*folder) / PathFromText(path));
}

}  // namespace quorvel
