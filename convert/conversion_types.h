// SPDX-License-Identifier: MIT
#pragma once
// The five conversion types, numbered as the window's radio items and as the
// settings file stores them: one row each, with everything the front ends
// show for a type and the function that runs it. Nothing else switches on
// the type.

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace quorvel {

class ConversionJob;
class PieceReader;

enum TConversionType : int {
    ctMidiToSysex = 0,
    ctSysexToMidi = 1,
    ctSysexToText = 2,
    ctTextToSysex = 3,
    ctTextToMidi = 4,
};

// The form of the files a type reads.
enum class SourceForm { MidiFile, SysexDump, HexText };

// How far the window's hint beside the Donate button may run: clear of the
// button where it stands, or on past its left edge (the window then moves
// the button aside while the hint shows).
enum class HintReach { ClearOfDonate, PastDonate };

// The notes the window shows under the folders while a type is selected.
// An empty text leaves its label hidden and its caption as it was.
struct TypeHints {
    std::string_view warning = {};  // the two lines beside the radio group
    std::string_view warning2 = {};
    std::string_view beside = {};   // the line beside Donate's rows
    HintReach besideReach = HintReach::ClearOfDonate;
    // The window's example lines of other MIDI messages (B0 07 60, ...).
    bool midiExamples = false;
};

struct ConversionTypeRow {
    TConversionType type;
    std::string_view item;         // the radio item ("Midi To Sysex", ...)
    std::string_view caption;      // the window caption while it is selected
    std::string_view cliName;      // the command line's name ("midi-to-sysex", ...)
    std::string_view filter;       // the open-file dialog's filter
    std::string_view defaultExt;   // the dialog's default extension
    std::string_view presetName;   // the dialog's file-name preset
    std::string_view outputExt;    // the extension of the output's name
    SourceForm source;
    // True: the input is read whole into InBuf before the conversion; false:
    // the conversion reads it a piece at a time through the reader.
    bool readWhole;
    // True: every output byte is final once made, so a stream may have it
    // at once; false: the output's start is written again at its end (a MIDI
    // file's track length) or a later byte of the input can still void it
    // (a malformed pair), so a stream gets the output only once it is whole.
    bool outputFinalAsMade;
    // True: the output is text saved as lines, and a file that cannot be
    // written raises as a failed save does, which ends the run; false: the
    // error box, and the run goes on.
    bool savedAsText;
    // True: bytes outside sysex messages are other MIDI messages of the
    // output (Text to Midi), not stray bytes.
    bool otherMidiKept;
    // True: the output is a MIDI file whose events ConversionJob::Pace
    // spaces by a cable's time.
    bool cablePaced = false;
    // Converts the job's input into its output (OutBuf, OutLen and the
    // output's writer); false when the input gets no output at all.
    bool (*convert)(ConversionJob& job, PieceReader& input);
    TypeHints hints = {};
};

inline constexpr int ConversionTypeCount = 5;

// Every row, in the order of the type numbers.
std::span<const ConversionTypeRow, ConversionTypeCount> ConversionTypes();
// The row of a type number; nullptr for a number that names no type (-1:
// no radio item selected).
const ConversionTypeRow* FindConversionType(int type);
const ConversionTypeRow& Row(TConversionType type);
// A type from its command-line name or its number 0 to 4; nothing otherwise.
std::optional<TConversionType> ParseConversionType(std::string_view text);
// The form of a file by its extension, dot included (".mid", ".SYX"), as the
// rows' default extensions name them, in any letter case; nothing for
// another extension or none.
std::optional<SourceForm> SourceFormOfExtension(std::string_view extension);

}  // namespace quorvel
