// SPDX-License-Identifier: MIT
#pragma once
// Generated inputs for the benchmarks. Every converter is measured on
// inputs of every power of two from 1 to 256 MiB (QuorvelSizes), so that
// its bytes per second at each doubling show whether its cost is linear.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_job.h"
#include "convert/silent_host.h"
#include "tests/support/load_input.h"

namespace quorvel::bench {

using Bytes = std::vector<std::uint8_t>;

// The input sizes every converter is measured at: 1, 2, 4, ... 256 MiB.
inline void QuorvelSizes(::benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(2)->Range(1 << 20, 256 << 20)->Unit(::benchmark::kMillisecond);
}

// A dump of complete messages of 100 to 4000 bytes with random data bytes.
inline Bytes TypicalDump(std::int64_t size, unsigned seed = 1) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> length(100, 4000);
    Bytes dump;
    dump.reserve(static_cast<std::size_t>(size));
    while (static_cast<std::int64_t>(dump.size()) < size) {
        const int n = length(rng);
        dump.push_back(0xF0);
        for (int i = 0; i < n - 2; i += 4) {
            // Four data bytes per draw: generating 256 MiB byte by byte is slow.
            const std::uint32_t r = rng();
            for (int k = 0; k < 4 && i + k < n - 2; ++k) dump.push_back(static_cast<std::uint8_t>((r >> (8 * k)) & 0x7F));
        }
        dump.push_back(0xF7);
    }
    dump.resize(static_cast<std::size_t>(size));
    return dump;
}

// Nothing but F0 bytes: one message per byte, the most messages a dump can hold.
inline Bytes F0Dump(std::int64_t size) { return Bytes(static_cast<std::size_t>(size), 0xF0); }

// Note-on messages with their status byte each: the status keeps the hex
// writer's line counter low, so the whole input is one line of text.
inline Bytes ChannelMessages(std::int64_t size) {
    Bytes bytes(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t at = i % 3;
        bytes[i] = at == 0 ? 0x90 : static_cast<std::uint8_t>(at == 1 ? (i / 3) % 128 : 0x64);
    }
    return bytes;
}

// The Standard MIDI File that Sysex to Midi makes of a dump.
inline Bytes SmfOf(const Bytes& dump) {
    SilentHost host;
    ConversionJob job(host);
    ConvertBytes(job, ctSysexToMidi, dump);
    return OutputOf(job);
}

// Hex text of a typical dump, size characters: lines of 16 pairs (48
// characters) ended by CR LF, or one single line.
inline std::string HexText(std::int64_t size, bool oneLine) {
    constexpr std::size_t PairsPerLine = 16;
    const Bytes dump = TypicalDump(size / 3 + 1);
    std::string text;
    text.reserve(static_cast<std::size_t>(size) + 64);
    for (std::size_t i = 0; i < dump.size() && static_cast<std::int64_t>(text.size()) < size; ++i) {
        text += HexDigits[dump[i] >> 4];
        text += HexDigits[dump[i] & 0xF];
        text += ' ';
        if (!oneLine && i % PairsPerLine == PairsPerLine - 1) text += "\r\n";
    }
    text.resize(static_cast<std::size_t>(size));
    return text;
}

// One line: a pair, a lone digit and size characters of blanks in all. What
// the digit makes depends on what follows the blanks, so they are held as
// the line is read, piece by piece.
inline std::string LoneDigitThenBlanks(std::int64_t size) {
    std::string text = "F0 7";
    text.resize(static_cast<std::size_t>(size), ' ');
    return text;
}

}  // namespace quorvel::bench
