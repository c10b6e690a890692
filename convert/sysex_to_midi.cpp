// Sysex to Midi: every F0 of a raw dump starts one sysex event, whose body
// runs to the next F0 or the end of the input. F7 is not looked for, so bytes
// between an F7 and the next F0 travel in the body of the message before.

#include "convert/byte_io.h"
#include "convert/conversion_job.h"

namespace quorvel {
namespace {

constexpr std::string_view SysexToMidiCredit = "Sysex To Midi by Pellworth";
constexpr std::uint8_t SysexEventDelta = 12;

// Bodies of 127 bytes and more get at least two length bytes (127 is 80 7F).
constexpr std::int64_t LongestOneByteBody = 126;

}  // namespace

void ConversionJob::BuildSmfFromSysex() {
    StartSmfImage(SysexToMidiCredit);
    for (std::int64_t i = 0; i < SysexCount; ++i) {
        const std::int64_t start = SysexStart[static_cast<std::size_t>(i)];
        const std::int64_t bodyLength = SysexStart[static_cast<std::size_t>(i) + 1] - start - 1;

        std::uint8_t head[2 + MaxVarLenBytes];
        head[0] = i == 0 ? 0 : SysexEventDelta;
        head[1] = SysexStartByte;
        const int lengthBytes = EncodeVarLen(static_cast<std::uint64_t>(bodyLength),
                                             bodyLength <= LongestOneByteBody ? 1 : 2, head + 2);
        AppendOut(head, 2 + lengthBytes);
        AppendOut(InBuf.data() + start + 1, bodyLength);
    }
    CloseSmfImage(SysexCount > 0 ? SysexEventDelta : 0);
}

}  // namespace quorvel
