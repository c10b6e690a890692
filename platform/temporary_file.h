// SPDX-License-Identifier: MIT
#pragma once
// The file a writer fills before it takes the target's name. Where the file
// system allows, it has no name until then (O_TMPFILE), so that no signal,
// not even SIGKILL, can leave it behind; elsewhere it has a hidden name,
// removed on the signals that can be caught.
//
// The environment variable QUORVEL_NAMED_TEMP_FILES (any value but empty)
// makes every temporary file a named one, so that tests reach that path on a
// file system that would not need it.

#include <string>
#include <sys/types.h>

namespace quorvel {

class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile() { Discard(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Creates an empty file, open for reading and writing, in folder ("" for
    // the current one, else ending in a separator) with mode less the umask.
    // Returns 0, or the system's error number.
    int Create(const std::string& folder, mode_t mode);
    // Gives the file the name target, which must lie in the folder passed to
    // Create, replacing a file of that name, and closes it. Returns 0, or the
    // system's error number (the file is then discarded).
    int Publish(const std::string& target);
    // Closes the file and removes it; nothing when there is none.
    void Discard();

    int Fd() const { return fd_; }
    // True when the file has a name in its folder while it is written.
    bool Named() const { return !name_.empty(); }

private:
    // Only the systems with unnamed files define these.
    int LinkTo(const std::string& name) const;
    int PublishUnnamed(const std::string& target);

    int fd_ = -1;
    std::string folder_;
    std::string name_;  // the named file's path; empty when unnamed
    int slot_ = -1;     // its entry in the table of files removed on signals
};

}  // namespace quorvel
