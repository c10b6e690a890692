#include "check/smf_walk.h"

#include <algorithm>

#include "bytes/byte_io.h"

namespace quorvel {
namespace {

constexpr std::string_view TrackTag = "MTrk";
constexpr std::size_t ChunkHeaderLength = 8;
constexpr std::size_t ChunkTagLength = 4;
constexpr std::size_t HeaderDataLength = 6;
constexpr std::uint8_t FirstSystemStatus = 0xF0;

enum ChunkTagKind : std::uint8_t { HeaderChunk = 0, TrackChunk = 1, OtherChunk = 2 };

// A quantity at pos, as the conversion's own scan reads it.
struct Quantity {
    std::uint32_t value;
    std::size_t end;
    bool complete;
};
Quantity ReadQuantity(std::span<const std::uint8_t> file, std::size_t pos, std::size_t end) {
    const VarLenQuantity q =
        ReadVarLenQuantity(file.data(), static_cast<std::int64_t>(pos), static_cast<std::int64_t>(end));
    return {q.value, static_cast<std::size_t>(q.end), q.complete};
}

std::uint32_t BigEndian32(std::span<const std::uint8_t> file, std::size_t pos) {
    return (static_cast<std::uint32_t>(file[pos]) << 24) | (static_cast<std::uint32_t>(file[pos + 1]) << 16) |
           (static_cast<std::uint32_t>(file[pos + 2]) << 8) | file[pos + 3];
}

std::uint16_t BigEndian16(std::span<const std::uint8_t> file, std::size_t pos) {
    return static_cast<std::uint16_t>((file[pos] << 8) | file[pos + 1]);
}

bool TagIs(std::span<const std::uint8_t> file, std::size_t pos, std::string_view tag) {
    return std::equal(tag.begin(), tag.end(), file.begin() + static_cast<std::ptrdiff_t>(pos),
                      [](char t, std::uint8_t b) { return static_cast<std::uint8_t>(t) == b; });
}

std::size_t ChannelDataLength(std::uint8_t status) {
    return status >= ProgramChangeStatus && status < PitchBendStatus ? 1 : 2;
}

class Walker {
public:
    Walker(std::span<const std::uint8_t> file, SmfVisitor& visitor) : file_(file), visitor_(visitor) {}

    SmfHeader Walk() {
        const std::size_t size = file_.size();
        if (size < ChunkHeaderLength || !TagIs(file_, 0, MidiHeaderTag)) Problem(SmfProblemKind::NoHeaderChunk, 0, 0);
        std::size_t pos = 0;
        while (pos < size) {
            if (size - pos < ChunkHeaderLength) {
                Span(pos, size, SmfSpanKind::OutsideChunk, 0, 0);
                Problem(SmfProblemKind::ChunkHeaderCutOff, pos, 0);
                break;
            }
            const ChunkTagKind tag = TagIs(file_, pos, MidiHeaderTag) ? HeaderChunk
                                     : TagIs(file_, pos, TrackTag)    ? TrackChunk
                                                                      : OtherChunk;
            const std::uint32_t length = BigEndian32(file_, pos + ChunkTagLength);
            const std::uint32_t track = tag == TrackChunk ? header_.trackChunks : 0;
            Span(pos, pos + ChunkHeaderLength, SmfSpanKind::ChunkHeader, tag, track);
            const std::size_t start = pos + ChunkHeaderLength;
            std::size_t end = start + length;
            if (length > size - start) {
                Problem(SmfProblemKind::ChunkPastEnd, pos, track, length);
                end = size;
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
            pos = end;
        }
        if (headerComplete_ && header_.trackChunks != header_.declaredTracks)
            Problem(SmfProblemKind::TrackCountMismatch, 0, 0, header_.declaredTracks);
        return header_;
    }

private:
    void ReadHeader(std::size_t start, std::size_t end, std::uint32_t length) {
        header_.present = true;
        if (length < HeaderDataLength || end - start < HeaderDataLength) {
            Problem(SmfProblemKind::ShortHeaderChunk, 0, 0, length);
            return;
        }
        header_.format = BigEndian16(file_, start);
        header_.declaredTracks = BigEndian16(file_, start + 2);
        header_.division = BigEndian16(file_, start + 4);
        headerComplete_ = true;
    }

    void WalkTrack(std::size_t start, std::size_t end, std::uint32_t track) {
        std::uint8_t status = 0;  // the running status, 0 for none
        bool cancelled = false;   // a sysex or meta event came after the status
        bool ended = false;       // by end of track, or by a fault already reported
        std::size_t p = start;
        while (p < end) {
            const Quantity delta = ReadQuantity(file_, p, end);
            Span(p, delta.end, SmfSpanKind::DeltaTime, 0, track);
            if (!delta.complete || delta.end == end) {
                Problem(SmfProblemKind::EventCutOff, p, track);
                ended = true;
                break;
            }
            p = delta.end;
            const std::uint8_t b = file_[p];
            if (b == MetaEventByte) {
                const std::uint8_t type = p + 1 < end ? file_[p + 1] : 0;
                const Quantity length = ReadQuantity(file_, std::min(p + 2, end), end);
                if (p + 1 >= end || !length.complete || length.value > end - length.end) {
                    Span(p, end, SmfSpanKind::MetaEvent, type, track);
                    Problem(SmfProblemKind::EventCutOff, p, track);
                    ended = true;
                    break;
                }
                const std::size_t e = length.end + length.value;
                Span(p, e, SmfSpanKind::MetaEvent, type, track);
                p = e;
                cancelled = true;
                if (type == EndOfTrackType) {
                    Span(p, end, SmfSpanKind::AfterEndOfTrack, 0, track);
                    p = end;
                    ended = true;
                }
            } else if (b == SysexStartByte || b == EndOfSysex) {
                const Quantity length = ReadQuantity(file_, p + 1, end);
                const bool cut = !length.complete || length.value > end - length.end;
                const std::size_t dataLength = cut ? end - length.end : length.value;
                const std::size_t e = length.end + dataLength;
                const bool endsMessage = !cut && dataLength > 0 && file_[e - 1] == EndOfSysex;
                SysexEvent(b, SmfPacket{p, length.end, dataLength}, endsMessage, track);
                cancelled = true;
                if (cut) {
                    Problem(SmfProblemKind::EventCutOff, p, track);
                    ended = true;
                    break;
                }
                p = e;
            } else if (b >= FirstSystemStatus) {
                Problem(SmfProblemKind::UndefinedStatus, p, track, b);
                Span(p, end, SmfSpanKind::UnreadableTrackData, b, track);
                ended = true;
                break;
            } else {
                std::size_t first = p;
                SmfSpanKind kind = SmfSpanKind::RunningStatusData;
                if (b >= StatusBit) {
                    status = b;
                    cancelled = false;
                    kind = SmfSpanKind::ChannelMessage;
                    ++first;
                } else if (status == 0) {
                    Problem(SmfProblemKind::RunningStatusWithoutStatus, p, track);
                    Span(p, end, SmfSpanKind::UnreadableTrackData, 0, track);
                    ended = true;
                    break;
                } else if (cancelled) {
                    // Players keep the status here, as the file's author meant.
                    Problem(SmfProblemKind::RunningStatusAfterSysexOrMeta, p, track, status);
                    cancelled = false;
                }
                const std::size_t need = ChannelDataLength(status);
                if (need > end - first) {
                    Span(p, end, kind, status, track);
                    Problem(SmfProblemKind::EventCutOff, p, track);
                    ended = true;
                    break;
                }
                for (std::size_t i = first; i < first + need; ++i)
                    if (file_[i] >= StatusBit) Problem(SmfProblemKind::DataByteExpected, i, track, file_[i]);
                Span(p, first + need, kind, status, track);
                p = first + need;
            }
        }
        if (pending_) {
            Problem(SmfProblemKind::SysexNotEnded, message_.eventOffset, track);
            FinishMessage();
        }
        if (!ended) Problem(SmfProblemKind::NoEndOfTrack, start - ChunkHeaderLength, track);
    }

    void SysexEvent(std::uint8_t b, const SmfPacket& packet, bool endsMessage, std::uint32_t track) {
        const std::size_t e = packet.dataOffset + packet.dataLength;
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

    void Span(std::size_t begin, std::size_t end, SmfSpanKind kind, std::uint8_t detail, std::uint32_t track) {
        if (end > begin) visitor_.OnSpan(SmfSpan{begin, end, kind, detail, track});
    }

    void Problem(SmfProblemKind kind, std::size_t offset, std::uint32_t track, std::uint64_t value = 0) {
        visitor_.OnProblem(SmfProblem{kind, offset, track, value});
    }

    std::span<const std::uint8_t> file_;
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
