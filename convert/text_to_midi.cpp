// Text to Midi: the bytes parsed from hex text become the events of one
// track. An F0 and everything up to the next F7 is one sysex event at delta
// time 12; any other byte with the data bytes after it is one event at delta
// time 0, written as it stands. Nothing is validated.

#include <cstring>

#include "bytes/byte_io.h"
#include "convert/conversion_job.h"

namespace quorvel {
namespace {

constexpr std::string_view TextToMidiCredit = "Text To Midi by Pellworth";
constexpr std::uint8_t SysexEventDelta = 12;
constexpr std::uint8_t OtherEventDelta = 0;
constexpr std::uint8_t MarkerDelta = 0;
// Lengths from 1 to 127 take one byte; only 128 and more take two or more.
constexpr int SysexLengthMinBytes = 1;

}  // namespace

void ConversionJob::ConvertTextToMidi(PieceReader& input) {
    OutputTarget* const output = Out.Writer();
    // The events are found in the parsed bytes as a whole, so they stay in
    // memory; only the image is streamed.
    Out.Start(nullptr);
    ParseHexText(input);
    BuildSmfFromBytes(output);
}

void ConversionJob::BuildSmfFromBytes(OutputTarget* output) {
    // The image is built where the parsed bytes are, so they move to InBuf,
    // whose text is no longer needed.
    const std::int64_t n = OutLen;
    if (InBuf.size() < n) InBuf.Allocate(n);
    if (n > 0) std::memcpy(InBuf.data(), OutBuf.data(), static_cast<std::size_t>(n));
    const std::uint8_t* data = InBuf.data();
    Out.Start(output);

    StartSmfImage(TextToMidiCredit);
    std::int64_t j = 0;
    while (j < n) {
        if (data[j] == SysexStartByte) {
            // Only F7 ends a sysex group; without one, the group takes the
            // rest of the data and its length field counts exactly that.
            const void* f7 = std::memchr(data + j + 1, EndOfSysex, static_cast<std::size_t>(n - j - 1));
            const std::int64_t end = f7 ? static_cast<const std::uint8_t*>(f7) - data + 1 : n;
            const std::int64_t bodyLength = end - j - 1;

            std::uint8_t head[2 + MaxVarLenBytes];
            head[0] = SysexEventDelta;
            head[1] = SysexStartByte;
            const int lengthBytes = EncodeVarLen(static_cast<std::uint64_t>(bodyLength), SysexLengthMinBytes, head + 2);
            Out.Append(head, 2 + lengthBytes);
            Out.Append(data + j + 1, bodyLength);
            j = end;
        } else {
            std::int64_t end = j + 1;
            while (end < n && data[end] < StatusBit) ++end;
            Out.Append(OtherEventDelta);
            Out.Append(data + j, end - j);
            j = end;
        }
    }
    CloseSmfImage(MarkerDelta);
}

}  // namespace quorvel
