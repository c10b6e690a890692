// Sysex to Text: every input byte becomes two uppercase hex digits and a
// blank. Only byte values decide where a line ends: an F7 always does, and a
// counter, which status bytes set to 13 or 14 and every other byte raises,
// ends a line once it passes 32. A sysex dump thus gets one line per message
// of up to 34 bytes, while channel messages share a line with what follows.

#include <array>
#include <cstring>

#include "bytes/byte_io.h"
#include "convert/conversion_job.h"
#include "convert/hex_text_writer.h"

namespace quorvel {
namespace {

constexpr int LineCounterLimit = 32;
constexpr int CounterUnchanged = -1;
constexpr std::size_t CharsPerByte = 3;
constexpr std::string_view LineBreak = "\r\n";

// "00 " to "FF ", each with a spare blank, so that a byte costs one
// four-character copy whose last character the next byte overwrites.
constexpr std::size_t TextStore = 4;
struct ByteTexts {
    std::array<std::array<char, TextStore>, 256> text{};
    constexpr ByteTexts() {
        constexpr char digits[] = "0123456789ABCDEF";
        for (int b = 0; b < 256; ++b) text[b] = {digits[b >> 4], digits[b & 0xF], ' ', ' '};
    }
};
constexpr ByteTexts HexByteTexts;

// Eight bytes at a time where nothing can end a line: no byte has its high
// bit set (no status byte, no F7), and the counter stays at most 32.
constexpr std::int64_t WordBytes = 8;
constexpr std::uint64_t HighBits = 0x8080808080808080ull;
constexpr int LastCounterForAWord = LineCounterLimit - (WordBytes - 1);

// The value the line counter takes at a byte, by its high four bits.
constexpr int CounterAt(std::uint8_t b) {
    switch (b >> 4) {
        case 0x8: case 0x9: case 0xA: case 0xB: return 13;
        case 0xC: case 0xD: return 14;
        case 0xE: return 13;
        default: return CounterUnchanged;
    }
}

}  // namespace

void ConversionJob::FormatHexText(PieceReader& input) {
    HexTextWriter writer(Out);
    if (InBuf.size() < input.NextSize()) InBuf.Allocate(input.NextSize());
    while (!input.AtEnd()) {
        const std::int64_t got = input.Read(InBuf.data());
        if (got <= 0) break;
        writer.Feed(InBuf.data(), got);
    }
    writer.Finish();
}

void HexTextWriter::Feed(const std::uint8_t* bytes, std::int64_t count) {
    // Locals, which the character stores into the line cannot alias.
    char* const line = line_.data();
    std::size_t length = length_;
    int counter = counter_;
    auto handOver = [&](bool lineEnds) {
        length_ = length;
        HandOver(lineEnds);
        length = 0;
    };
    // Room a word's text needs, its spare character and a line break included.
    constexpr std::size_t WordRoom = WordBytes * CharsPerByte + (TextStore - CharsPerByte) + LineBreak.size();
    for (std::int64_t i = 0; i < count; ++i) {
        if (counter <= LastCounterForAWord && count - i >= WordBytes && length + WordRoom <= line_.size()) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            if ((word & HighBits) == 0) {
                for (std::int64_t k = 0; k < WordBytes; ++k)
                    std::memcpy(line + length + k * CharsPerByte, HexByteTexts.text[bytes[i + k]].data(), TextStore);
                length += WordBytes * CharsPerByte;
                counter += WordBytes;
                i += WordBytes - 1;
                continue;
            }
        }
        const std::uint8_t b = bytes[i];
        if (length + TextStore + LineBreak.size() > line_.size()) handOver(false);
        std::memcpy(line + length, HexByteTexts.text[b].data(), TextStore);
        length += CharsPerByte;
        if (const int set = CounterAt(b); set != CounterUnchanged) counter = set;
        if (b == EndOfSysex || counter > LineCounterLimit) {
            handOver(true);
            counter = 0;
        } else {
            ++counter;
        }
    }
    length_ = length;
    counter_ = counter;
}

void HexTextWriter::HandOver(bool lineEnds) {
    if (lineEnds) {
        std::memcpy(line_.data() + length_, LineBreak.data(), LineBreak.size());
        length_ += LineBreak.size();
    }
    out_.Append(reinterpret_cast<const std::uint8_t*>(line_.data()), static_cast<std::int64_t>(length_));
    length_ = 0;
}

}  // namespace quorvel
