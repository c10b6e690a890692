// SPDX-License-Identifier: MIT
#pragma once
// Which file a path names, so that two names of one file are told apart from
// two files (a symlink, a hard link or a second spelling of a path).

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the file at path, symlinks followed; none when no file
// can be found there.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

}  // namespace quorvel
