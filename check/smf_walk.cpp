// SPDX-License-Identifier: MIT
#include "check/smf_walk.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "bytes/byte_io.h"

namespace quorvel {
namespace {

constexpr std::int64_t ChunkTagLength = 4;    // before the chunk's 32-bit length
constexpr std::int64_t HeaderDataLength = 6;  // format, track count, division

enum ChunkTagKind : std::uint8_t { HeaderChunk = 0, TrackChunk = 1, OtherChunk = 2 };

// Where the walk of one track stands between its events.
struct TrackState {
    std::uint32_t index = 0;
    std::int64_t end = 0;     // of the track's data
    std::uint8_t status = 0;  // the running status, 0 for none
    bool cancelled = false;   // a sysex or meta event came after the status
    bool ended = false;       // by end of track, or by a fault already reported
};

class Walker {
public:
    Walker(std::span<const std::uint8_t> file, SmfVisitor& visitor)
        : bytes_(file.data()), size_(std::ssize(file)), visitor_(visitor) {}

    SmfHeader Walk() {
        if (size_ < ChunkHeaderLength || !TagIs(0, MidiHeaderTag)) Problem(SmfProblemKind::NoHeaderChunk, 0, 0);
        std::int64_t pos = 0;
        while (pos < size_) {
            std::uint32_t length = 0;
            if (!ReadBigEndian32(bytes_, pos + ChunkTagLength, size_, length)) {
                Span(pos, size_, SmfSpanKind::OutsideChunk, 0, 0);
                Problem(SmfProblemKind::ChunkHeaderCutOff, pos, 0);
                break;
            }
            pos = WalkChunk(pos, length);
        }
        if (headerComplete_ && header_.trackChunks != header_.declaredTracks)
            Problem(SmfProblemKind::TrackCountMismatch, 0, 0, header_.declaredTracks);
        return header_;
    }

private:
    bool TagIs(std::int64_t pos, std::string_view tag) const {
        return std::equal(tag.begin(), tag.end(), bytes_ + pos,
                          [](char t, std::uint8_t b) { return static_cast<std::uint8_t>(t) == b; });
    }

    // The chunk whose header stands at pos; gives where the next one begins.
    std::int64_t WalkChunk(std::int64_t pos, std::uint32_t length) {
        const ChunkTagKind tag = TagIs(pos, MidiHeaderTag)   ? HeaderChunk
                                 : TagIs(pos, TrackChunkTag) ? TrackChunk
                                                             : OtherChunk;
        const std::uint32_t track = tag == TrackChunk ? header_.trackChunks : 0;
        Span(pos, pos + ChunkHeaderLength, SmfSpanKind::ChunkHeader, tag, track);
        const std::int64_t start = pos + ChunkHeaderLength;
        std::int64_t end = start + length;
        if (length > size_ - start) {
            Problem(SmfProblemKind::ChunkPastEnd, pos, track, length);
            end = size_;
        }
        if (tag == HeaderChunk) {
            if (pos == 0) ReadHeader(start, end, length);
            Span(start, end, SmfSpanKind::HeaderData, 0, 0);
        } else if (tag == TrackChunk) {
            WalkTrack(start, end, track);
            ++header_.trackChunks;
        } else {
            Span(start, end, SmfSpanKind::UnknownChunkData, 0, 0);
        }
        return end;
    }

    void ReadHeader(std::int64_t start, std::int64_t end, std::uint32_t length) {
        header_.present = true;
        std::uint16_t format = 0, tracks = 0, division = 0;
        if (length < HeaderDataLength || !ReadBigEndian16(bytes_, start, end, format) ||
            !ReadBigEndian16(bytes_, start + 2, end, tracks) || !ReadBigEndian16(bytes_, start + 4, end, division)) {
            Problem(SmfProblemKind::ShortHeaderChunk, 0, 0, length);
            return;
        }
        header_.format = format;
        header_.declaredTracks = tracks;
        header_.division = division;
        headerComplete_ = true;
    }

    void WalkTrack(std::int64_t start, std::int64_t end, std::uint32_t track) {
        TrackState t{track, end};
        std::int64_t p = start;
        while (p < end && !t.ended) {
            const VarLenQuantity delta = ReadVarLenQuantity(bytes_, p, end);
            Span(p, delta.end, SmfSpanKind::DeltaTime, 0, track);
            if (!delta.complete || delta.end == end) {
                CutOff(p, t);
                break;
            }
            p = Event(delta.end, t);
        }
        if (pending_) {
            Problem(SmfProblemKind::SysexNotEnded, message_.eventOffset, track);
            FinishMessage();
        }
        if (!t.ended) Problem(SmfProblemKind::NoEndOfTrack, start - ChunkHeaderLength, track);
    }

    // The event at p, after its delta time; gives where the next delta time
    // begins, or the track's end once the track can be read no further.
    std::int64_t Event(std::int64_t p, TrackState& t) {
        const std::uint8_t b = bytes_[p];
        if (b == MetaEventByte) return MetaEvent(p, t);
        if (b == SysexStartByte || b == EndOfSysex) return SysexOrEscapeEvent(p, t);
        if (b >= SysexStartByte) {
            Problem(SmfProblemKind::UndefinedStatus, p, t.index, b);
            return Unreadable(p, t, b);
        }
        return ChannelEvent(p, t);
    }

    std::int64_t MetaEvent(std::int64_t p, TrackState& t) {
        const std::uint8_t type = p + 1 < t.end ? bytes_[p + 1] : 0;
        const VarLenQuantity length = ReadVarLenQuantity(bytes_, std::min(p + 2, t.end), t.end);
        if (p + 1 >= t.end || !length.complete || length.value > t.end - length.end) {
            Span(p, t.end, SmfSpanKind::MetaEvent, type, t.index);
            return CutOff(p, t);
        }
        const std::int64_t e = length.end + length.value;
        Span(p, e, SmfSpanKind::MetaEvent, type, t.index);
        t.cancelled = true;
        if (type != EndOfTrackType) return e;
        Span(e, t.end, SmfSpanKind::AfterEndOfTrack, 0, t.index);
        t.ended = true;
        return t.end;
    }

    std::int64_t SysexOrEscapeEvent(std::int64_t p, TrackState& t) {
        const VarLenQuantity length = ReadVarLenQuantity(bytes_, p + 1, t.end);
        const bool cut = !length.complete || length.value > t.end - length.end;
        const std::int64_t dataLength = cut ? t.end - length.end : length.value;
        const std::int64_t e = length.end + dataLength;
        const bool endsMessage = !cut && dataLength > 0 && bytes_[e - 1] == EndOfSysex;
        SysexEvent(bytes_[p], SmfPacket{p, length.end, dataLength}, endsMessage, t.index);
        t.cancelled = true;
        return cut ? CutOff(p, t) : e;
    }

    std::int64_t ChannelEvent(std::int64_t p, TrackState& t) {
        const std::uint8_t b = bytes_[p];
        std::int64_t first = p;
        SmfSpanKind kind = SmfSpanKind::RunningStatusData;
        if (b >= StatusBit) {
            t.status = b;
            t.cancelled = false;
            kind = SmfSpanKind::ChannelMessage;
            ++first;
        } else if (t.status == 0) {
            Problem(SmfProblemKind::RunningStatusWithoutStatus, p, t.index);
            return Unreadable(p, t, 0);
        } else if (t.cancelled) {
            // Players keep the status here, as the file's author meant.
            Problem(SmfProblemKind::RunningStatusAfterSysexOrMeta, p, t.index, t.status);
            t.cancelled = false;
        }
        const std::int64_t need = ChannelDataLength(t.status);
        if (need > t.end - first) {
            Span(p, t.end, kind, t.status, t.index);
            return CutOff(p, t);
        }
        for (std::int64_t i = first; i < first + need; ++i)
            if (bytes_[i] >= StatusBit) Problem(SmfProblemKind::DataByteExpected, i, t.index, bytes_[i]);
        Span(p, first + need, kind, t.status, t.index);
        return first + need;
    }

    // The track ends inside the event (or delta time) at p.
    std::int64_t CutOff(std::int64_t p, TrackState& t) {
        Problem(SmfProblemKind::EventCutOff, p, t.index);
        t.ended = true;
        return t.end;
    }

    std::int64_t Unreadable(std::int64_t p, TrackState& t, std::uint8_t detail) {
        Span(p, t.end, SmfSpanKind::UnreadableTrackData, detail, t.index);
        t.ended = true;
        return t.end;
    }

    void SysexEvent(std::uint8_t b, const SmfPacket& packet, bool endsMessage, std::uint32_t track) {
        const std::int64_t e = packet.dataOffset + packet.dataLength;
        if (b == EndOfSysex && !pending_) {
            Span(packet.eventOffset, e, SmfSpanKind::EscapeEvent, b, track);
            visitor_.OnEscape(SmfEscape{packet.eventOffset, packet.dataOffset, packet.dataLength, track});
            return;
        }
        if (b == SysexStartByte) {
            if (pending_) {
                Problem(SmfProblemKind::SysexNotEnded, message_.eventOffset, track);
                FinishMessage();
            }
            pending_ = true;
            message_ = SmfSysex{packet.eventOffset, 1, track, 0, false};
            Span(packet.eventOffset, e, SmfSpanKind::SysexEvent, b, track);
        } else {
            Span(packet.eventOffset, e, SmfSpanKind::ContinuationEvent, b, track);
        }
        packets_.push_back(packet);
        message_.length += packet.dataLength;
        ++message_.packetCount;
        if (endsMessage) {
            message_.complete = true;
            FinishMessage();
        }
    }

    void FinishMessage() {
        visitor_.OnSysex(message_, packets_);
        packets_.clear();
        pending_ = false;
    }

    void Span(std::int64_t begin, std::int64_t end, SmfSpanKind kind, std::uint8_t detail, std::uint32_t track) {
        if (end > begin) visitor_.OnSpan(SmfSpan{begin, end, kind, detail, track});
    }

    void Problem(SmfProblemKind kind, std::int64_t offset, std::uint32_t track, std::uint64_t value = 0) {
        visitor_.OnProblem(SmfProblem{kind, offset, track, value});
    }

    const std::uint8_t* bytes_;
    std::int64_t size_;
    SmfVisitor& visitor_;
    SmfHeader header_;
    bool headerComplete_ = false;
    bool pending_ = false;
    SmfSysex message_;
    std::vector<SmfPacket> packets_;
};

}  // namespace

SmfHeader WalkSmf(std::span<const std::uint8_t> file, SmfVisitor& visitor) { return Walker(file, visitor).Walk(); }

}  // namespace quorvel
