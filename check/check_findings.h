// SPDX-License-Identifier: MIT
#pragma once
// What the check parts share: the problems found so far, of each kind the
// first few with their texts and the rest only counted, so that a file full
// of faults gives a report of bounded size. A problem's text may name other
// places of the data; for hex text those become lines and columns only once
// the whole text has been read, so texts are made at the end.

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "check/check_report.h"

namespace quorvel {

// Names a place of the data in a problem's text: "offset 12", or for the
// bytes of hex text "line 3, column 7".
using PlaceName = std::function<std::string(std::int64_t)>;

std::string OffsetName(std::int64_t offset);
std::string CountOf(std::int64_t n, const char* one, const char* many);

// bytes[from, end) for the functions that take a span.
inline std::span<const std::uint8_t> ByteSpan(const std::uint8_t* bytes, std::int64_t from, std::int64_t end) {
    return {bytes + from, ByteCount(end - from)};
}

class Findings {
public:
    using Text = std::function<std::string(const PlaceName&)>;

    // A problem of kind at offset (-1: the file as a whole); refs are the
    // other offsets its text names.
    void Add(CheckProblemKind kind, std::int64_t offset, Text text, std::vector<std::int64_t> refs = {});
    // One whose place is a line and column already (a malformed pair).
    void AddAt(CheckProblemKind kind, std::int64_t line, std::int64_t column, std::string text);

    bool Any() const { return !counts_.empty(); }
    // Every offset a kept problem stands at or names, for the text's mapping.
    std::vector<std::int64_t> Places() const;

    // Moves the problems into the report, sorted by place, their texts made
    // with placeOf; lineColumn, when given, turns offsets into lines and columns.
    void Finish(CheckReport& report, const PlaceName& placeOf,
                const std::function<std::pair<std::int64_t, std::int64_t>(std::int64_t)>* lineColumn = nullptr);

private:
    struct Kept {
        CheckProblemKind kind;
        std::int64_t offset;
        std::int64_t line = 0, column = 0;
        Text text;
        std::string fixedText;
        std::vector<std::int64_t> refs;
    };
    std::vector<Kept> kept_;
    // Counts a problem of kind; true while the kind is within ShownPerKind,
    // so that the problem is kept.
    bool Keep(CheckProblemKind kind);

    std::map<CheckProblemKind, std::int64_t> counts_;
};

// The message sizes of a report.
void AddMessageSize(CheckReport& report, std::int64_t size);

// A message's maker and checksum: counted in the report, a wrong checksum a
// problem. Message is the F0 and what follows it, or, for a message of a
// MIDI file, its data without the F0; offset is where its first byte is.
void JudgeMessage(std::span<const std::uint8_t> message, std::int64_t offset, CheckReport& report,
                  Findings& findings);

// Sysex messages as Sysex to Midi takes them: from each F0 up to the next F0
// or the end; within that span the message proper ends at its first F7.
// strayBytesAllowed: bytes outside messages are other MIDI data (Text to Midi).
void CheckDumpBytes(const std::uint8_t* in, std::int64_t length, CheckReport& report, Findings& findings,
                    bool strayBytesAllowed);

}  // namespace quorvel
