// SPDX-License-Identifier: MIT
#pragma once
// Timing that a MIDI cable can carry, for the types that write MIDI files:
// each event starts only once the one before it has had its time on the
// cable, plus a gap for the receiving device.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

struct CablePace {
    std::int64_t bytesPerSecond = 3125;  // a MIDI cable's speed
    std::int64_t gapMs = 20;             // after each event's bytes
};

inline constexpr std::int64_t MostCableBytesPerSecond = 10'000'000;
inline constexpr std::int64_t MostCableGapMs = 60'000;

// The longest delta time a MIDI file's event can have: four bytes of seven bits.
inline constexpr std::int64_t MostDeltaTicks = 0x0FFFFFFF;

struct CablePaceText {
    std::optional<CablePace> pace;  // nothing when the text is not a cable pace
    std::string problem;            // then what is wrong with it, for a musician
};

// Reads "cable", "cable=BYTES_PER_S", "cable,GAP_MS" or "cable=BYTES_PER_S,GAP_MS"
// (rate 1 to 10000000, gap 0 to 60000).
CablePaceText ParseCablePace(std::string_view text);

// The ticks from the start of an event of `bytes` bytes on the cable to the
// start of the next one, at the frame's tempo and division, rounded up so
// that the next never starts early.
std::int64_t CableTicks(std::int64_t bytes, const CablePace& pace);

}  // namespace quorvel
