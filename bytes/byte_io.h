// SPDX-License-Identifier: MIT
#pragma once
// The byte rules of MIDI data, each written once: status values, the search
// for the next message, hex digits both ways, big-endian numbers and
// variable-length quantities. Offsets and sizes are std::int64_t, the type
// of the work state's positions, so that callers need no casts; the only
// conversions to std::size_t are the ones the C library asks for, here.
// Header only, with no dependency, so that every library can use it (the
// port layer too, which knows nothing of the converters).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace quorvel {

// ---- Counts.
// Offsets and counts are std::int64_t throughout the converters and the
// check; the standard library counts in std::size_t. These are the only
// crossings. A negative count is no bytes.
inline std::size_t ByteCount(std::int64_t count) { return count > 0 ? static_cast<std::size_t>(count) : 0; }
inline std::int64_t LengthOf(std::string_view text) { return static_cast<std::int64_t>(text.size()); }
inline std::int64_t LengthOf(std::span<const std::uint8_t> bytes) { return static_cast<std::int64_t>(bytes.size()); }
inline std::string_view TextView(const char* text, std::int64_t count) { return {text, ByteCount(count)}; }
// Copies count bytes; nothing for none, whatever the pointers.
inline void CopyBytes(void* to, const void* from, std::int64_t count) {
    if (count > 0) std::memcpy(to, from, ByteCount(count));
}
// The same for regions that may overlap.
inline void MoveBytes(void* to, const void* from, std::int64_t count) {
    if (count > 0) std::memmove(to, from, ByteCount(count));
}

// ---- Status bytes.
inline constexpr std::uint8_t StatusBit = 0x80;  // set on a status byte, clear on data
inline constexpr std::uint8_t StatusKindMask = 0xF0;  // a channel status without its channel
inline constexpr std::uint8_t NoteOffStatus = 0x80;
inline constexpr std::uint8_t NoteOnStatus = 0x90;
inline constexpr std::uint8_t KeyPressureStatus = 0xA0;
inline constexpr std::uint8_t ControlChangeStatus = 0xB0;
inline constexpr std::uint8_t ProgramChangeStatus = 0xC0;
inline constexpr std::uint8_t ChannelPressureStatus = 0xD0;
inline constexpr std::uint8_t PitchBendStatus = 0xE0;
inline constexpr std::uint8_t SysexStartByte = 0xF0;  // also the first system status
inline constexpr std::uint8_t EndOfSysex = 0xF7;
inline constexpr std::uint8_t FirstRealTimeByte = 0xF8;
inline constexpr std::uint8_t MetaEventByte = 0xFF;  // in a MIDI file; a reset on a cable
inline constexpr std::uint8_t SevenBits = 0x7F;      // what a data byte can hold

// Data bytes after a channel status: one for program change and channel
// pressure, two for the others.
constexpr std::int64_t ChannelDataLength(std::uint8_t status) {
    const std::uint8_t kind = status & StatusKindMask;
    return kind == ProgramChangeStatus || kind == ChannelPressureStatus ? 1 : 2;
}

// ---- Standard MIDI File layout.
// A MIDI file is recognised by its first four bytes, and only in an input of
// at least a header chunk's 14 bytes.
inline constexpr std::string_view MidiHeaderTag = "MThd";
inline constexpr std::string_view TrackChunkTag = "MTrk";
inline constexpr std::int64_t HeaderPeekMinimum = 14;
inline constexpr std::int64_t ChunkHeaderLength = 8;  // tag and 32-bit length
// Where the first event of a file of one track stands: after the 14-byte
// header chunk and the track chunk's tag and length.
inline constexpr std::int64_t TrackDataOffset = HeaderPeekMinimum + ChunkHeaderLength;
inline constexpr std::uint8_t EndOfTrackType = 0x2F;

// ---- Searching.
// The position of the first byte equal to value in bytes[from, end), or end
// when there is none (also when from >= end).
inline std::int64_t FindByte(const std::uint8_t* bytes, std::int64_t from, std::int64_t end, std::uint8_t value) {
    if (from >= end) return end;
    const void* hit = std::memchr(bytes + from, value, ByteCount(end - from));
    return hit ? static_cast<const std::uint8_t*>(hit) - bytes : end;
}
// The next F0 in bytes[from, end), or end: where the next message starts.
inline std::int64_t NextSysexStart(const std::uint8_t* bytes, std::int64_t from, std::int64_t end) {
    return FindByte(bytes, from, end, SysexStartByte);
}

// ---- Hex digits.
inline constexpr char HexDigits[] = "0123456789ABCDEF";  // uppercase, as every output writes them

// The value of a hex digit (either case), or -1 for any other character.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Writes a byte as two uppercase hex digits into out[0..1].
inline void WriteHexByte(std::uint8_t value, char* out) {
    out[0] = HexDigits[value >> 4];
    out[1] = HexDigits[value & 0xF];
}

// ---- Big-endian numbers. The reads are checked: they read nothing at or
// past end and give false when the number does not fit.
inline bool ReadBigEndian16(const std::uint8_t* bytes, std::int64_t pos, std::int64_t end, std::uint16_t& value) {
    if (pos < 0 || end - pos < 2) return false;
    value = static_cast<std::uint16_t>((bytes[pos] << 8) | bytes[pos + 1]);
    return true;
}
inline bool ReadBigEndian32(const std::uint8_t* bytes, std::int64_t pos, std::int64_t end, std::uint32_t& value) {
    if (pos < 0 || end - pos < 4) return false;
    value = (static_cast<std::uint32_t>(bytes[pos]) << 24) | (static_cast<std::uint32_t>(bytes[pos + 1]) << 16) |
            (static_cast<std::uint32_t>(bytes[pos + 2]) << 8) | bytes[pos + 3];
    return true;
}

// A little-endian 32-bit number, as the chunk lengths of a RIFF file are
// written; checked as the big-endian reads are.
inline bool ReadLittleEndian32(const std::uint8_t* bytes, std::int64_t pos, std::int64_t end, std::uint32_t& value) {
    if (pos < 0 || end - pos < 4) return false;
    value = (static_cast<std::uint32_t>(bytes[pos + 3]) << 24) | (static_cast<std::uint32_t>(bytes[pos + 2]) << 16) |
            (static_cast<std::uint32_t>(bytes[pos + 1]) << 8) | bytes[pos];
    return true;
}

// Writes the low 32 bits of value big-endian into out[0..3].
inline void WriteBigEndian32(std::uint64_t value, std::uint8_t* out) {
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

// ---- Variable-length quantities.
// Longest variable-length quantity EncodeVarLen writes (64-bit values).
inline constexpr int MaxVarLenBytes = 10;

// Writes value as a MIDI variable-length quantity (7 bits a byte, most
// significant group first, bit 7 on every byte but the last), padded with
// leading 80 bytes to at least minBytes. Returns the number of bytes written.
inline int EncodeVarLen(std::uint64_t value, int minBytes, std::uint8_t* out) {
    std::uint8_t groups[MaxVarLenBytes];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & SevenBits);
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
        q.value = (q.value << 7) | (b & SevenBits);
        if (b < StatusBit) {
            q.complete = true;
            break;
        }
    }
    q.end = pos;
    return q;
}

}  // namespace quorvel
