// SPDX-License-Identifier: MIT
#pragma once
// Events handed between one real-time thread and one other thread without a
// lock: a ring of bytes allocated once, each event stored as its length and
// its bytes. Pushing and popping only copy and move two indices, so a JACK
// cycle can do either without locking, allocating or waiting.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace quorvel::midi {

class EventRing {
public:
    // Room for at least capacity bytes of events and their lengths; the
    // memory is taken here, never later.
    explicit EventRing(std::size_t capacity);

    // Whether an event of count bytes fits now; only the producer's view
    // matters, since the consumer only makes room.
    bool HasRoom(std::size_t count) const;
    // Appends the event, or returns false, storing nothing, when it does not
    // fit. Producer only.
    bool Push(const std::uint8_t* bytes, std::size_t count);

    // The length of the oldest event, or 0 when there is none. Consumer only.
    std::size_t FrontSize() const;
    // Copies the oldest event (FrontSize bytes) to out and frees its room.
    // Consumer only; does nothing when the ring is empty.
    void Pop(std::uint8_t* out);
    // Whether every event pushed has been popped; either side may ask.
    bool Empty() const { return written_.load(std::memory_order_acquire) == read_.load(std::memory_order_acquire); }

private:
    using Length = std::uint32_t;
    static_assert(std::atomic<std::size_t>::is_always_lock_free);

    void CopyIn(std::size_t at, const void* from, std::size_t count);
    void CopyOut(std::size_t at, void* to, std::size_t count) const;

    std::size_t mask_;
    std::unique_ptr<std::uint8_t[]> bytes_;
    // Counts of bytes ever written and read; their difference is the fill.
    std::atomic<std::size_t> written_{0};
    std::atomic<std::size_t> read_{0};
};

}  // namespace quorvel::midi
