// SPDX-License-Identifier: MIT
#pragma once
// Text to Sysex's reader: hex text in, the bytes its pairs spell out. The
// text comes in pieces, put where Room says; the lines of a piece are parsed
// where they lie, and a line that the piece does not end waits at the front
// of the buffer for the rest of it. A line longer than a piece is parsed as
// far as what follows cannot change it, so only a character or so of it waits.

#include <cstdint>
#include <functional>
#include <string_view>

#include <string>

#include "convert/byte_buffer.h"
#include "convert/output_sink.h"
#include "convert/text_encoding.h"
#include "platform/exceptions.h"

namespace quorvel {

// A malformed pair: the text-to-integer conversion's own message, "'0xG1' is
// not a valid integer value", and where the pair stands. When the reader
// knows the file's name, the message goes on with the place on a line of its
// own, "in patch.txt, line 2, column 7", and bytes of the pair that are no
// UTF-8 shown as \xHH, so that a box or terminal can show them.
class EBadPairError : public EConvertError {
public:
    EBadPairError(const std::string& converterMessage, const std::string& fileName, std::int64_t line,
                  std::int64_t column);
    // The conversion's message alone, bytes as they are.
    const std::string& ConverterMessage() const { return converterMessage_; }
    std::int64_t Line() const { return line_; }      // from 1
    std::int64_t Column() const { return column_; }  // from 1, in bytes of the line as decoded, as --check counts

private:
    std::string converterMessage_;
    std::int64_t line_;
    std::int64_t column_;
};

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
    // Throws EBadPairError at a malformed pair, with what was parsed before
    // it in the output.
    void Feed(std::int64_t count, bool atEnd);
    // The name of the file the text comes from, for the place in a malformed
    // pair's message; without one the message is the conversion's alone.
    void NamePlaces(std::string fileName) { fileName_ = std::move(fileName); }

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
    [[noreturn]] void RaiseBadPair(const char* pair) const;
    void PlacePairs(std::int64_t line, const char* from, std::int64_t column) {
        placeLine_ = line;
        columnFrom_ = from;
        columnAt_ = column;
    }

    ByteBuffer ownText_;
    ByteBuffer& text_;
    OutputSink& out_;
    TextDecoder decoder_;
    std::int64_t held_ = 0;  // bytes of an open line at the front of text_
    LineStart lineStart_;
    const LineWatch* watch_ = nullptr;
    std::int64_t lines_ = 0;
    // The place of the pairs being parsed: their line's number, and the
    // column of the character at columnFrom_ in the buffer.
    std::int64_t placeLine_ = 0;
    const char* columnFrom_ = nullptr;
    std::int64_t columnAt_ = 1;
    // The column of the first character at the front of the buffer, when
    // that character continues a line begun in an earlier piece.
    std::int64_t heldColumn_ = 1;
    std::string fileName_;
    std::int64_t textSize_ = 0;
};

}  // namespace quorvel
