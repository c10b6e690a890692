// SPDX-License-Identifier: MIT
#pragma once
// Reading files, and writing them so that a file appears whole or not at all.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/output_target.h"
#include "platform/temporary_file.h"

namespace quorvel {

// A file opened for reading only. Closed when the object goes.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // False, with the system's reason, when the path cannot be opened or
    // names a folder, a pipe (which never blocks the call), a device or a
    // file whose size the system cannot tell.
    bool Open(const std::string& path);
    // Reads standard input from where it stands, whatever it is (a pipe, a
    // terminal, a file); it stays open when this object is closed.
    void OpenStandardInput();
    // True for standard input: its size is known only at its end.
    bool Streamed() const { return streamed_; }
    // Size in bytes, or -1 (with a reason) when the system cannot tell.
    // Not for a streamed input.
    std::int64_t Size();
    // For a streamed input, the bytes left up to its end where that can be
    // told (a file on standard input), else 0.
    std::int64_t SizeHint() const;
    // Reads up to count bytes from the current position; returns the number
    // read, which is short only at the end of the file or on a read error.
    // A file that ends before the size Size() gave, or whose size is no
    // longer that, was changed while it was read: ReadError() says so.
    std::int64_t Read(std::uint8_t* buffer, std::int64_t count);
    // Also notes a change of size since Size() for ReadError().
    void Close();

    const std::string& Reason() const { return reason_; }
    // Why the bytes read are not the file's whole content as sized: the
    // system's reason for a failed read, or ChangedWhileRead; empty when
    // nothing went wrong so far.
    const std::string& ReadError();

private:
    // Reads at offset, or at the current position for a negative offset.
    std::int64_t ReadAt(std::uint8_t* buffer, std::int64_t count, std::int64_t offset, std::string* reason);

    void NoteChangedSize();

    int fd_ = -1;
    bool streamed_ = false;
    std::int64_t size_ = -1;  // as Size() last gave it
    std::string reason_;
};

// ReadError() of a file that shrank or grew while it was read.
inline constexpr const char* ChangedWhileRead = "the file changed while it was read";

// The whole file at path into bytes, read to its end even where it grew
// after its size was taken. False, with the system's reason and bytes empty,
// when it cannot be opened (a missing file, a folder, a pipe, a device), a
// read fails or the file holds more than limit bytes: a file is never taken
// for shorter than it is, and one that never ends is not read for ever.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason,
                   std::int64_t limit = INT64_MAX);

// Writes a file so that it appears whole or not at all: the bytes go to a
// temporary file in the target's folder, which replaces the target only when
// Commit succeeds. Dropping the object before Commit discards the temporary
// file and leaves any earlier target untouched.
//
// Replacing keeps what the file's owner set: a symlink is written through to
// its target, and the new file takes the old one's mode (and owner and group
// where the writer may set them). A file that a replacement would split from
// its other hard links, or whose folder takes no new file, is written in
// place at Commit; its new bytes wait in an unnamed file of the system's
// temporary folder until then. A new file gets 0666 less the umask.
class AtomicFileWriter final : public OutputTarget {
public:
    explicit AtomicFileWriter(std::string target);
    ~AtomicFileWriter() override;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False, with a reason, when the target cannot be written: its folder is
    // missing or read-only, it names a folder, it is a read-only file or a
    // symlink that leads nowhere.
    bool Open();
    // Appends to what was written; after a failure every later write fails
    // too, and Commit reports the first reason.
    bool Write(const void* data, std::size_t count) override;
    // Overwrites bytes already written, at offset from the file's start.
    bool WriteAt(std::int64_t offset, const void* data, std::size_t count) override;
    // Puts the bytes in place of the target; when that replaces an earlier
    // file, flushes them to disk first.
    bool Commit() override;

    const std::string& Reason() const override { return reason_; }

private:
    bool Fail(int err);
    bool OpenInPlace();
    bool CommitInPlace();
    void Discard();
    // Writes every byte at offset, or at the end for a negative offset.
    bool Put(const void* data, std::size_t count, std::int64_t offset);
    // Sends the replacement's bytes written so far towards the disk, piece
    // by piece. 0, or the system's error number of a failed write. Only the
    // POSIX builds define these.
    int StartWriteback();
    int WritebackError(int err);

    std::string target_;
    std::string path_;            // the file written: the target, its links followed
    TemporaryFile temp_;
    int fd_ = -1;                 // where Put writes: temp_, or the target itself
    int inPlaceFd_ = -1;          // the target, open for writing in place
    bool failed_ = false;
    bool replacing_ = false;      // the target existed when the writer opened
    std::int64_t appended_ = 0;   // bytes written at the end so far
    std::int64_t writebackFrom_ = 0;  // where the bytes not yet sent to the disk start
    bool writebackEarly_ = true;  // false where the system cannot start writeback early
    std::string reason_;
};

// Convenience: the whole of data in one AtomicFileWriter. False with the
// reason in *reason on failure.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t count, std::string* reason);

}  // namespace quorvel
