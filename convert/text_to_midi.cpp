// SPDX-License-Identifier: MIT
// Text to Midi: the bytes parsed from hex text become the events of one
// track. An F0 and everything up to the next F7 is one sysex event at delta
// time 12; any other byte with the data bytes after it is one event at delta
// time 0, written as it stands. Nothing is validated.

#include <algorithm>

#include "bytes/byte_io.h"
#include "convert/conversion_job.h"
#include "convert/smf_frame.h"

namespace quorvel {
namespace {

constexpr std::string_view TextToMidiCredit = "Text To Midi by Pellworth";
constexpr std::uint8_t OtherEventDelta = 0;
constexpr std::uint8_t MarkerDelta = 0;
// Lengths from 1 to 127 take one byte; only 128 and more take two or more.
constexpr int SysexLengthMinBytes = 1;

// The bytes the text's pairs spell: the events are found in them as a
// whole, so they stay in memory while only the image is streamed.
struct ParsedBytes {
    ByteBuffer bytes;
    std::int64_t length = 0;
    OutputSink sink{bytes, length};
};

// Cuts data into the events of the track, in order: a sysex group from an
// F0 to its F7, and any other status with the data bytes after it. Only F7
// ends a sysex group; without one, the group takes the rest of the data.
// Calls event(start, end, sysex) for data[start, end).
template <typename Event>
void ForEachEvent(const std::uint8_t* data, std::int64_t n, Event&& event) {
    for (std::int64_t j = 0; j < n;) {
        const bool sysex = data[j] == SysexStartByte;
        std::int64_t end = j + 1;
        if (sysex) {
            const std::int64_t f7 = FindByte(data, j + 1, n, EndOfSysex);
            end = f7 < n ? f7 + 1 : n;
        } else {
            while (end < n && data[end] < StatusBit) ++end;
        }
        event(j, end, sysex);
        j = end;
    }
}

// The delta times of the events, in order: fixed ones, or each the cable
// time of the event before with a pace (the first at time 0).
class EventDeltas {
public:
    explicit EventDeltas(const std::optional<CablePace>& pace) : pace_(pace) {}
    // The delta of the event [start, end) about to be written.
    std::int64_t Next(std::int64_t start, std::int64_t end, bool sysex) {
        if (!pace_) return sysex ? SysexEventDelta : OtherEventDelta;
        const std::int64_t delta = after_;
        after_ = CableTicks(end - start, *pace_);
        return delta;
    }
    // The marker's delta, after the last event.
    std::int64_t Marker() const { return pace_ ? after_ : MarkerDelta; }

private:
    std::optional<CablePace> pace_;
    std::int64_t after_ = 0;
};

// The bytes of the events that data's n bytes make, as the build lays them out.
std::int64_t EventBytes(const std::uint8_t* data, std::int64_t n, EventDeltas deltas) {
    std::int64_t total = 0;
    ForEachEvent(data, n, [&](std::int64_t start, std::int64_t end, bool sysex) {
        const std::int64_t bodyLength = end - start - 1;
        total += VarLenSize(static_cast<std::uint64_t>(deltas.Next(start, end, sysex)), 1);
        total += sysex ? 1 + VarLenSize(static_cast<std::uint64_t>(bodyLength), SysexLengthMinBytes) + bodyLength
                       : end - start;
    });
    return total;
}

}  // namespace

bool ConversionJob::ConvertTextToMidi(PieceReader& input) {
    OutputTarget* const output = Out.Writer();
    ParsedBytes parsed;
    ParseHexTextInto(input, parsed.sink);
    return BuildSmfFromBytes(parsed.bytes.data(), parsed.length, output);
}

bool ConversionJob::BuildSmfFromBytes(const std::uint8_t* data, std::int64_t n, OutputTarget* output) {
    if (Pace) {
        std::int64_t longest = 0;
        ForEachEvent(data, n, [&](std::int64_t start, std::int64_t end, bool) { longest = std::max(longest, end - start); });
        if (!PaceFits(longest)) return false;
    }
    // The track's length field is written last, so a track too long for it
    // is found before anything is.
    if (!TrackFits(TextToMidiCredit, n, [&] { return EventBytes(data, n, EventDeltas(Pace)); }))
        return false;
    Out.Start(output);
    StartSmfImage(TextToMidiCredit);
    EventDeltas deltas(Pace);
    ForEachEvent(data, n, [&](std::int64_t start, std::int64_t end, bool sysex) {
        std::uint8_t head[2 * MaxVarLenBytes + 1];
        int headLength = EncodeVarLen(static_cast<std::uint64_t>(deltas.Next(start, end, sysex)), 1, head);
        if (!sysex) {
            Out.Append(head, headLength);
            Out.Append(data + start, end - start);
            return;
        }
        // The length field counts exactly the bytes after the F0.
        const std::int64_t bodyLength = end - start - 1;
        head[headLength++] = SysexStartByte;
        headLength += EncodeVarLen(static_cast<std::uint64_t>(bodyLength), SysexLengthMinBytes, head + headLength);
        Out.Append(head, headLength);
        Out.Append(data + start + 1, bodyLength);
    });
    CloseSmfImage(deltas.Marker());
    return true;
}

}  // namespace quorvel
