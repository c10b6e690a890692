// SPDX-License-Identifier: MIT
#pragma once
// FILE arguments with folders among them (-r): each folder stands for the
// files under it whose extension fits, grouped by the folder each output
// goes to, so that a batch run per group writes the mirrored tree and its
// refusals (one output name twice, an output over its input) hold per folder.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct FileGroup {
    std::string relativeFolder;      // under the output folder; "" for the folder itself
    std::vector<std::string> files;  // as the batch run takes them: given names, or paths under a folder
};

struct ExpandedArguments {
    std::vector<FileGroup> groups;      // in the order their first file came
    std::vector<std::string> problems;  // folders that could not be read wholly
    std::int64_t fileCount = 0;
    int skippedLinks = 0;  // symlinked folders left out (no --follow)
};

// Files are kept as given; a folder (relative names from inputDir) becomes
// the files under it that accept takes, named as given with their relative
// folder after it. Folders under a folder land in the same groups, so two
// FILE folders with a subfolder of one name share it.
ExpandedArguments ExpandFolders(const std::vector<std::string>& files, const std::string& inputDir, bool followLinks,
                                const std::function<bool(std::string_view name)>& accept);

// The first FILE that names a folder (relative names from inputDir), or
// nothing.
std::optional<std::string> FirstFolderArgument(const std::vector<std::string>& files, const std::string& inputDir);

// The line that tells of symlinked folders left out, or empty when none
// were; no problem of the run.
std::string LinksHint(const ExpandedArguments& expanded);

// True for a name ending in the extension of a source form (.mid, .syx,
// .txt), letters of any case: what a walk takes when no type narrows it.
bool HasSourceExtension(std::string_view name);

// Every file in the groups, in order.
std::vector<std::string> AllFiles(const ExpandedArguments& expanded);

}  // namespace quorvel
