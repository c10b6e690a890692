// SPDX-License-Identifier: MIT
#pragma once
// RIFF MIDI files (RMID) made in tests from a small Standard MIDI File: the
// file whole in a "data" chunk, with other chunks before it as some
// programs write them. Header-only.

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::test {

using RiffBytes = std::vector<std::uint8_t>;

inline void PutLittleEndian32(RiffBytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk: its four-character tag, its length (the body's unless given),
// the body, and a pad byte after a body of odd length.
inline RiffBytes RiffChunk(const std::string& tag, const RiffBytes& body, std::int64_t length = -1) {
    RiffBytes chunk(tag.begin(), tag.end());
    PutLittleEndian32(chunk, static_cast<std::uint32_t>(length >= 0 ? length : static_cast<std::int64_t>(body.size())));
    chunk.insert(chunk.end(), body.begin(), body.end());
    if (body.size() % 2 == 1) chunk.push_back(0);
    return chunk;
}

// "RIFF", the length of what follows (unless given), "RMID", the chunks.
inline RiffBytes RiffMidiFile(const std::vector<RiffBytes>& chunks, std::int64_t riffLength = -1) {
    RiffBytes body{'R', 'M', 'I', 'D'};
    for (const RiffBytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    RiffBytes file{'R', 'I', 'F', 'F'};
    PutLittleEndian32(file, static_cast<std::uint32_t>(riffLength >= 0 ? riffLength : static_cast<std::int64_t>(body.size())));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// An information list of odd length (its pad byte follows), then the SMF:
// the data chunk is not the first.
inline RiffBytes RiffMidiAround(const RiffBytes& smf) {
    // "INFO" "INAM" 5 "Song" NUL: the song's name
    const RiffBytes info{'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 5, 0, 0, 0, 'S', 'o', 'n', 'g', 0};
    return RiffMidiFile({RiffChunk("LIST", info), RiffChunk("data", smf)});
}

// The 69-byte worked example of a MIDI file: track name, tempo, a whole
// message, a message split over a sysex event and a continuation packet, a
// note, end of track. Its sysex: F0 43 10 4C 00 00 7E F7 twice.
inline RiffBytes SmallSmf() {
    return {0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60,  // MThd, format 0, 1 track, 96
            0x4D, 0x54, 0x72, 0x6B, 0, 0, 0, 0x2F,                    // MTrk, 47 bytes
            0x00, 0xFF, 0x03, 0x05, 'T', 'r', 'a', 'c', 'k',          // track name
            0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,                 // tempo
            0x00, 0xF0, 0x07, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0xF7,
            0x60, 0xF0, 0x03, 0x43, 0x10, 0x4C,                       // first packet, no F7
            0x10, 0xF7, 0x04, 0x00, 0x00, 0x7E, 0xF7,                 // continuation
            0x00, 0x90, 0x3C, 0x64, 0x00, 0xFF, 0x2F, 0x00};
}

}  // namespace quorvel::test
