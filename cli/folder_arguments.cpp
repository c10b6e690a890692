// SPDX-License-Identifier: MIT
#include "cli/folder_arguments.h"

#include <filesystem>
#include <map>
#include <optional>

#include "cli/stream_command.h"
#include "convert/conversion_types.h"
#include "convert/folder_walk.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

std::string Resolved(const std::string& given, const std::string& inputDir) {
    const fs::path path(given);
    return path.is_relative() ? (fs::path(inputDir) / path).string() : given;
}

}  // namespace

std::optional<std::string> FirstFolderArgument(const std::vector<std::string>& files, const std::string& inputDir) {
    for (const std::string& given : files) {
        if (!IsStandardStream(given) && IsFolderPath(Resolved(given, inputDir))) return given;
    }
    return std::nullopt;
}

ExpandedArguments ExpandFolders(const std::vector<std::string>& files, const std::string& inputDir, bool followLinks,
                                const std::function<bool(std::string_view name)>& accept) {
    ExpandedArguments expanded;
    std::map<std::string, std::size_t> groupOf;
    const auto add = [&](const std::string& relative, std::string file) {
        auto [at, added] = groupOf.try_emplace(relative, expanded.groups.size());
        if (added) expanded.groups.push_back({relative, {}});
        expanded.groups[at->second].files.push_back(std::move(file));
        ++expanded.fileCount;
    };
    for (const std::string& given : files) {
        const std::string full = Resolved(given, inputDir);
        if (IsStandardStream(given) || !IsFolderPath(full)) {
            add({}, given);
            continue;
        }
        const FolderWalk walk = WalkFolder(full, {followLinks, accept});
        for (const WalkedFile& file : walk.files) {
            // Named from the folder as given, so that messages show the
            // names the user typed.
            fs::path name = fs::path(given);
            if (!file.relativeFolder.empty()) name /= file.relativeFolder;
            name /= fs::path(file.path).filename();
            add(file.relativeFolder, name.string());
        }
        expanded.problems.insert(expanded.problems.end(), walk.problems.begin(), walk.problems.end());
        expanded.skippedLinks += walk.skippedLinks;
    }
    return expanded;
}

std::string LinksHint(const ExpandedArguments& expanded) {
    if (expanded.skippedLinks == 0) return {};
    const std::string count = expanded.skippedLinks == 1 ? "1 symlinked folder was"
                                                         : std::to_string(expanded.skippedLinks) + " symlinked folders were";
    return "hint: " + count + " left out; add --follow to walk them";
}

bool HasSourceExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot != std::string_view::npos && SourceFormOfExtension(name.substr(dot)).has_value();
}

std::vector<std::string> AllFiles(const ExpandedArguments& expanded) {
    std::vector<std::string> all;
    for (const FileGroup& group : expanded.groups) all.insert(all.end(), group.files.begin(), group.files.end());
    return all;
}

}  // namespace quorvel
