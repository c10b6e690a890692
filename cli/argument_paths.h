// SPDX-License-Identifier: MIT
#pragma once
// Folder and file names of the command line made absolute as text, as given:
// nothing is tidied or resolved, so a name means what the system opens
// ("L/../f" through a symlink L is not "f").

#include <optional>
#include <string>

namespace quorvel {

// The current folder, or nothing with the system's reason (it may have been
// removed while the program runs in it).
std::optional<std::string> CurrentFolder(std::string& reason);

// An absolute path as it is; a relative one after the current folder.
// Nothing, with the reason, when the current folder cannot be found.
std::optional<std::string> AbsolutePath(const std::string& path, std::string& reason);

enum class FolderMade { Existed, Created, Failed };

// Makes the absolute folder with every missing parent, each with the mode
// the umask leaves, as `mkdir -p` does; the reason when one cannot be made.
// A name that is there but no folder is left as it is (Existed), so the
// writes into it report it as they would.
FolderMade MakeFolderWithParents(const std::string& folder, std::string& reason);

}  // namespace quorvel
