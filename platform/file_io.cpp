#include "platform/file_io.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <thread>

#include "platform/paths.h"

namespace quorvel {
namespace {

// Writes go to the system in pieces of this size. On Linux one write of many
// megabytes costs up to ten times as much per byte as the same bytes in
// pieces of a few hundred kilobytes.
constexpr std::size_t WritePiece = std::size_t{256} << 10;

// Reads at least this large are split between two processors.
constexpr std::int64_t SplitReadMinimum = std::int64_t{16} << 20;

std::string SystemReason(int err) { return std::strerror(err); }

// The folder part of a path, with its trailing separator, or "" for a bare name.
std::string FolderOf(const std::string& path) {
    const auto cut = path.find_last_of(PathSeparator);
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string TempNameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return FolderOf(target) + ".quorvel-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + ".tmp";
}

}  // namespace

ReadOnlyFile::~ReadOnlyFile() { Close(); }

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
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    return true;
}

std::int64_t ReadOnlyFile::Size() {
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0 || ::lseek(fd_, 0, SEEK_SET) < 0) {
        reason_ = SystemReason(errno);
        return -1;
    }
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
    return done;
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
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

AtomicFileWriter::AtomicFileWriter(std::string target) : target_(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Open() {
    if (target_.empty() || target_.back() == PathSeparator) {
        reason_ = SystemReason(EISDIR);
        return false;
    }
    struct stat st {};
    replacing_ = ::stat(target_.c_str(), &st) == 0;
    if (replacing_) {
        if (S_ISDIR(st.st_mode)) {
            reason_ = SystemReason(EISDIR);
            return false;
        }
        // Creating over a read-only file fails; replacing it by rename would not.
        if (::access(target_.c_str(), W_OK) != 0) {
            reason_ = SystemReason(errno);
            return false;
        }
    }
    temp_ = TempNameBeside(target_);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        reason_ = SystemReason(errno);
        temp_.clear();
        return false;
    }
    return true;
}

bool AtomicFileWriter::Write(const void* data, std::size_t count) { return Put(data, count, -1); }

bool AtomicFileWriter::WriteAt(std::int64_t offset, const void* data, std::size_t count) {
    return offset >= 0 && Put(data, count, offset);
}

bool AtomicFileWriter::Put(const void* data, std::size_t count, std::int64_t offset) {
    if (fd_ < 0 || failed_) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
        const std::size_t piece = count < WritePiece ? count : WritePiece;
        const ssize_t n = offset < 0 ? ::write(fd_, bytes, piece) : ::pwrite(fd_, bytes, piece, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            reason_ = SystemReason(n < 0 ? errno : ENOSPC);
            failed_ = true;
            return false;
        }
        if (offset >= 0) offset += n;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (fd_ < 0 || failed_) return false;
    // A crash soon after the rename could otherwise leave an empty file
    // where the earlier one was. A new name has no earlier file to lose, and
    // the flush would cost as much as writing the file, so only a
    // replacement waits for the disk.
    if (replacing_ && ::fsync(fd_) != 0 && errno != EINVAL) {
        reason_ = SystemReason(errno);
        Discard();
        return false;
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        reason_ = SystemReason(errno);
        Discard();
        return false;
    }
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        reason_ = SystemReason(errno);
        Discard();
        return false;
    }
    temp_.clear();
    return true;
}

void AtomicFileWriter::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t count, std::string* reason) {
    AtomicFileWriter writer(path);
    const bool ok = writer.Open() && writer.Write(data, count) && writer.Commit();
    if (!ok && reason) *reason = writer.Reason();
    return ok;
}

}  // namespace quorvel
