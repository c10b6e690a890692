// SPDX-License-Identifier: MIT
#include "midi/event_ring.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quorvel::midi {

EventRing::EventRing(std::size_t capacity)
    : mask_(std::bit_ceil(std::max<std::size_t>(capacity, sizeof(Length) * 2)) - 1),
      bytes_(std::make_unique<std::uint8_t[]>(mask_ + 1)) {}

bool EventRing::HasRoom(std::size_t count) const {
    const std::size_t used = written_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire);
    return count <= mask_ + 1 && sizeof(Length) + count <= mask_ + 1 - used;
}

bool EventRing::Push(const std::uint8_t* bytes, std::size_t count) {
    if (count == 0 || !HasRoom(count)) return false;
    const std::size_t at = written_.load(std::memory_order_relaxed);
    const auto length = static_cast<Length>(count);
    CopyIn(at, &length, sizeof length);
    CopyIn(at + sizeof length, bytes, count);
    written_.store(at + sizeof length + count, std::memory_order_release);
    return true;
}

std::size_t EventRing::FrontSize() const {
    const std::size_t at = read_.load(std::memory_order_relaxed);
    if (written_.load(std::memory_order_acquire) == at) return 0;
    Length length = 0;
    CopyOut(at, &length, sizeof length);
    return length;
}

void EventRing::Pop(std::uint8_t* out) {
    const std::size_t count = FrontSize();
    if (count == 0) return;
    const std::size_t at = read_.load(std::memory_order_relaxed);
    CopyOut(at + sizeof(Length), out, count);
    read_.store(at + sizeof(Length) + count, std::memory_order_release);
}

// The two copies below split a stretch that runs past the ring's end.
void EventRing::CopyIn(std::size_t at, const void* from, std::size_t count) {
    const std::size_t start = at & mask_;
    const std::size_t first = std::min(count, mask_ + 1 - start);
    const auto* source = static_cast<const std::uint8_t*>(from);
    std::memcpy(bytes_.get() + start, source, first);
    std::memcpy(bytes_.get(), source + first, count - first);
}

void EventRing::CopyOut(std::size_t at, void* to, std::size_t count) const {
    const std::size_t start = at & mask_;
    const std::size_t first = std::min(count, mask_ + 1 - start);
    auto* target = static_cast<std::uint8_t*>(to);
    std::memcpy(target, bytes_.get() + start, first);
    std::memcpy(target + first, bytes_.get(), count - first);
}

}  // namespace quorvel::midi
