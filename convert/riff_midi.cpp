// SPDX-License-Identifier: MIT
// The walk over a RIFF file's chunks, every length checked against the bytes
// that are there: a file cut short or lying about its sizes gives the part
// that is present, or nothing, never a read past the input.

#include "convert/riff_midi.h"

#include <string_view>

#include "bytes/byte_io.h"

namespace quorvel {
namespace {

constexpr std::string_view RiffTag = "RIFF";
constexpr std::string_view RiffMidiForm = "RMID";
constexpr std::string_view DataChunkTag = "data";
// "RIFF", its length, then the form.
constexpr std::int64_t RiffHeaderLength = 12;
constexpr std::int64_t FormOffset = 8;

bool TagAt(std::span<const std::uint8_t> bytes, std::int64_t pos, std::string_view tag) {
    if (pos < 0 || LengthOf(bytes) - pos < LengthOf(tag)) return false;
    return std::string_view(reinterpret_cast<const char*>(bytes.data()) + pos, tag.size()) == tag;
}

}  // namespace

std::optional<RiffMidiData> FindRiffMidiData(std::span<const std::uint8_t> bytes) {
    const std::int64_t size = LengthOf(bytes);
    if (!TagAt(bytes, 0, RiffTag) || !TagAt(bytes, FormOffset, RiffMidiForm)) return std::nullopt;
    std::uint32_t riffLength = 0;
    ReadLittleEndian32(bytes.data(), 4, size, riffLength);
    // The chunks end where the RIFF length says, or with the input when it
    // says more than there is.
    const std::int64_t declaredEnd = std::int64_t{8} + riffLength;
    const std::int64_t end = declaredEnd < size ? declaredEnd : size;

    std::int64_t pos = RiffHeaderLength;
    while (end - pos >= ChunkHeaderLength) {
        std::uint32_t length = 0;
        ReadLittleEndian32(bytes.data(), pos + 4, end, length);
        const std::int64_t data = pos + ChunkHeaderLength;
        const std::int64_t present = end - data;
        if (TagAt(bytes, pos, DataChunkTag)) return RiffMidiData{data, length < present ? length : present};
        // Chunks start on even offsets: an odd length is followed by a pad byte.
        pos = data + length + (length & 1);
    }
    return std::nullopt;
}

}  // namespace quorvel
