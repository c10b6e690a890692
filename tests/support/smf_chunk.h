// SPDX-License-Identifier: MIT
#pragma once
// A chunk of a Standard MIDI File made in tests: its four-character tag,
// the body's length big-endian, the body. Header-only.

#include <cstdint>

#include "tests/support/temp_dir.h"

namespace quorvel::test {

inline Bytes SmfChunk(const char* tag, const Bytes& body) {
    Bytes chunk(tag, tag + 4);
    const auto n = static_cast<std::uint32_t>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(n >> shift));
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

}  // namespace quorvel::test
