// SPDX-License-Identifier: MIT
#include "check/smf_walk_record.h"

#include <algorithm>

#include "bytes/byte_io.h"

namespace quorvel {
namespace {

class Collector : public SmfVisitor {
public:
    Collector(SmfReading& reading, bool keepSpans) : r_(reading), keepSpans_(keepSpans) {}
    void OnSpan(const SmfSpan& span) override {
        if (keepSpans_) r_.spans.push_back(span);
    }
    void OnSysex(const SmfSysex& message, std::span<const SmfPacket> packets) override {
        r_.messages.push_back(message);
        r_.firstPacket.push_back(r_.packets.size());
        r_.packets.insert(r_.packets.end(), packets.begin(), packets.end());
    }
    void OnEscape(const SmfEscape& escape) override { r_.escapes.push_back(escape); }
    void OnProblem(const SmfProblem& problem) override { r_.problems.push_back(problem); }

private:
    SmfReading& r_;
    bool keepSpans_;
};

class OffsetFinder : public SmfVisitor {
public:
    OffsetFinder(std::span<const std::int64_t> offsets, std::int64_t fileSize)
        : offsets_(offsets), found(offsets.size(), SmfSpan{fileSize, fileSize, SmfSpanKind::OutsideChunk, 0, 0}) {}
    void OnSpan(const SmfSpan& span) override {
        while (next_ < std::ssize(offsets_) && offsets_[next_] < span.end) {
            if (offsets_[next_] >= span.begin) found[next_] = span;
            ++next_;
        }
    }

private:
    std::span<const std::int64_t> offsets_;
    std::int64_t next_ = 0;

public:
    std::vector<SmfSpan> found;
};

std::string_view ChannelText(std::uint8_t status) {
    switch (status & StatusKindMask) {
        case NoteOffStatus: return "note off";
        case NoteOnStatus: return "note on";
        case KeyPressureStatus: return "key pressure";
        case ControlChangeStatus: return "control change";
        case ProgramChangeStatus: return "program change";
        case ChannelPressureStatus: return "channel pressure";
        case PitchBendStatus: return "pitch bend";
        default: return "channel message";
    }
}

}  // namespace

SmfReading ReadSmf(std::span<const std::uint8_t> file, bool keepSpans) {
    SmfReading reading;
    reading.fileSize = std::ssize(file);
    Collector collector(reading, keepSpans);
    reading.header = WalkSmf(file, collector);
    return reading;
}

std::vector<SmfSpan> WhatStandsAt(std::span<const std::uint8_t> file, std::span<const std::int64_t> sortedOffsets) {
    OffsetFinder finder(sortedOffsets, std::ssize(file));
    WalkSmf(file, finder);
    return std::move(finder.found);
}

std::span<const SmfPacket> SmfReading::PacketsOf(std::int64_t message) const {
    if (message < 0 || message >= std::ssize(messages)) return {};
    return std::span<const SmfPacket>(packets).subspan(firstPacket[message], messages[message].packetCount);
}

SmfSpan SmfReading::At(std::int64_t offset) const {
    const auto it = std::upper_bound(spans.begin(), spans.end(), offset,
                                     [](std::int64_t o, const SmfSpan& s) { return o < s.begin; });
    if (it == spans.begin() || offset >= std::prev(it)->end)
        return SmfSpan{fileSize, fileSize, SmfSpanKind::OutsideChunk, 0, 0};
    return *std::prev(it);
}

std::int64_t SmfReading::FileOffset(std::int64_t message, std::int64_t index) const {
    if (message < 0 || message >= std::ssize(messages) || index < 0) return fileSize;
    if (index == 0) return messages[message].eventOffset;
    std::int64_t rest = index - 1;
    for (const SmfPacket& p : PacketsOf(message)) {
        if (rest < p.dataLength) return p.dataOffset + rest;
        rest -= p.dataLength;
    }
    return fileSize;
}

std::vector<std::uint8_t> SmfReading::Joined(std::int64_t message, std::span<const std::uint8_t> file) const {
    std::vector<std::uint8_t> bytes;
    if (message < 0 || message >= std::ssize(messages)) return bytes;
    bytes.reserve(messages[message].length);
    bytes.push_back(SysexStartByte);
    for (const SmfPacket& p : PacketsOf(message)) {
        const auto from = file.begin() + p.dataOffset;
        bytes.insert(bytes.end(), from, from + p.dataLength);
    }
    return bytes;
}

std::string_view SmfSpanText(const SmfSpan& span) {
    switch (span.kind) {
        case SmfSpanKind::ChunkHeader: return "a chunk header";
        case SmfSpanKind::HeaderData: return "the header chunk";
        case SmfSpanKind::UnknownChunkData: return "a chunk of unknown type";
        case SmfSpanKind::DeltaTime: return "a delta time";
        case SmfSpanKind::MetaEvent: return "a meta event";
        case SmfSpanKind::ChannelMessage:
        case SmfSpanKind::RunningStatusData: return ChannelText(span.detail);
        case SmfSpanKind::SysexEvent: return "a sysex event";
        case SmfSpanKind::ContinuationEvent: return "a sysex continuation event";
        case SmfSpanKind::EscapeEvent: return "an F7 escape event";
        case SmfSpanKind::AfterEndOfTrack: return "track data after its end";
        case SmfSpanKind::UnreadableTrackData: return "unreadable track data";
        case SmfSpanKind::OutsideChunk: return "bytes outside any chunk";
    }
    return {};
}

std::string_view SmfProblemText(SmfProblemKind kind) {
    switch (kind) {
        case SmfProblemKind::NoHeaderChunk: return "the file does not begin with a header chunk";
        case SmfProblemKind::ShortHeaderChunk: return "the header chunk is shorter than 6 bytes";
        case SmfProblemKind::ChunkPastEnd: return "the chunk's length reaches past the end of the file";
        case SmfProblemKind::ChunkHeaderCutOff: return "the file ends inside a chunk header";
        case SmfProblemKind::EventCutOff: return "the track ends inside an event";
        case SmfProblemKind::RunningStatusWithoutStatus: return "running status with no status before it";
        case SmfProblemKind::RunningStatusAfterSysexOrMeta:
            return "running status after a sysex or meta event, which cancels it";
        case SmfProblemKind::UndefinedStatus: return "a status byte that is no event of a MIDI file";
        case SmfProblemKind::DataByteExpected: return "a status byte inside a channel message";
        case SmfProblemKind::SysexNotEnded: return "a sysex message that never ends in F7";
        case SmfProblemKind::NoEndOfTrack: return "a track without an end-of-track event";
        case SmfProblemKind::TrackCountMismatch: return "the header names another number of tracks";
    }
    return {};
}

}  // namespace quorvel
