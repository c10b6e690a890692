// SPDX-License-Identifier: MIT
#include "platform/stream_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvel {
namespace {

// Pieces of one write: a pipe takes at most its buffer at once anyway.
constexpr std::size_t WritePiece = std::size_t{256} << 10;

}  // namespace

bool StreamWriter::Write(const void* data, std::size_t count) {
    if (failed_) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!hold_) return Send(bytes, count);
    held_.insert(held_.end(), bytes, bytes + count);
    return true;
}

bool StreamWriter::WriteAt(std::int64_t offset, const void* data, std::size_t count) {
    if (failed_) return false;
    if (!hold_ || offset < 0 || static_cast<std::size_t>(offset) > held_.size() ||
        count > held_.size() - static_cast<std::size_t>(offset)) {
        failed_ = true;
        reason_ = "Cannot go back in a stream";
        return false;
    }
    std::memcpy(held_.data() + offset, data, count);
    return true;
}

bool StreamWriter::Commit() {
    if (failed_) return false;
    if (hold_ && !Send(held_.data(), held_.size())) return false;
    held_.clear();
    held_.shrink_to_fit();
    return true;
}

bool StreamWriter::Send(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const std::size_t piece = count < WritePiece ? count : WritePiece;
        const ssize_t n = ::write(fd_, bytes, piece);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            reason_ = std::strerror(n < 0 ? errno : EIO);
            return false;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace quorvel
