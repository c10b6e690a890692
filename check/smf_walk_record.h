// SPDX-License-Identifier: MIT
#pragma once
// What a walk of a MIDI file found, kept for lookups (which event holds a
// byte, where a byte of a joined message lies in the file), and the words a
// report uses for what stands at a place and for each problem.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "check/smf_walk.h"

namespace quorvel {

// Everything a walk finds, kept: about 70 bytes a sysex message and, with
// the spans, 24 bytes for each delta time and each event besides. For input
// of any size, walk with a visitor of one's own, and ask WhatStandsAt below.
struct SmfReading {
    SmfHeader header;
    std::vector<SmfSysex> messages;
    std::vector<SmfPacket> packets;         // the messages' packets, in order of the messages
    std::vector<std::int64_t> firstPacket;  // per message: index of its first packet
    std::vector<SmfEscape> escapes;
    std::vector<SmfProblem> problems;
    std::vector<SmfSpan> spans;             // empty unless asked for

    std::span<const SmfPacket> PacketsOf(std::int64_t message) const;
    // The span that holds the byte at offset; an OutsideChunk span past the
    // end of the file (or when spans were not kept).
    SmfSpan At(std::int64_t offset) const;
    // Offset in the file of byte index of the joined message (0 = its F0);
    // the file's size when index is past the message.
    std::int64_t FileOffset(std::int64_t message, std::int64_t index) const;
    // The joined bytes F0 ... F7 of a message.
    std::vector<std::uint8_t> Joined(std::int64_t message, std::span<const std::uint8_t> file) const;

    std::int64_t fileSize = 0;
};

SmfReading ReadSmf(std::span<const std::uint8_t> file, bool keepSpans = true);

// What stands at each of the offsets (sorted ascending), found in one walk
// without keeping the spans: memory of the answer only.
std::vector<SmfSpan> WhatStandsAt(std::span<const std::uint8_t> file, std::span<const std::int64_t> sortedOffsets);

// "delta time", "meta event", "note data", "chunk header" ... for a report.
std::string_view SmfSpanText(const SmfSpan& span);
std::string_view SmfProblemText(SmfProblemKind kind);

}  // namespace quorvel
