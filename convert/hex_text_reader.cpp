// SPDX-License-Identifier: MIT
// The hex text reader: pairs of hex digits, blanks between pairs optional, a
// comment from the first ";", "/" or "." to the end of the line. A single
// character left at the end of a line is dropped; anything else where a pair
// is expected stops the parse with the text-to-integer conversion's error.

#include "convert/hex_text_reader.h"

#include <array>

#include "bytes/byte_io.h"
#include "convert/input_source.h"
#include "platform/exceptions.h"
#include "platform/string_list.h"
#include "platform/text_functions.h"

namespace quorvel {
namespace {

constexpr std::string_view CommentMarkers = ";/.";
constexpr std::string_view HexPrefix = "0x";
// Bytes of a long line's output given room at a time.
constexpr std::int64_t LongLineSlice = std::int64_t{64} << 10;

// Every character's digit value, -1 for no hex digit: one lookup per character.
struct DigitTable {
    std::array<std::int8_t, 256> value{};
    constexpr DigitTable() {
        for (int c = 0; c < 256; ++c) value[c] = static_cast<std::int8_t>(HexDigitValue(static_cast<char>(c)));
    }
};
constexpr DigitTable HexDigitValues;

// The byte the two characters at pair spell, or -1 when they are not two
// hex digits.
int PairValue(const char* pair) {
    const int high = HexDigitValues.value[static_cast<unsigned char>(pair[0])];
    const int low = HexDigitValues.value[static_cast<unsigned char>(pair[1])];
    return (high | low) >= 0 ? high << 4 | low : -1;
}

// The conversion's message for a pair that is not two hex digits: the pair
// goes through the text-to-integer conversion, upper-cased, so that the words
// are that conversion's. After "0x" it takes only hex digits, so it always fails.
std::string BadPairMessage(const char* pair) {
    const std::string text = std::string(HexPrefix) + UpperCase(std::string_view(pair, 2));
    try {
        StrToInt(text);
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return "'" + text + "' is not a valid integer value";
}

std::string WithPlace(const std::string& message, const std::string& fileName, std::int64_t line,
                      std::int64_t column) {
    if (fileName.empty()) return message;
    return EscapeBytesNotUtf8(message) + "\nin " + fileName + ", line " + std::to_string(line) + ", column " +
           std::to_string(column);
}

// Where the first comment marker is, or the text's length. One search per
// marker, each over what is left before the nearest marker found so far,
// beats a test of every character against each marker.
std::int64_t CommentStart(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::int64_t first = LengthOf(text);
    for (const char marker : CommentMarkers) first = FindByte(bytes, 0, first, static_cast<std::uint8_t>(marker));
    return first;
}

// How many of the size bytes of text are whole lines: up to the last line
// break, looked for in the bytes after the first held ones (which had none)
// and the last of those. A CR at the very end may be half of a CR LF, so it
// waits for the next byte.
std::int64_t WholeLinesLength(const std::uint8_t* text, std::int64_t size, std::int64_t held) {
    const std::int64_t from = held > 0 ? held - 1 : 0;
    // Most pieces end a few characters after a line break, but a piece in
    // the middle of a long line has none: it is ruled out at a byte search's speed.
    if (FindByte(text, from, size, '\n') == size && FindByte(text, from, size, '\r') == size) return 0;
    for (std::int64_t i = size - 1; i >= from; --i) {
        if (text[i] == '\n' || (text[i] == '\r' && i + 1 < size)) return i + 1;
    }
    return 0;
}

// Moves what is left of an open line, count characters at from, to the
// front of text and returns how many it keeps. The start of the line was
// parsed as far as it can be, so what is left is at most one character, then
// blanks up to open, then perhaps a CR that may be half of a CR LF. Only the
// first of those blanks can still matter, as the second character of a
// pair: the others go, so that a line of blanks is held in a few characters
// rather than read again with every piece.
std::int64_t HoldLineRest(std::uint8_t* text, std::int64_t from, std::int64_t count, std::int64_t open) {
    std::int64_t keep = 0;
    if (open > 0 && !IsBlank(static_cast<char>(text[from]))) keep = open > 1 ? 2 : 1;
    MoveBytes(text, text + from, keep);
    if (count > open) text[keep++] = text[from + count - 1];
    return keep;
}

}  // namespace

EBadPairError::EBadPairError(const std::string& converterMessage, const std::string& fileName, std::int64_t line,
                             std::int64_t column)
    : EConvertError(WithPlace(converterMessage, fileName, line, column)),
      converterMessage_(converterMessage),
      line_(line),
      column_(column) {}

void HexTextReader::RaiseBadPair(const char* pair) const {
    throw EBadPairError(BadPairMessage(pair), fileName_, placeLine_, columnAt_ + (pair - columnFrom_));
}

// One walk of the pair loop over a text.
struct HexTextReader::PairWalk {
    std::string_view text;
    const char* at;     // the next pair's first character
    const char* limit;  // the text's end, or once a comment is found the end of what precedes it, trimmed
    bool cutLookedFor = false;

    std::int64_t Left() const { return limit > at ? limit - at : 0; }
    // After a pair the blanks before the next are stepped over, as trimming
    // what is left would.
    void SkipBlanks() {
        while (at < limit && IsBlank(*at)) ++at;
    }
    // The comment is looked for only at the first pair that is not two hex
    // digits: no marker is a hex digit, so the pairs before it are those of
    // the line cut at its comment, and most lines have no comment at all.
    // True when the pair at `at` still stands before the cut, and so is
    // malformed; the line's first pair may end in a blank before a comment.
    bool CutAtComment(bool firstPairHere, bool& commented) {
        cutLookedFor = true;
        const std::string_view cut = TextView(text.data(), CommentStart(text));
        if (cut.size() < text.size()) {
            commented = true;
            limit = cut.data() + TrimView(cut).size();
        }
        const char* const pairEnd = firstPairHere && at == text.data() ? cut.data() + cut.size() : limit;
        return pairEnd - at >= 2;
    }
};

std::uint8_t* HexTextReader::Room(std::int64_t count) {
    const std::int64_t room = held_ + TextDecoder::MaxDecodedSize(count);
    // Keeps what may already stand where the piece goes (a text put in the
    // buffer whole), which costs nothing when the buffer grows in place.
    if (room > text_.size()) text_.Grow(room, held_ + count);
    return text_.data() + held_;
}

void HexTextReader::Feed(std::int64_t count, bool atEnd) {
    const std::int64_t size = held_ + decoder_.Decode(text_.data() + held_, count, atEnd);
    const std::int64_t whole = atEnd ? size : WholeLinesLength(text_.data(), size, held_);
    const char* const text = reinterpret_cast<const char*>(text_.data());

    // The first line may be the end of a line begun in an earlier piece.
    LineSplitter lines(TextView(text, whole));
    std::int64_t column = heldColumn_;
    for (std::string_view line; lines.Next(line); lineStart_ = {}) {
        ++lines_;
        if (watch_) (*watch_)(lines_, line, out_.Length());
        PlacePairs(lines_, line.data(), column);
        column = 1;
        ParseLineEnd(line);
    }
    if (whole > 0) heldColumn_ = 1;
    textSize_ = size;

    // What is left has no line break, but for a CR at its very end.
    const std::int64_t left = size - whole;
    if (left >= PieceReader::Piece) {
        const std::int64_t open = text[size - 1] == '\r' ? left - 1 : left;
        PlacePairs(lines_ + 1, text + whole, heldColumn_);
        const std::int64_t parsed = ParseLineStart(TextView(text + whole, open));
        held_ = HoldLineRest(text_.data(), whole + parsed, left - parsed, open - parsed);
        // What is held first is the rest of a pair, where it stood; with
        // nothing of a pair held, only blanks went, and the next piece goes
        // on after them.
        const bool pairHeld = held_ > 0 && !IsBlank(static_cast<char>(text_[0]));
        heldColumn_ += pairHeld ? parsed : open;
    } else {
        if (whole > 0) MoveBytes(text_.data(), text_.data() + whole, left);
        held_ = left;
    }
}

void HexTextReader::ParseLineEnd(std::string_view line) {
    if (lineStart_.commented) return;
    // Upper-casing changes neither the length nor the comment markers,
    // so it is left to the one place its result shows: an error message.
    const std::string_view text = TrimView(line);
    ParsePairs(text, !lineStart_.begun, lineStart_.commented);
}

std::int64_t HexTextReader::ParseLineStart(std::string_view part) {
    if (lineStart_.commented) return LengthOf(part);
    // Trimmed as a whole line would be: blanks at the start are stepped over
    // as trimming or the pair loop would, and blanks at the end wait, with
    // what is left of a pair, for what follows them, which decides whether
    // they end the line or come between pairs.
    const std::string_view text = TrimView(part);
    const char* const stop = ParsePairs(text, !lineStart_.begun, lineStart_.commented);
    if (lineStart_.commented) return LengthOf(part);
    if (stop != text.data()) lineStart_.begun = true;
    return stop - part.data();
}

// The pair loop over text, trimmed at its start (and at its end when the
// line ends with it), up to where fewer than two characters are left.
const char* HexTextReader::ParsePairs(std::string_view text, bool firstPairHere, bool& commented) {
    PairWalk walk{text, text.data(), text.data() + text.size()};
    bool goesOn = true;
    while (goesOn && walk.Left() >= 2) goesOn = ParseSlice(walk, firstPairHere, commented);
    return walk.at;
}

bool HexTextReader::ParseSlice(PairWalk& walk, bool firstPairHere, bool& commented) {
    // Each pair takes two characters, so what is left fits in half its
    // size; a long line gets its room a slice at a time, so that a
    // streamed output stays small.
    const std::int64_t half = walk.Left() / 2;
    const std::int64_t slice = half < LongLineSlice ? half : LongLineSlice;
    out_.Reserve(slice);
    std::uint8_t* out = out_.End();
    std::uint8_t* const sliceEnd = out + slice;
    bool goesOn = true;
    while (walk.Left() >= 2 && out < sliceEnd) {
        const int value = PairValue(walk.at);
        if (value < 0) {
            if (!walk.cutLookedFor && !walk.CutAtComment(firstPairHere, commented)) {
                goesOn = false;
                break;
            }
            out_.Commit(out);
            RaiseBadPair(walk.at);
        }
        *out++ = static_cast<std::uint8_t>(value);
        walk.at += 2;
        walk.SkipBlanks();
    }
    out_.Commit(out);
    return goesOn;
}

}  // namespace quorvel
