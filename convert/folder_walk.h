// SPDX-License-Identifier: MIT
#pragma once
// The files under folders of the command line or of a drop, each with the
// folder it lies in relative to the one walked, so that outputs can mirror
// the tree. The conversions, the check and the duplicate search all walk
// through here, so they agree on which files a folder holds.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct WalkedFile {
    std::string path;            // the file's full path: the walked folder joined with the rest
    std::string relativeFolder;  // its folder under the walked one, "" at the top, joined by '/'
};

struct FolderWalkOptions {
    // Symlinked folders are walked too; a folder reached twice (a loop, or
    // two links to one folder) is walked once.
    bool followLinks = false;
    // Which file names to take (the name alone, without its folder); none
    // given takes every file.
    std::function<bool(std::string_view name)> accept;
};

struct FolderWalk {
    std::vector<WalkedFile> files;      // ordered by relative folder, then name
    std::vector<std::string> problems;  // folders that could not be read, with the system's reason
    int skippedLinks = 0;               // symlinked folders left out (followLinks false)
};

// Walks folder and every folder under it. A folder that cannot be read is
// named in problems and the walk goes on; nothing throws.
FolderWalk WalkFolder(const std::string& folder, const FolderWalkOptions& options = {});

// True when path names a folder (symlinks followed); false for anything
// else, also when nothing is there.
bool IsFolderPath(const std::string& path);

// An acceptor of names ending in "." + extension, letters of any case.
std::function<bool(std::string_view name)> ExtensionIs(std::string_view extension);

}  // namespace quorvel
