// Sysex to Midi: every F0 of a raw dump starts one sysex event, whose body
// runs to the next F0 or the end of the input. F7 is not looked for, so bytes
// between an F7 and the next F0 travel in the body of the message before.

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
    // The track's length field is written last, so a track too long for it
    // is found before anything is, by counting the events' bytes.
    const auto eventBytes = [&] {
        std::int64_t total = 0;
        for (std::int64_t start = first; start < InLen;) {
            const std::int64_t next = NextSysexStart(in, start + 1, InLen);
            const std::int64_t bodyLength = next - start - 1;
            total += 2 + VarLenSize(static_cast<std::uint64_t>(bodyLength), BodyLengthMinBytes(bodyLength)) + bodyLength;
            start = next;
        }
        return total;
    };
    if (!TrackFits(SysexToMidiCredit, MostEventBytesPerInputByte * (InLen - first), eventBytes)) return false;
    StartSmfImage(SysexToMidiCredit);
    std::int64_t start = first;
    for (std::int64_t events = 0; start < InLen; ++events) {
        // The next F0 is found here rather than in a table of every offset:
        // a dump of F0 bytes alone would need eight bytes of table per byte.
        const std::int64_t next = NextSysexStart(in, start + 1, InLen);
        const std::int64_t bodyLength = next - start - 1;

        std::uint8_t head[2 + MaxVarLenBytes];
        head[0] = events == 0 ? 0 : SysexEventDelta;
        head[1] = SysexStartByte;
        const int lengthBytes =
            EncodeVarLen(static_cast<std::uint64_t>(bodyLength), BodyLengthMinBytes(bodyLength), head + 2);
        Out.Append(head, 2 + lengthBytes);
        Out.Append(in + start + 1, bodyLength);
        start = next;
    }
    CloseSmfImage(SysexCount > 0 ? SysexEventDelta : 0);
    return true;
}

}  // namespace quorvel
