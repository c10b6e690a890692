// SPDX-License-Identifier: MIT
#include "platform/temporary_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "platform/signal_cleanup.h"

namespace quorvel {
namespace {

// Attempts at a fresh hidden name before giving up; a clash needs another
// process of the same id, which only a stale file of a dead one gives.
constexpr int NameAttempts = 100;

bool NamedFilesForced() {
    const char* value = std::getenv("QUORVEL_NAMED_TEMP_FILES");
    return value && *value;
}

// The errors with which a kernel or a file system says it has no unnamed
// files (a kernel without O_TMPFILE takes the flag for O_DIRECTORY).
bool UnnamedRefused(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOSYS; }

std::string HiddenNameIn(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    return folder + ".quorvel-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

}  // namespace

int TemporaryFile::Create(const std::string& folder, mode_t mode) {
    Discard();
    folder_ = folder;
    if (!NamedFilesForced()) {
        fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (fd_ >= 0) return 0;
        if (!UnnamedRefused(errno)) return errno;
    }
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        name_ = HiddenNameIn(folder);
        slot_ = RemoveOnSignal(name_);
        if (slot_ < 0) {
            name_.clear();
            return ENAMETOOLONG;
        }
        fd_ = ::open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0) return 0;
        const int err = errno;
        ForgetOnSignal(slot_);
        slot_ = -1;
        name_.clear();
        if (err != EEXIST) return err;
    }
    return EEXIST;
}

int TemporaryFile::Publish(const std::string& target) {
    int err = 0;
    if (Named()) {
        if (::close(fd_) != 0) err = errno;
        fd_ = -1;
        if (!err && std::rename(name_.c_str(), target.c_str()) != 0) err = errno;
        if (!err) {
            ForgetOnSignal(slot_);
            slot_ = -1;
            name_.clear();
        }
    } else {
        err = PublishUnnamed(target);
        if (::close(fd_) != 0 && !err) err = errno;
        fd_ = -1;
    }
    if (err) Discard();
    return err;
}

int TemporaryFile::PublishUnnamed(const std::string& target) {
    // A new name is linked at once: the file appears whole in one step.
    int err = LinkTo(target);
    if (err != EEXIST) return err;
    // A link cannot replace a file, so the file gets a hidden name first and
    // is renamed over the target; that name is removed on signals until then.
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string hidden = HiddenNameIn(folder_);
        const int slot = RemoveOnSignal(hidden);
        if (slot < 0) return ENAMETOOLONG;
        err = LinkTo(hidden);
        if (!err && std::rename(hidden.c_str(), target.c_str()) != 0) {
            err = errno;
            ::unlink(hidden.c_str());
        }
        ForgetOnSignal(slot);
        if (err != EEXIST) return err;
    }
    return EEXIST;
}

int TemporaryFile::LinkTo(const std::string& name) const {
    // The /proc form works for every user; linking the descriptor itself
    // needs a privilege, but not /proc.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    const int err = errno;
    if (err == ENOENT && ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return err;
}

void TemporaryFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (Named()) ::unlink(name_.c_str());
    ForgetOnSignal(slot_);
    slot_ = -1;
    name_.clear();
}

}  // namespace quorvel
