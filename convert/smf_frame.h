// SPDX-License-Identifier: MIT
#pragma once
// What both MIDI-writing converters share of the track between the frame's
// set-up events and its closing marker.

#include <cstdint>

namespace quorvel {

// Ticks from one sysex event to the next, and from the last to the marker.
inline constexpr std::uint8_t SysexEventDelta = 12;

// The frame's division (ticks per quarter note) and tempo (microseconds per
// quarter note), which turn a cable's time into ticks.
inline constexpr std::int64_t SmfDivision = 96;
inline constexpr std::int64_t SmfTempoMicros = 500000;

// Bytes an event takes at most per byte of input when its delta is a cable's
// time: up to four delta bytes, the F0 and a one-byte length.
inline constexpr std::int64_t MostPacedEventBytesPerInputByte = 6;

// Bytes an event takes at most per byte of input: an F0 with an empty body
// becomes a delta, the F0 and a one-byte length. An input this bound keeps
// inside the track limit needs no exact count.
inline constexpr std::int64_t MostEventBytesPerInputByte = 3;

// Bytes EncodeVarLen writes for value with at least minBytes.
inline int VarLenSize(std::uint64_t value, int minBytes) {
    int count = 1;
    while (value >>= 7) ++count;
    return count < minBytes ? minBytes : count;
}

}  // namespace quorvel
