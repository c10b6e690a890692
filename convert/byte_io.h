#pragma once
// Byte values and small encoders shared by the converters.

#include <cstdint>
#include <string_view>

namespace quorvel {

inline constexpr std::uint8_t SysexStartByte = 0xF0;
inline constexpr std::uint8_t EndOfSysex = 0xF7;
inline constexpr std::uint8_t MetaEventByte = 0xFF;
inline constexpr std::uint8_t StatusBit = 0x80;

// A MIDI file is recognised by its first four bytes, and only in an input of
// at least a header chunk's 14 bytes.
inline constexpr std::string_view MidiHeaderTag = "MThd";
inline constexpr std::int64_t HeaderPeekMinimum = 14;

// Longest variable-length quantity EncodeVarLen writes (64-bit values).
inline constexpr int MaxVarLenBytes = 10;

// Writes value as a MIDI variable-length quantity (7 bits a byte, most
// significant group first, bit 7 on every byte but the last), padded with
// leading 80 bytes to at least minBytes. Returns the number of bytes written.
inline int EncodeVarLen(std::uint64_t value, int minBytes, std::uint8_t* out) {
    std::uint8_t groups[MaxVarLenBytes];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count < minBytes && count < MaxVarLenBytes) groups[count++] = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t group = groups[count - 1 - i];
        out[i] = i == count - 1 ? group : static_cast<std::uint8_t>(group | StatusBit);
    }
    return count;
}

// A variable-length quantity as read from a file.
struct VarLenQuantity {
    std::uint32_t value = 0;
    std::int64_t end = 0;   // position after the last byte read
    bool complete = false;  // false when the data ended before the last byte
};

// Reads the variable-length quantity at pos, reading no byte at or past
// end. Bits shifted past bit 31 are lost, as in 32-bit readers of such files.
inline VarLenQuantity ReadVarLenQuantity(const std::uint8_t* bytes, std::int64_t pos, std::int64_t end) {
    VarLenQuantity q;
    while (pos < end) {
        const std::uint8_t b = bytes[pos++];
        q.value = (q.value << 7) | (b & 0x7F);
        if (b < StatusBit) {
            q.complete = true;
            break;
        }
    }
    q.end = pos;
    return q;
}

// Writes the low 32 bits of value big-endian into out[0..3].
inline void WriteBigEndian32(std::uint64_t value, std::uint8_t* out) {
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

}  // namespace quorvel
