// SPDX-License-Identifier: MIT
#pragma once
// A byte buffer whose new bytes are left unset: the converters allocate
// buffers of twice the input size, and zeroing them would cost as much as
// the conversion itself. Large buffers are whole pages of their own (see
// platform/page_memory.h), so bytes never written cost no memory.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

#include "bytes/byte_io.h"
#include "platform/page_memory.h"

namespace quorvel {

class ByteBuffer {
public:
    ByteBuffer() = default;
    ~ByteBuffer() { Release(); }
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ByteBuffer(ByteBuffer&& other) noexcept
        : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    ByteBuffer& operator=(ByteBuffer&& other) noexcept {
        if (this != &other) {
            Release();
            bytes_ = std::exchange(other.bytes_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }

    std::uint8_t* data() { return bytes_; }
    const std::uint8_t* data() const { return bytes_; }
    std::int64_t size() const { return size_; }
    std::uint8_t& operator[](std::int64_t i) { return bytes_[i]; }
    std::uint8_t operator[](std::int64_t i) const { return bytes_[i]; }

    // Drops the contents and makes room for size bytes, all unset. Throws
    // std::bad_alloc when the memory is not there.
    void Allocate(std::int64_t size) {
        Release();
        if (size <= 0) return;
        bytes_ = static_cast<std::uint8_t*>(AllocateBlock(ByteCount(size)));
        size_ = size;
    }

    // Makes room for at least size bytes, keeping the first keep bytes. Grows
    // at least by half, so that appending byte by byte costs linear time.
    void Grow(std::int64_t size, std::int64_t keep) {
        if (size <= size_) return;
        const std::int64_t newSize = size > size_ + size_ / 2 ? size : size_ + size_ / 2;
        const std::int64_t kept = keep < 0 ? 0 : (keep > size_ ? size_ : keep);
        bytes_ = static_cast<std::uint8_t*>(ResizeBlock(bytes_, ByteCount(size_), ByteCount(newSize), ByteCount(kept)));
        size_ = newSize;
    }

    void Release() {
        FreeBlock(bytes_, ByteCount(size_));
        bytes_ = nullptr;
        size_ = 0;
    }

private:
    std::uint8_t* bytes_ = nullptr;
    std::int64_t size_ = 0;
};

}  // namespace quorvel
