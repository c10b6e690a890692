// SPDX-License-Identifier: MIT
#pragma once
// The check report: what a conversion would make of one input file, found
// with the converters' own scanning code, and the faults it would run into.
// Nothing is converted or written. Time is linear in the input, and memory
// at most about twice its size: the input is held once, and of each kind of
// problem only the first few are kept, the rest counted.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_types.h"
#include "convert/input_source.h"

namespace quorvel {

// The form an input is checked as: one a conversion reads, or none when
// its content shows none and no conversion type was given.
using CheckForm = std::optional<SourceForm>;

// What a problem of a report is, in the order of the kinds' names.
enum class CheckProblemKind : std::uint8_t {
    BadPair,              // hex text: a pair Text to Sysex refuses
    Checksum,             // a maker's checksum that does not match
    ContinuationMisread,  // MIDI file: an event taken for a message's continuation
    EmptyMessage,
    EndsInsideEvent,      // MIDI file: the data end inside an event or block
    MissedEvent,          // MIDI file: a sysex event the conversion does not extract
    NoF7,
    NoSysex,              // no message at all
    NotAnEvent,           // MIDI file: a message extracted from bytes that are no sysex event
    OutsideMessage,       // bytes between or around the messages
    StatusByteInside,
    SteppedOver,          // MIDI file: an F0 the scan steps over
    UnknownForm,
};

// The kind's stable name, as reports and their JSON give it: "no-f7",
// "bad-pair", ...
std::string_view ProblemKindName(CheckProblemKind kind);

struct CheckProblem {
    CheckProblemKind kind;
    std::int64_t offset = -1;  // byte offset in the file; -1 for the file as a whole
    std::int64_t line = 0;     // hex text: 1-based line and column of the place
    std::int64_t column = 0;
    std::string text;
};

struct CheckReport {
    // Problems of one kind kept in full; the others are only counted.
    static constexpr std::int64_t ShownPerKind = 10;

    CheckForm form;
    std::int64_t messages = 0;  // sysex messages the conversion would see
    std::int64_t bytes = 0;     // bytes in those messages, F0 and F7 included
    std::int64_t smallest = 0;
    std::int64_t largest = 0;
    std::int64_t split = 0;     // MIDI files: messages joined from continuation packets
    std::int64_t sysexEvents = -1;  // MIDI files: sysex events a MIDI reader finds in the file (-1: not read)
    std::int64_t sysexEventsNotExtracted = 0;  // of those, the ones the conversion leaves out
    // A RIFF MIDI file (RMID): where the Standard MIDI File that was checked
    // begins in it, the offsets of the problems being that file's; -1 otherwise.
    std::int64_t riffSmfOffset = -1;
    // Messages by their maker ("Roland", ...), and of a MIDI file also the
    // sysex events the conversion leaves out; so are the checksums below.
    std::map<std::string, std::int64_t> makers;
    // Messages whose maker's checksum rule applies, those of them whose
    // checksum is wrong, and the others.
    std::int64_t checksumsChecked = 0;
    std::int64_t checksumsBad = 0;
    std::int64_t checksumsNotCheckable = 0;
    std::vector<CheckProblem> problems;         // by place; at most ShownPerKind of a kind
    std::map<CheckProblemKind, std::int64_t> counts;  // every problem, by kind

    std::int64_t ProblemCount() const;
};

// The form the conversion type reads.
CheckForm SourceFormOf(TConversionType type);

// Checks the input of the file named name (without its folder) as the
// conversion of type would read it; without a type, as the form its content
// shows, read as the first conversion from that form would.
CheckReport CheckInput(std::string_view name, InputSource& input, std::optional<TConversionType> type);
CheckReport CheckBytes(std::string_view name, std::string_view bytes, std::optional<TConversionType> type);

// The form's name in a report ("MIDI file", ..., "unknown form").
std::string_view FormName(CheckForm form);

// The report as lines: one summary line, then one line per problem, and
// after the last one shown of a kind with more, "… and N more like it".
std::vector<std::string> FormatCheckReport(std::string_view name, const CheckReport& report);

}  // namespace quorvel
