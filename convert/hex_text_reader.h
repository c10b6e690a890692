#pragma once
// Text to Sysex's reader: hex text in, the bytes its pairs spell out. The
// text comes in pieces, put where Room says; the lines of a piece are parsed
// where they lie, and a line that the piece does not end waits at the front
// of the buffer for the rest of it. A line longer than a piece is parsed as
// far as what follows cannot change it, so only a character or so of it waits.

#include <cstdint>
#include <functional>
#include <string_view>

#include "convert/byte_buffer.h"
#include "convert/output_sink.h"
#include "convert/text_encoding.h"

namespace quorvel {

class HexTextReader {
public:
    // A reader whose pieces go into a buffer of its own.
    explicit HexTextReader(OutputSink& out) : text_(ownText_), out_(out) {}
    // A reader of a text that already stands at the front of text (an
    // input read whole), parsed where it lies.
    HexTextReader(ByteBuffer& text, OutputSink& out) : text_(text), out_(out) {}

    // Where the next count bytes of the file go, with room to decode them.
    std::uint8_t* Room(std::int64_t count);
    // Parses the count bytes put at Room; atEnd: no more text follows.
    // Throws EConvertError at a malformed pair, with what was parsed before
    // it in the output.
    void Feed(std::int64_t count, bool atEnd);

    // Told of each line as it is parsed, with its number (from 1) and the
    // output's length before it; lines are whole when the text comes in one
    // piece. For the check report, which maps bytes back to their places.
    using LineWatch = std::function<void(std::int64_t line, std::string_view text, std::int64_t outputBefore)>;
    void WatchLines(const LineWatch* watch) { watch_ = watch; }
    // Bytes of text the last feed left in the buffer, decoded.
    std::int64_t TextSize() const { return textSize_; }

private:
    // How a line begun in an earlier piece began.
    struct LineStart {
        bool begun = false;      // the line's first pair is behind
        bool commented = false;  // a comment began: the rest is dropped
    };
    struct PairWalk;
    std::int64_t ParseLineStart(std::string_view part);
    void ParseLineEnd(std::string_view line);
    const char* ParsePairs(std::string_view text, bool firstPairHere, bool& commented);
    // Parses the pairs of one slice of the output's room; false when the
    // walk ended at a comment.
    bool ParseSlice(PairWalk& walk, bool firstPairHere, bool& commented);

    ByteBuffer ownText_;
    ByteBuffer& text_;
    OutputSink& out_;
    TextDecoder decoder_;
    std::int64_t held_ = 0;  // bytes of an open line at the front of text_
    LineStart lineStart_;
    const LineWatch* watch_ = nullptr;
    std::int64_t lines_ = 0;
    std::int64_t textSize_ = 0;
};

}  // namespace quorvel
