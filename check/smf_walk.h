#pragma once
// A Standard MIDI File read as a MIDI reader reads it: chunks by their
// lengths, each track's events by delta time, running status and the lengths
// of meta and sysex events, sysex continuation packets joined and F7 escape
// events told apart from them. Offsets only: no event's bytes are copied.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quorvel {

// What stands at a place of the file. The spans of one walk are in file
// order and cover the file without gap or overlap.
enum class SmfSpanKind : std::uint8_t {
    ChunkHeader,       // tag and length; detail: 0 MThd, 1 MTrk, 2 any other tag
    HeaderData,        // the MThd chunk's data
    UnknownChunkData,  // the data of a chunk of another tag, skipped
    DeltaTime,
    MetaEvent,         // FF type length data; detail: the type
    ChannelMessage,    // status and data bytes; detail: the status
    RunningStatusData, // data bytes under running status; detail: the status in force
    SysexEvent,        // F0 length data
    ContinuationEvent, // F7 length data continuing a sysex event
    EscapeEvent,       // F7 length data sent as it stands, not a sysex message
    AfterEndOfTrack,   // track data after the end-of-track meta event
    UnreadableTrackData, // track data after an event no reader can decode
    OutsideChunk,      // bytes after the last chunk that do not make a chunk header
};

struct SmfSpan {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the span
    SmfSpanKind kind = SmfSpanKind::OutsideChunk;
    std::uint8_t detail = 0;
    std::uint32_t track = 0;  // index of the MTrk chunk, 0-based (0 outside tracks)
};

// One piece of a sysex message: an F0 or F7 event and where its data lie.
struct SmfPacket {
    std::size_t eventOffset = 0;  // the F0 or F7 status byte
    std::size_t dataOffset = 0;   // the first byte after the length
    std::size_t dataLength = 0;
};

// A sysex message of the file: an F0 event and the F7 events that continue it.
struct SmfSysex {
    std::size_t eventOffset = 0;  // the F0 status byte
    std::size_t length = 0;       // of the joined message: the F0 and every packet's data
    std::uint32_t track = 0;
    std::uint32_t packetCount = 0;  // 1 when not split
    bool complete = false;          // its last packet ends in F7
};

// An F7 event with no sysex message pending: bytes to send as they stand.
struct SmfEscape {
    std::size_t eventOffset = 0;
    std::size_t dataOffset = 0;
    std::size_t dataLength = 0;
    std::uint32_t track = 0;
};

enum class SmfProblemKind : std::uint8_t {
    NoHeaderChunk,          // the file does not begin with an MThd chunk
    ShortHeaderChunk,       // MThd data shorter than 6 bytes
    ChunkPastEnd,           // a chunk's length reaches past the end of the file; value: the length
    ChunkHeaderCutOff,      // bytes after the last chunk too few for a chunk header
    EventCutOff,            // the track (or file) ends inside an event or delta time
    RunningStatusWithoutStatus, // a data byte where an event should begin, no status before it
    RunningStatusAfterSysexOrMeta, // running status used after a sysex or meta event cancelled it
    UndefinedStatus,        // F1-F6 or F8-FE where an event begins; value: the byte
    DataByteExpected,       // a channel message's data byte has bit 7 set
    SysexNotEnded,          // an F0 event's message never ended in F7 (offset: its F0)
    NoEndOfTrack,           // a track without the end-of-track meta event
    TrackCountMismatch,     // MThd names another number of tracks; value: the number it names
};

struct SmfProblem {
    SmfProblemKind kind;
    std::size_t offset = 0;
    std::uint32_t track = 0;
    std::uint64_t value = 0;
};

struct SmfHeader {
    bool present = false;  // the file begins with MThd
    std::uint16_t format = 0;
    std::uint16_t declaredTracks = 0;
    std::uint16_t division = 0;
    std::uint32_t trackChunks = 0;  // MTrk chunks met
};

// What a walk hands on, in file order. Override what is needed; each call
// happens once. The packets of a message are handed with it once it ended
// (or the track ended with it pending).
class SmfVisitor {
public:
    virtual ~SmfVisitor() = default;
    virtual void OnSpan(const SmfSpan&) {}
    virtual void OnSysex(const SmfSysex&, std::span<const SmfPacket>) {}
    virtual void OnEscape(const SmfEscape&) {}
    virtual void OnProblem(const SmfProblem&) {}
};

// Walks the whole file once; time linear in its size, memory bounded by the
// packets of the longest pending message.
SmfHeader WalkSmf(std::span<const std::uint8_t> file, SmfVisitor& visitor);

// Everything a walk finds, kept: about 70 bytes a sysex message and, with
// the spans, 24 bytes for each delta time and each event besides. For input
// of any size, walk with a visitor of one's own, and ask WhatStandsAt below.
struct SmfReading {
    SmfHeader header;
    std::vector<SmfSysex> messages;
    std::vector<SmfPacket> packets;         // the messages' packets, in order of the messages
    std::vector<std::size_t> firstPacket;   // per message: index of its first packet
    std::vector<SmfEscape> escapes;
    std::vector<SmfProblem> problems;
    std::vector<SmfSpan> spans;             // empty unless asked for

    std::span<const SmfPacket> PacketsOf(std::size_t message) const;
    // The span that holds the byte at offset; an OutsideChunk span past the
    // end of the file (or when spans were not kept).
    SmfSpan At(std::size_t offset) const;
    // Offset in the file of byte index of the joined message (0 = its F0);
    // the file's size when index is past the message.
    std::size_t FileOffset(std::size_t message, std::size_t index) const;
    // The joined bytes F0 ... F7 of a message.
    std::vector<std::uint8_t> Joined(std::size_t message, std::span<const std::uint8_t> file) const;

    std::size_t fileSize = 0;
};

SmfReading ReadSmf(std::span<const std::uint8_t> file, bool keepSpans = true);

// What stands at each of the offsets (sorted ascending), found in one walk
// without keeping the spans: memory of the answer only.
std::vector<SmfSpan> WhatStandsAt(std::span<const std::uint8_t> file, std::span<const std::size_t> sortedOffsets);

// "delta time", "meta event", "note data", "chunk header" ... for a report.
std::string_view SmfSpanText(const SmfSpan& span);
std::string_view SmfProblemText(SmfProblemKind kind);

}  // namespace quorvel
