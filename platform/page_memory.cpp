// SPDX-License-Identifier: MIT
#include "platform/page_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

// Under AddressSanitizer every block comes from the heap, where its bounds
// are checked.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_SANITIZED 1
#endif
#endif

#if defined(__linux__) && !defined(QUORVEL_SANITIZED)
#include <sys/mman.h>
#define QUORVEL_PAGE_BLOCKS 1
#endif

namespace quorvel {
namespace {

// Below this the heap is as fast and wastes less.
constexpr std::size_t LargeBlock = std::size_t{256} << 10;
bool IsLarge(std::size_t size) { return size >= LargeBlock; }

#if QUORVEL_PAGE_BLOCKS
// Huge pages need blocks that start and end on their boundaries.
constexpr std::size_t HugePage = std::size_t{2} << 20;

std::size_t MappedSize(std::size_t size) { return (size + HugePage - 1) / HugePage * HugePage; }

// Whole huge pages at a huge-page boundary: a little more is mapped than
// asked for, and the ends beyond the boundaries are given back.
void* MapPages(std::size_t size) {
    const std::size_t mapped = MappedSize(size);
    void* raw = ::mmap(nullptr, mapped + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
    if (aligned > start) ::munmap(raw, aligned - start);
    const std::size_t tail = (start + mapped + HugePage) - (aligned + mapped);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + mapped), tail);
    void* block = reinterpret_cast<void*>(aligned);
    // Advice only: without huge pages the block still works.
    ::madvise(block, mapped, MADV_HUGEPAGE);
    return block;
}
#endif

void* HeapBlock(std::size_t size) {
    void* block = std::malloc(size);
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace

void* AllocateBlock(std::size_t size) {
    if (size == 0) return nullptr;
#if QUORVEL_PAGE_BLOCKS
    if (IsLarge(size)) return MapPages(size);
#endif
    return HeapBlock(size);
}

void* ResizeBlock(void* block, std::size_t oldSize, std::size_t newSize, std::size_t keep) {
    if (!block) return AllocateBlock(newSize);
    if (newSize == 0) {
        FreeBlock(block, oldSize);
        return nullptr;
    }
#if QUORVEL_PAGE_BLOCKS
    if (IsLarge(oldSize) && IsLarge(newSize)) {
        const std::size_t oldMapped = MappedSize(oldSize);
        const std::size_t newMapped = MappedSize(newSize);
        if (newMapped == oldMapped) return block;
        // Shrunk or grown in place where the addresses after the block are
        // free; otherwise its pages move into a new block, nothing copied.
        if (::mremap(block, oldMapped, newMapped, 0) != MAP_FAILED) {
            ::madvise(block, newMapped, MADV_HUGEPAGE);
            return block;
        }
        void* fresh = MapPages(newSize);
        if (::mremap(block, oldMapped, oldMapped, MREMAP_MAYMOVE | MREMAP_FIXED, fresh) == MAP_FAILED) {
            ::munmap(fresh, newMapped);
            throw std::bad_alloc();
        }
        return fresh;
    }
#endif
    if (!IsLarge(oldSize) && !IsLarge(newSize)) {
        void* grown = std::realloc(block, newSize);
        if (!grown) throw std::bad_alloc();
        return grown;
    }
    void* fresh = AllocateBlock(newSize);
    if (keep > 0) std::memcpy(fresh, block, keep);
    FreeBlock(block, oldSize);
    return fresh;
}

void FreeBlock(void* block, std::size_t size) noexcept {
    if (!block) return;
#if QUORVEL_PAGE_BLOCKS
    if (IsLarge(size)) {
        ::munmap(block, MappedSize(size));
        return;
    }
#else
    (void)size;
#endif
    std::free(block);
}

}  // namespace quorvel
