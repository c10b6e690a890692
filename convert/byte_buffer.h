#pragma once
// A byte buffer whose new bytes are left unset: the converters allocate
// buffers of twice the input size, and zeroing them would cost as much as
// the conversion itself.

#include <cstdint>
#include <cstring>
#include <memory>

namespace quorvel {

class ByteBuffer {
public:
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::int64_t size() const { return size_; }
    std::uint8_t& operator[](std::int64_t i) { return bytes_[static_cast<std::size_t>(i)]; }
    std::uint8_t operator[](std::int64_t i) const { return bytes_[static_cast<std::size_t>(i)]; }

    // Drops the contents and makes room for size bytes, all unset.
    void Allocate(std::int64_t size) {
        bytes_.reset(size > 0 ? new std::uint8_t[static_cast<std::size_t>(size)] : nullptr);
        size_ = size > 0 ? size : 0;
    }

    // Makes room for at least size bytes, keeping the first keep bytes. Grows
    // at least by half, so that appending byte by byte costs linear time.
    void Grow(std::int64_t size, std::int64_t keep) {
        if (size <= size_) return;
        const std::int64_t newSize = size > size_ + size_ / 2 ? size : size_ + size_ / 2;
        std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[static_cast<std::size_t>(newSize)]);
        if (keep > 0) std::memcpy(grown.get(), bytes_.get(), static_cast<std::size_t>(keep));
        bytes_ = std::move(grown);
        size_ = newSize;
    }

    void Release() {
        bytes_.reset();
        size_ = 0;
    }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::int64_t size_ = 0;
};

}  // namespace quorvel
