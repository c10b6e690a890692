// SPDX-License-Identifier: MIT
// The parts of file_io.h that need no system call of their own: each
// system's file gives ReadOnlyFile and AtomicFileWriter their primitives.
#include "platform/file_io.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace quorvel {
namespace {

// What a whole-file read asks for at a time once it has the bytes its
// size promised: a file that still grows is rare and needs no big pieces.
constexpr std::size_t TailPiece = std::size_t{16} << 10;

}  // namespace

ReadOnlyFile::~ReadOnlyFile() { Close(); }

const std::string& ReadOnlyFile::ReadError() {
    NoteChangedSize();
    return reason_;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason, std::int64_t limit) {
    bytes.clear();
    reason.clear();
    ReadOnlyFile file;
    std::int64_t size = -1;
    if (file.Open(path)) size = file.Size();
    if (size > limit) {
        reason = std::strerror(EFBIG);
        return false;
    }
    if (size >= 0) {
        bytes.resize(static_cast<std::size_t>(size));
        const std::int64_t n = size > 0 ? file.Read(reinterpret_cast<std::uint8_t*>(bytes.data()), size) : 0;
        bytes.resize(static_cast<std::size_t>(n));
        // Short of the size is the end or an error; only the reason tells.
        if (n == size && file.Reason().empty()) {
            std::uint8_t tail[TailPiece];
            for (;;) {
                const std::int64_t more = file.Read(tail, sizeof tail);
                bytes.append(reinterpret_cast<const char*>(tail), static_cast<std::size_t>(more));
                if (static_cast<std::int64_t>(bytes.size()) > limit) {
                    reason = std::strerror(EFBIG);
                    bytes.clear();
                    return false;
                }
                if (more < static_cast<std::int64_t>(sizeof tail)) break;
            }
        }
    }
    if (file.Reason().empty()) return true;
    reason = file.Reason();
    bytes.clear();
    return false;
}

AtomicFileWriter::AtomicFileWriter(std::string target) : target_(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Write(const void* data, std::size_t count) { return Put(data, count, -1); }

bool AtomicFileWriter::WriteAt(std::int64_t offset, const void* data, std::size_t count) {
    return offset >= 0 && Put(data, count, offset);
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t count, std::string* reason) {
    AtomicFileWriter writer(path);
    const bool ok = writer.Open() && writer.Write(data, count) && writer.Commit();
    if (!ok && reason) *reason = writer.Reason();
    return ok;
}

}  // namespace quorvel
