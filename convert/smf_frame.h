#pragma once
// What both MIDI-writing converters share of the track between the frame's
// set-up events and its closing marker.

#include <cstdint>

namespace quorvel {

// Ticks from one sysex event to the next, and from the last to the marker.
inline constexpr std::uint8_t SysexEventDelta = 12;

}  // namespace quorvel
