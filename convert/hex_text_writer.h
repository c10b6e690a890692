// SPDX-License-Identifier: MIT
#pragma once
// Sysex to Text's writer: bytes in, lines of hex pairs out, each line with
// the CR LF that saving the lines as a text file puts after it. The line
// being built waits in the writer between feeds, so a whole buffer is one
// feed and a file read in pieces is one feed a piece.

#include <array>
#include <cstdint>

#include "convert/output_sink.h"

namespace quorvel {

class HexTextWriter {
public:
    explicit HexTextWriter(OutputSink& out) : out_(out) {}

    // Formats the next count input bytes.
    void Feed(const std::uint8_t* bytes, std::int64_t count);
    // The end of the input: the last line, ended as every line is.
    void Finish() { HandOver(true); }

private:
    // Lines are built here and handed over whole; the rare line longer than
    // this (status bytes keep lowering the counter) goes over in pieces.
    static constexpr std::int64_t LineRoom = 4096;
    std::array<char, LineRoom> line_;
    std::int64_t length_ = 0;
    int counter_ = 0;

    void HandOver(bool lineEnds);

    OutputSink& out_;
};

}  // namespace quorvel
