#include "platform/page_memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#define QUORVEL_PAGE_BLOCKS 1
#endif

namespace quorvel {
namespace {

// Below this the heap is as fast and wastes less.
constexpr std::size_t LargeBlock = std::size_t{1} << 20;

bool IsLarge(std::size_t size) { return size >= LargeBlock; }

#if QUORVEL_PAGE_BLOCKS
void* MapPages(std::size_t size) {
    void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    // Advice only: without huge pages the block still works.
    ::madvise(block, size, MADV_HUGEPAGE);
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
        // The pages move with their contents: nothing is copied or touched.
        void* moved = ::mremap(block, oldSize, newSize, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) throw std::bad_alloc();
        ::madvise(moved, newSize, MADV_HUGEPAGE);
        return moved;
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
        ::munmap(block, size);
        return;
    }
#endif
    std::free(block);
}

}  // namespace quorvel
