// SPDX-License-Identifier: MIT
// Sysex to Midi: every F0 of a raw dump starts one sysex event, whose body
// runs to the next F0 or the end of the input. F7 is not looked for, so bytes
// between an F7 and the next F0 travel in the body of the message before.

#include <algorithm>

#include "bytes/byte_io.h"
#include "convert/conversion_job.h"
#include "convert/smf_frame.h"

namespace quorvel {
namespace {

constexpr std::string_view SysexToMidiCredit = "Sysex To Midi by Pellworth";

// Bodies of 127 bytes and more get at least two length bytes (127 is 80 7F).
constexpr std::int64_t LongestOneByteBody = 126;

// The fewest bytes the build writes a body's length field in.
int BodyLengthMinBytes(std::int64_t bodyLength) { return bodyLength <= LongestOneByteBody ? 1 : 2; }

}  // namespace

bool ConversionJob::BuildSmfFromSysex() {
    const std::uint8_t* in = InBuf.data();
    const std::int64_t first = SysexCount > 0 ? SysexStart[0] : InLen;
    // An event's bytes on a cable: its F0 and body.
    const auto forEachEvent = [&](auto&& event) {
        for (std::int64_t start = first; start < InLen;) {
            const std::int64_t next = NextSysexStart(in, start + 1, InLen);
            event(start, next);
            start = next;
        }
    };
    if (Pace) {
        std::int64_t longest = 0;
        forEachEvent([&](std::int64_t start, std::int64_t next) { longest = std::max(longest, next - start); });
        if (!PaceFits(longest)) return false;
    }
    // The track's length field is written last, so a track too long for it
    // is found before anything is, by counting the events' bytes.
    const auto eventBytes = [&] {
        std::int64_t total = 0;
        std::int64_t delta = 0;
        forEachEvent([&](std::int64_t start, std::int64_t next) {
            const std::int64_t bodyLength = next - start - 1;
            total += VarLenSize(static_cast<std::uint64_t>(delta), 1) + 1 +
                     VarLenSize(static_cast<std::uint64_t>(bodyLength), BodyLengthMinBytes(bodyLength)) + bodyLength;
            delta = DeltaAfter(next - start, SysexEventDelta);
        });
        return total;
    };
    if (!TrackFits(SysexToMidiCredit, InLen - first, eventBytes)) return false;
    StartSmfImage(SysexToMidiCredit);
    // The first event is at time 0; every later one waits for the one before.
    std::int64_t delta = 0;
    // The next F0 is found as the events are written rather than in a table
    // of every offset: a dump of F0 bytes alone would need eight bytes of
    // table per byte.
    forEachEvent([&](std::int64_t start, std::int64_t next) {
        const std::int64_t bodyLength = next - start - 1;
        std::uint8_t head[2 * MaxVarLenBytes + 1];
        int headLength = EncodeVarLen(static_cast<std::uint64_t>(delta), 1, head);
        head[headLength++] = SysexStartByte;
        headLength += EncodeVarLen(static_cast<std::uint64_t>(bodyLength), BodyLengthMinBytes(bodyLength),
                                   head + headLength);
        Out.Append(head, headLength);
        Out.Append(in + start + 1, bodyLength);
        delta = DeltaAfter(next - start, SysexEventDelta);
    });
    CloseSmfImage(SysexCount > 0 ? delta : 0);
    return true;
}

}  // namespace quorvel
