// SPDX-License-Identifier: MIT
#pragma once
// RIFF MIDI files (RMID): a Standard MIDI File wrapped whole in the "data"
// chunk of a RIFF file, as some Windows programs save songs. Midi to Sysex
// converts the file inside as if it stood alone.

#include <cstdint>
#include <optional>
#include <span>

namespace quorvel {

// Where the file inside a RIFF MIDI file stands.
struct RiffMidiData {
    std::int64_t offset = 0;  // of the data chunk's first byte
    std::int64_t length = 0;  // of its bytes that the input holds
};

// The data chunk of bytes when they are a RIFF file of form RMID that has
// one; nothing otherwise. No length is trusted: a chunk that claims more than
// the input holds ends with the input, and the walk never goes backwards.
std::optional<RiffMidiData> FindRiffMidiData(std::span<const std::uint8_t> bytes);

}  // namespace quorvel
