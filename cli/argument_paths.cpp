// SPDX-License-Identifier: MIT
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

FolderMade MakeFolderWithParents(const std::string& folder, std::string& reason) {
    namespace fs = std::filesystem;
    const fs::path path = PathFromText(folder);
    std::error_code error;
    if (fs::exists(path, error)) return FolderMade::Existed;
    const bool created = fs::create_directories(path, error);
    // A symlink that leads nowhere stands in the way of the folder, and a
    // write through it finds nothing: said as the system says a missing file.
    if (std::error_code ignored; error && fs::is_symlink(fs::symlink_status(path, ignored)))
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (error) {
        reason = error.message();
        return FolderMade::Failed;
    }
    return created ? FolderMade::Created : FolderMade::Existed;
}

}  // namespace quorvel
