// SPDX-License-Identifier: MIT
#include "platform/file_io.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <thread>
#include <vector>

#include "platform/paths.h"

namespace quorvel {
namespace {

// Writes go to the system in pieces of this size. On Linux one write of many
// megabytes costs up to ten times as much per byte as the same bytes in
// pieces of a few hundred kilobytes.
constexpr std::size_t WritePiece = std::size_t{256} << 10;

// A replacement's bytes are sent to the disk in pieces of this size while
// the rest is still being made, so that the flush before the rename finds
// little left to write. Each piece is waited for once the next one has
// gone, which keeps the unwritten part of the file to two pieces.
constexpr std::int64_t WritebackPiece = std::int64_t{8} << 20;

// Reads at least this large are split between two processors.
constexpr std::int64_t SplitReadMinimum = std::int64_t{16} << 20;

std::string SystemReason(int err) { return std::strerror(err); }

// Symlinks followed at most, as the kernel does when it opens a path.
constexpr int MaxLinkHops = 40;

// FollowLinks' answer for a symlink whose end is missing.
constexpr int DanglingLink = -1;

// A file written in place first goes to the temporary folder, readable by
// the writer alone; so does a replacement until it has the old file's mode.
constexpr mode_t OwnerOnly = 0600;
// A new file: the umask takes from this what the user wants kept private.
constexpr mode_t NewFileMode = 0666;

// The folder part of a path, with its trailing separator, or "" for a bare name.
std::string FolderOf(const std::string& path) {
    const auto cut = path.find_last_of(PathSeparator);
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The system's temporary folder, with its trailing separator.
std::string TemporaryFolder() {
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir && *dir ? dir : P_tmpdir;
    if (folder.back() != PathSeparator) folder += PathSeparator;
    return folder;
}

// Follows the symlinks that path ends in, as opening it would, into *file,
// so that what they lead to is replaced and the links stay. 0, DanglingLink,
// or the system's error number.
int FollowLinks(const std::string& path, std::string* file) {
    *file = path;
    for (int hops = 0; hops <= MaxLinkHops; ++hops) {
        struct stat st {};
        // Any other fault of the path shows when the file is created.
        if (::lstat(file->c_str(), &st) != 0) return hops > 0 && errno == ENOENT ? DanglingLink : 0;
        if (!S_ISLNK(st.st_mode)) return 0;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(file->c_str(), link.data(), link.size());
        if (n < 0) return errno;
        if (n == 0 || static_cast<std::size_t>(n) == link.size()) return ENAMETOOLONG;
        link.resize(static_cast<std::size_t>(n));
        *file = link.front() == PathSeparator ? link : FolderOf(*file) + link;
    }
    return ELOOP;
}

// Gives a replacement the old file's owner, group and mode, as far as the
// writer may. It was made private to the writer, so whatever is refused
// leaves it no more open than before.
void TakeOwnerAndMode(int fd, const struct stat& old) {
    mode_t mode = old.st_mode & 07777;
    // Only root may give a file away; the owner may still give it a group
    // that he belongs to. Under another group the group's rights would go to
    // people the owner never gave them, so they go.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
        mode &= ~static_cast<mode_t>(S_IRWXG | S_ISGID);
    // After fchown, which clears the set-id bits.
    if (::fchmod(fd, mode) != 0) {
        // A file system without modes (FAT) refuses; the file stays private.
    }
}

// Writes every byte, in pieces, at offset or at the current position for a
// negative offset. 0, or the system's error number.
int WriteAll(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t offset) {
    while (count > 0) {
        const std::size_t piece = count < WritePiece ? count : WritePiece;
        const ssize_t n = offset < 0 ? ::write(fd, bytes, piece) : ::pwrite(fd, bytes, piece, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        if (offset >= 0) offset += n;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

bool ReadOnlyFile::Open(const std::string& path) {
    Close();
    // Without O_NONBLOCK, opening a named pipe that no program writes to
    // would wait for ever; the flag is dropped again once the file is known.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        reason_ = SystemReason(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        reason_ = SystemReason(EISDIR);
        Close();
        return false;
    }
    // A pipe has no size, so reading it "whole" would give an empty file
    // and lose its data without a word.
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
        reason_ = "Is a pipe, not a file";
        Close();
        return false;
    }
    // A terminal would wait for typing, and /dev/zero never ends nor
    // /dev/null begins: neither is a file to convert.
    if (S_ISCHR(st.st_mode)) {
        reason_ = "Is a character device, not a file";
        Close();
        return false;
    }
    // Files of /proc report no size and cannot seek to their end; read
    // "whole" they would come out empty.
    if (::lseek(fd_, 0, SEEK_END) < 0 || ::lseek(fd_, 0, SEEK_SET) < 0) {
        reason_ = SystemReason(errno);
        Close();
        return false;
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    return true;
}

void ReadOnlyFile::OpenStandardInput() {
    Close();
    fd_ = STDIN_FILENO;
    streamed_ = true;
    reason_.clear();
}

std::int64_t ReadOnlyFile::SizeHint() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    return at >= 0 && at < st.st_size ? st.st_size - at : 0;
}

std::int64_t ReadOnlyFile::Size() {
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0 || ::lseek(fd_, 0, SEEK_SET) < 0) {
        reason_ = SystemReason(errno);
        return -1;
    }
    size_ = end;
    return end;
}

std::int64_t ReadOnlyFile::Read(std::uint8_t* buffer, std::int64_t count) {
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) return ReadAt(buffer, count, -1, &reason_);
    std::int64_t done = -1;
    if (count >= SplitReadMinimum && std::thread::hardware_concurrency() >= 2) {
        // Fresh memory costs as much to fault in as the copy into it, so a
        // large read goes faster in two halves on two processors.
        const std::int64_t half = count / 2;
        std::int64_t second = 0;
        std::string secondReason;
        try {
            std::thread helper([&] { second = ReadAt(buffer + half, count - half, at + half, &secondReason); });
            const std::int64_t first = ReadAt(buffer, half, at, &reason_);
            helper.join();
            // Only what follows on without a gap counts as read.
            done = first < half ? first : half + second;
            if (first == half && second < count - half) reason_ = secondReason;
        } catch (const std::system_error&) {
            done = -1;  // no thread to be had: one read does it all
        }
    }
    if (done < 0) done = ReadAt(buffer, count, at, &reason_);
    ::lseek(fd_, at + done, SEEK_SET);
    if (done < count && reason_.empty() && size_ >= 0 && at + done < size_) reason_ = ChangedWhileRead;
    return done;
}

void ReadOnlyFile::NoteChangedSize() {
    struct stat st {};
    if (fd_ < 0 || streamed_ || size_ < 0 || !reason_.empty() || ::fstat(fd_, &st) != 0) return;
    if (st.st_size != size_) reason_ = ChangedWhileRead;
}

std::int64_t ReadOnlyFile::ReadAt(std::uint8_t* buffer, std::int64_t count, std::int64_t offset, std::string* reason) {
    std::int64_t done = 0;
    while (done < count) {
        const auto want = static_cast<std::size_t>(count - done);
        const ssize_t n = offset < 0 ? ::read(fd_, buffer + done, want)
                                     : ::pread(fd_, buffer + done, want, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *reason = SystemReason(errno);
            break;
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

void ReadOnlyFile::Close() {
    NoteChangedSize();
    // Standard input stays open, so that no file opened later takes its
    // descriptor.
    if (fd_ >= 0 && !streamed_) ::close(fd_);
    fd_ = -1;
    streamed_ = false;
    size_ = -1;
}

bool AtomicFileWriter::Open() {
    if (target_.empty() || target_.back() == PathSeparator) return Fail(EISDIR);
    const int followed = FollowLinks(target_, &path_);
    if (followed == DanglingLink) {
        // A name that the user made point elsewhere is not quietly turned
        // into a file of its own.
        reason_ = "Not writing through dangling symlink";
        return false;
    }
    if (followed != 0) return Fail(followed);
    struct stat st {};
    replacing_ = ::stat(path_.c_str(), &st) == 0;
    const bool regular = replacing_ && S_ISREG(st.st_mode);
    if (replacing_) {
        if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
        // Creating over a read-only file fails; replacing it by rename would not.
        if (::access(path_.c_str(), W_OK) != 0) return Fail(errno);
        // A new file would leave the other names with the old bytes.
        if (regular && st.st_nlink > 1) return OpenInPlace();
    }
    const int err = temp_.Create(FolderOf(path_), replacing_ ? OwnerOnly : NewFileMode);
    // A file that its user may write, in a folder where he may not create one.
    if (err == EACCES && regular) return OpenInPlace();
    if (err != 0) return Fail(err);
    fd_ = temp_.Fd();
    if (replacing_) TakeOwnerAndMode(fd_, st);
    return true;
}

bool AtomicFileWriter::OpenInPlace() {
    inPlaceFd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (inPlaceFd_ < 0) return Fail(errno);
    // The new bytes wait aside until Commit, so that a run stopped half-way
    // leaves the file as it was. Without room aside they go straight in.
    fd_ = temp_.Create(TemporaryFolder(), OwnerOnly) == 0 ? temp_.Fd() : inPlaceFd_;
    return true;
}

bool AtomicFileWriter::Put(const void* data, std::size_t count, std::int64_t offset) {
    if (fd_ < 0 || failed_) return false;
    int err = WriteAll(fd_, static_cast<const std::uint8_t*>(data), count, offset);
    if (err == 0 && offset < 0) {
        appended_ += static_cast<std::int64_t>(count);
        err = StartWriteback();
    }
    if (err == 0) return true;
    reason_ = SystemReason(err);
    failed_ = true;
    return false;
}

int AtomicFileWriter::StartWriteback() {
#ifdef __linux__
    // Only a replacement in the target's folder is flushed before Commit
    // returns; a new file, or bytes waiting to be copied in place, are not.
    if (!replacing_ || inPlaceFd_ >= 0 || !writebackEarly_) return 0;
    while (appended_ - writebackFrom_ >= WritebackPiece) {
        if (::sync_file_range(fd_, writebackFrom_, WritebackPiece, SYNC_FILE_RANGE_WRITE) != 0) return WritebackError(errno);
        // A wait reports a failed write once per descriptor and the flush
        // at Commit would then not see it, so its error counts here.
        if (writebackFrom_ >= WritebackPiece &&
            ::sync_file_range(fd_, writebackFrom_ - WritebackPiece, WritebackPiece,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) != 0)
            return WritebackError(errno);
        writebackFrom_ += WritebackPiece;
    }
#endif
    return 0;
}

int AtomicFileWriter::WritebackError(int err) {
    // A file system that cannot start writeback early is flushed at Commit.
    if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == ESPIPE) {
        writebackEarly_ = false;
        return 0;
    }
    return err;
}

bool AtomicFileWriter::Commit() {
    if (fd_ < 0 || failed_) return false;
    if (inPlaceFd_ >= 0) return CommitInPlace();
    // A crash soon after the rename could otherwise leave an empty file
    // where the earlier one was. A new name has no earlier file to lose, and
    // the flush would cost as much as writing the file, so only a
    // replacement waits for the disk.
    if (replacing_ && ::fdatasync(fd_) != 0 && errno != EINVAL) return Fail(errno);
    const int err = temp_.Publish(path_);
    fd_ = -1;
    return err == 0 || Fail(err);
}

bool AtomicFileWriter::CommitInPlace() {
    // Writes only append or patch what is there, so the position is the end.
    const off_t length = ::lseek(fd_, 0, SEEK_CUR);
    if (length < 0) return Fail(errno);
    if (fd_ != inPlaceFd_) {
        std::vector<std::uint8_t> piece(WritePiece);
        for (off_t at = 0; at < length;) {
            const ssize_t n = ::pread(fd_, piece.data(), piece.size(), at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return Fail(n < 0 ? errno : EIO);
            const int err = WriteAll(inPlaceFd_, piece.data(), static_cast<std::size_t>(n), at);
            if (err != 0) return Fail(err);
            at += n;
        }
    }
    if (::ftruncate(inPlaceFd_, length) != 0) return Fail(errno);
    if (::fdatasync(inPlaceFd_) != 0 && errno != EINVAL) return Fail(errno);
    const int closed = ::close(inPlaceFd_);
    inPlaceFd_ = -1;
    if (closed != 0) return Fail(errno);
    Discard();
    return true;
}

bool AtomicFileWriter::Fail(int err) {
    reason_ = SystemReason(err);
    Discard();
    return false;
}

void AtomicFileWriter::Discard() {
    temp_.Discard();
    if (inPlaceFd_ >= 0) ::close(inPlaceFd_);
    inPlaceFd_ = -1;
    fd_ = -1;
}

}  // namespace quorvel
