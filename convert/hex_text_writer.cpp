// SPDX-License-Identifier: MIT
// The hex text writer's line rules: every input byte becomes two uppercase
// hex digits and a blank. Only byte values decide where a line ends: an F7
// always does, and a counter, which status bytes set to 13 or 14 and every
// other byte raises, ends a line once it passes 32.

#include "convert/hex_text_writer.h"

#include <array>
#include <cstring>

#include "bytes/byte_io.h"

namespace quorvel {
namespace {

constexpr int LineCounterLimit = 32;
constexpr int CounterUnchanged = -1;
constexpr std::int64_t CharsPerByte = 3;
constexpr char LineBreak[] = {'\r', '\n'};
constexpr std::int64_t LineBreakLength = sizeof LineBreak;

// "00 " to "FF ", each with a spare blank, so that a byte costs one
// four-character copy whose last character the next byte overwrites.
constexpr std::int64_t TextStore = 4;
struct ByteTexts {
    std::array<std::array<char, TextStore>, 256> text{};
    constexpr ByteTexts() {
        for (int b = 0; b < 256; ++b) text[b] = {HexDigits[b >> 4], HexDigits[b & 0xF], ' ', ' '};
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

void HexTextWriter::Feed(const std::uint8_t* bytes, std::int64_t count) {
    // Locals, which the character stores into the line cannot alias.
    char* const line = line_.data();
    std::int64_t length = length_;
    int counter = counter_;
    auto handOver = [&](bool lineEnds) {
        length_ = length;
        HandOver(lineEnds);
        length = 0;
    };
    // Room a word's text needs, its spare character and a line break included.
    constexpr std::int64_t WordRoom = WordBytes * CharsPerByte + (TextStore - CharsPerByte) + LineBreakLength;
    for (std::int64_t i = 0; i < count; ++i) {
        if (counter <= LastCounterForAWord && count - i >= WordBytes && length + WordRoom <= LineRoom) {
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
        if (length + TextStore + LineBreakLength > LineRoom) handOver(false);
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
        std::memcpy(line_.data() + length_, LineBreak, sizeof LineBreak);
        length_ += LineBreakLength;
    }
    out_.Append(reinterpret_cast<const std::uint8_t*>(line_.data()), length_);
    length_ = 0;
}

}  // namespace quorvel
