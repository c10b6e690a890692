// SPDX-License-Identifier: MIT
#pragma once
// When the events of a Standard MIDI File happen: delta times summed per
// track, turned into microseconds at the file's tempo map and division.

#include <cstdint>
#include <span>
#include <vector>

namespace quorvel {

// For each offset of the file (in any order), the time in microseconds from
// the file's start of the event that holds the byte there; a byte in a
// delta time belongs to the event it leads to. The tempo map is every tempo
// meta event of the file, in tick order (the first track's, in a file that
// follows the format), 120 beats a minute before the first; an SMPTE
// division counts frames and ignores the tempo. Bytes outside any track, or
// a division of zero, are at time zero.
std::vector<std::int64_t> EventMicros(std::span<const std::uint8_t> file, std::span<const std::int64_t> offsets);

}  // namespace quorvel
