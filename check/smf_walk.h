// SPDX-License-Identifier: MIT
#pragma once
// A Standard MIDI File read as a MIDI reader reads it: chunks by their
// lengths, each track's events by delta time, running status and the lengths
// of meta and sysex events, sysex continuation packets joined and F7 escape
// events told apart from them. Offsets only: no event's bytes are copied.
// Offsets and lengths are std::int64_t, as in the work state. What a walk
// found, kept for lookups, is in check/smf_walk_record.h.

#include <cstdint>
#include <span>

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
    std::int64_t begin = 0;
    std::int64_t end = 0;  // one past the span
    SmfSpanKind kind = SmfSpanKind::OutsideChunk;
    std::uint8_t detail = 0;
    std::uint32_t track = 0;  // index of the MTrk chunk, 0-based (0 outside tracks)
};

// One piece of a sysex message: an F0 or F7 event and where its data lie.
struct SmfPacket {
    std::int64_t eventOffset = 0;  // the F0 or F7 status byte
    std::int64_t dataOffset = 0;   // the first byte after the length
    std::int64_t dataLength = 0;
};

// A sysex message of the file: an F0 event and the F7 events that continue it.
struct SmfSysex {
    std::int64_t eventOffset = 0;  // the F0 status byte
    std::int64_t length = 0;       // of the joined message: the F0 and every packet's data
    std::uint32_t track = 0;
    std::uint32_t packetCount = 0;  // 1 when not split
    bool complete = false;          // its last packet ends in F7
};

// An F7 event with no sysex message pending: bytes to send as they stand.
struct SmfEscape {
    std::int64_t eventOffset = 0;
    std::int64_t dataOffset = 0;
    std::int64_t dataLength = 0;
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
    std::int64_t offset = 0;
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

}  // namespace quorvel
