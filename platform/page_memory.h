// SPDX-License-Identifier: MIT
#pragma once
// Memory for file-sized buffers. Large blocks come straight from the system
// as whole pages, in huge pages where the system offers them, and grow in
// place where it can: with small pages a 256 MiB buffer costs 65536 page
// faults, which on a virtual machine take longer than the conversion itself.
// New bytes are left unset; small blocks come from the ordinary heap.

#include <cstddef>

namespace quorvel {

// A block of at least size bytes, or nullptr for size 0. Throws
// std::bad_alloc when the memory is not there.
void* AllocateBlock(std::size_t size);

// The block resized to newSize bytes, the first keep bytes kept (keep is at
// most both sizes); the old block is gone. Throws std::bad_alloc and keeps
// the old block when the memory is not there.
void* ResizeBlock(void* block, std::size_t oldSize, std::size_t newSize, std::size_t keep);

// Gives back a block of the given size from AllocateBlock or ResizeBlock.
void FreeBlock(void* block, std::size_t size) noexcept;

}  // namespace quorvel
