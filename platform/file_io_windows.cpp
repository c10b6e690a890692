// SPDX-License-Identifier: MIT
#include "platform/file_io.h"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/paths.h"
#include "platform/windows_text.h"

namespace quorvel {
namespace {

// Writes go to the system in pieces of this size, as in the other builds.
constexpr DWORD WritePiece = DWORD{256} << 10;
// Reads too: one ReadFile takes at most a DWORD's worth.
constexpr DWORD ReadPiece = DWORD{64} << 20;

HANDLE HandleOf(int fd) { return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

std::string FolderOf(const std::string& path) {
    const auto cut = path.find_last_of(PathSeparators);
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

OVERLAPPED At(std::int64_t offset) {
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    place.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return place;
}

std::int64_t Position(HANDLE file) {
    LARGE_INTEGER zero{}, at{};
    return ::SetFilePointerEx(file, zero, &at, FILE_CURRENT) ? at.QuadPart : -1;
}

bool Seek(HANDLE file, std::int64_t offset) {
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    return ::SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != 0;
}

std::int64_t SizeOf(HANDLE file) {
    LARGE_INTEGER size{};
    return ::GetFileSizeEx(file, &size) ? size.QuadPart : -1;
}

// Writes every byte at offset. 0, or the Win32 error code.
DWORD WriteAll(HANDLE file, const std::uint8_t* bytes, std::size_t count, std::int64_t offset) {
    while (count > 0) {
        const DWORD piece = count < WritePiece ? static_cast<DWORD>(count) : WritePiece;
        OVERLAPPED place = At(offset);
        DWORD n = 0;
        if (!::WriteFile(file, bytes, piece, &n, &place)) return ::GetLastError();
        if (n == 0) return ERROR_DISK_FULL;
        offset += n;
        bytes += n;
        count -= n;
    }
    return 0;
}

// The end of what a handle can give: a pipe whose writer is gone ends too.
bool EndOfInput(DWORD error) { return error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE; }

}  // namespace

bool ReadOnlyFile::Open(const std::string& path) {
    Close();
    const std::wstring name = SystemPath(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason_ = std::strerror(EISDIR);
        return false;
    }
    // Others may read the file meanwhile, but nobody may change it while
    // its bytes are taken.
    const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason_ = WindowsReason(::GetLastError());
        return false;
    }
    // A pipe or a device has no size, so reading it "whole" would lose its
    // data or never end.
    const DWORD type = ::GetFileType(file);
    if (type != FILE_TYPE_DISK) {
        reason_ = type == FILE_TYPE_PIPE ? "Is a pipe, not a file" : "Is a character device, not a file";
        ::CloseHandle(file);
        return false;
    }
    fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
    if (fd_ < 0) {
        reason_ = std::strerror(EMFILE);
        ::CloseHandle(file);
        return false;
    }
    return true;
}

void ReadOnlyFile::OpenStandardInput() {
    Close();
    fd_ = 0;
    streamed_ = true;
    reason_.clear();
}

std::int64_t ReadOnlyFile::SizeHint() const {
    const HANDLE file = HandleOf(fd_);
    if (file == INVALID_HANDLE_VALUE || ::GetFileType(file) != FILE_TYPE_DISK) return 0;
    const std::int64_t size = SizeOf(file);
    const std::int64_t at = Position(file);
    return at >= 0 && at < size ? size - at : 0;
}

std::int64_t ReadOnlyFile::Size() {
    const HANDLE file = HandleOf(fd_);
    const std::int64_t size = SizeOf(file);
    if (size < 0 || !Seek(file, 0)) {
        reason_ = WindowsReason(::GetLastError());
        return -1;
    }
    size_ = size;
    return size;
}

std::int64_t ReadOnlyFile::Read(std::uint8_t* buffer, std::int64_t count) {
    const HANDLE file = HandleOf(fd_);
    const std::int64_t at = ::GetFileType(file) == FILE_TYPE_DISK ? Position(file) : -1;
    const std::int64_t done = ReadAt(buffer, count, at, &reason_);
    if (at >= 0) Seek(file, at + done);
    if (at >= 0 && done < count && reason_.empty() && size_ >= 0 && at + done < size_) reason_ = ChangedWhileRead;
    return done;
}

void ReadOnlyFile::NoteChangedSize() {
    if (fd_ < 0 || streamed_ || size_ < 0 || !reason_.empty()) return;
    const std::int64_t size = SizeOf(HandleOf(fd_));
    if (size >= 0 && size != size_) reason_ = ChangedWhileRead;
}

std::int64_t ReadOnlyFile::ReadAt(std::uint8_t* buffer, std::int64_t count, std::int64_t offset, std::string* reason) {
    const HANDLE file = HandleOf(fd_);
    std::int64_t done = 0;
    while (done < count) {
        const std::int64_t left = count - done;
        const DWORD want = left < ReadPiece ? static_cast<DWORD>(left) : ReadPiece;
        DWORD n = 0;
        OVERLAPPED place = At(offset + done);
        if (!::ReadFile(file, buffer + done, want, &n, offset < 0 ? nullptr : &place)) {
            const DWORD error = ::GetLastError();
            if (!EndOfInput(error)) *reason = WindowsReason(error);
            break;
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

void ReadOnlyFile::Close() {
    NoteChangedSize();
    if (fd_ >= 0 && !streamed_) ::_close(fd_);
    fd_ = -1;
    streamed_ = false;
    size_ = -1;
}

bool AtomicFileWriter::Open() {
    if (target_.empty() || target_.find_last_of(PathSeparators) == target_.size() - 1) return Fail(ERROR_DIRECTORY);
    path_ = target_;
    const std::wstring name = SystemPath(path_);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    replacing_ = attributes != INVALID_FILE_ATTRIBUTES;
    if (replacing_) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            reason_ = std::strerror(EISDIR);
            return false;
        }
        // Replacing by a rename would go past the read-only mark; the user
        // set it to keep the file.
        if (attributes & FILE_ATTRIBUTE_READONLY) return Fail(ERROR_ACCESS_DENIED);
        // A file that another program holds open cannot be replaced; that
        // is said now, before the work, rather than after it.
        const HANDLE old = ::CreateFileW(name.c_str(), GENERIC_WRITE | DELETE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, 0, nullptr);
        if (old == INVALID_HANDLE_VALUE) return Fail(::GetLastError());
        BY_HANDLE_FILE_INFORMATION info{};
        const bool linked = ::GetFileInformationByHandle(old, &info) && info.nNumberOfLinks > 1;
        ::CloseHandle(old);
        // A new file would leave the other names with the old bytes.
        if (linked) return OpenInPlace();
    }
    const int err = temp_.Create(FolderOf(path_), 0);
    // A file that its user may write, in a folder where he may not create one.
    if (err == ERROR_ACCESS_DENIED && replacing_) return OpenInPlace();
    if (err != 0) return Fail(err);
    fd_ = temp_.Fd();
    return true;
}

bool AtomicFileWriter::OpenInPlace() {
    const HANDLE file = ::CreateFileW(SystemPath(path_).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail(::GetLastError());
    inPlaceFd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
    if (inPlaceFd_ < 0) {
        ::CloseHandle(file);
        return Fail(ERROR_TOO_MANY_OPEN_FILES);
    }
    // The new bytes wait aside until Commit, so that a run stopped half-way
    // leaves the file as it was. Without room aside they go straight in.
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, folder);
    const bool aside = n > 0 && n <= MAX_PATH && temp_.Create(Utf8Text(folder), 0) == 0;
    fd_ = aside ? temp_.Fd() : inPlaceFd_;
    return true;
}

bool AtomicFileWriter::Put(const void* data, std::size_t count, std::int64_t offset) {
    if (fd_ < 0 || failed_) return false;
    // Writes only append or patch what is there, so the end is what was appended.
    const DWORD err = WriteAll(HandleOf(fd_), static_cast<const std::uint8_t*>(data), count,
                               offset < 0 ? appended_ : offset);
    if (err == 0) {
        if (offset < 0) appended_ += static_cast<std::int64_t>(count);
        return true;
    }
    reason_ = WindowsReason(err);
    failed_ = true;
    return false;
}

bool AtomicFileWriter::Commit() {
    if (fd_ < 0 || failed_) return false;
    if (inPlaceFd_ >= 0) return CommitInPlace();
    // A crash soon after the rename could otherwise leave an empty file
    // where the earlier one was; a new name has no earlier file to lose.
    if (replacing_ && !::FlushFileBuffers(HandleOf(fd_))) return Fail(::GetLastError());
    const int err = temp_.Publish(path_);
    fd_ = -1;
    return err == 0 || Fail(err);
}

bool AtomicFileWriter::CommitInPlace() {
    const HANDLE target = HandleOf(inPlaceFd_);
    const std::int64_t length = appended_;
    if (fd_ != inPlaceFd_) {
        const HANDLE source = HandleOf(fd_);
        std::vector<std::uint8_t> piece(WritePiece);
        for (std::int64_t at = 0; at < length;) {
            OVERLAPPED place = At(at);
            DWORD n = 0;
            if (!::ReadFile(source, piece.data(), WritePiece, &n, &place)) return Fail(::GetLastError());
            if (n == 0) return Fail(ERROR_READ_FAULT);
            const DWORD err = WriteAll(target, piece.data(), n, at);
            if (err != 0) return Fail(err);
            at += n;
        }
    }
    if (!Seek(target, length) || !::SetEndOfFile(target) || !::FlushFileBuffers(target)) return Fail(::GetLastError());
    const int closed = ::_close(inPlaceFd_);
    inPlaceFd_ = -1;
    if (closed != 0) return Fail(ERROR_WRITE_FAULT);
    Discard();
    return true;
}

bool AtomicFileWriter::Fail(int err) {
    reason_ = WindowsReason(static_cast<unsigned long>(err));
    Discard();
    return false;
}

void AtomicFileWriter::Discard() {
    temp_.Discard();
    if (inPlaceFd_ >= 0) ::_close(inPlaceFd_);
    inPlaceFd_ = -1;
    fd_ = -1;
}

}  // namespace quorvel
