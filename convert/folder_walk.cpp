// SPDX-License-Identifier: MIT
// The walk goes folder by folder with its own stack rather than through
// recursive_directory_iterator: a folder that cannot be read must be named
// and stepped over without ending the walk, and links must be judged before
// they are entered.

#include "convert/folder_walk.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/file_identity.h"
#include "platform/text_functions.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

struct Pending {
    fs::path folder;
    std::string relative;
};

std::string Joined(const std::string& relative, const std::string& name) {
    return relative.empty() ? name : relative + "/" + name;
}

}  // namespace

bool IsFolderPath(const std::string& path) {
    std::error_code error;
    return fs::is_directory(fs::path(path), error);
}

std::function<bool(std::string_view name)> ExtensionIs(std::string_view extension) {
    const std::string wanted = "." + UpperCase(extension);
    return [wanted](std::string_view name) {
        return name.size() > wanted.size() && UpperCase(name.substr(name.size() - wanted.size())) == wanted;
    };
}

FolderWalk WalkFolder(const std::string& folder, const FolderWalkOptions& options) {
    FolderWalk walk;
    std::set<FileIdentity> entered;
    std::vector<Pending> stack{{fs::path(folder), {}}};
    while (!stack.empty()) {
        const Pending current = std::move(stack.back());
        stack.pop_back();
        if (const auto identity = IdentifyFile(current.folder.string())) {
            if (!entered.insert(*identity).second) continue;
        }
        std::error_code error;
        fs::directory_iterator entries(current.folder, error);
        if (error) {
            walk.problems.push_back("Cannot read the folder " + current.folder.string() + " (" + error.message() + ")");
            continue;
        }
        std::vector<Pending> subfolders;
        for (; entries != fs::directory_iterator(); entries.increment(error)) {
            const fs::directory_entry& entry = *entries;
            const std::string name = entry.path().filename().string();
            std::error_code statError;
            if (entry.is_directory(statError)) {
                if (entry.is_symlink(statError) && !options.followLinks) {
                    ++walk.skippedLinks;
                    continue;
                }
                subfolders.push_back({entry.path(), Joined(current.relative, name)});
            } else if (entry.is_regular_file(statError) && (!options.accept || options.accept(name))) {
                walk.files.push_back({entry.path().string(), current.relative});
            }
        }
        if (error)
            walk.problems.push_back("Cannot read all of the folder " + current.folder.string() + " (" +
                                    error.message() + ")");
        // Pushed in reverse so that the stack walks them in name order.
        std::sort(subfolders.begin(), subfolders.end(),
                  [](const Pending& a, const Pending& b) { return a.relative > b.relative; });
        for (Pending& sub : subfolders) stack.push_back(std::move(sub));
    }
    std::sort(walk.files.begin(), walk.files.end(), [](const WalkedFile& a, const WalkedFile& b) {
        return a.relativeFolder != b.relativeFolder ? a.relativeFolder < b.relativeFolder : a.path < b.path;
    });
    return walk;
}

}  // namespace quorvel
