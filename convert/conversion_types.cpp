// SPDX-License-Identifier: MIT
#include "convert/conversion_types.h"

#include <string>

#include "convert/conversion_job.h"
#include "platform/text_functions.h"

namespace quorvel {
namespace {

bool MidiToSysex(ConversionJob& job, PieceReader&) {
    job.TakeSmfOutOfRiff();
    if (!job.IsStandardMidiFile()) return false;
    job.SkipToFirstSysex();
    job.ExtractSysexFromSmf();
    return true;
}

bool SysexToMidi(ConversionJob& job, PieceReader&) {
    job.IndexSysexStarts(0);
    return job.BuildSmfFromSysex();
}

bool SysexToText(ConversionJob& job, PieceReader& input) {
    job.FormatHexText(input);
    return true;
}

bool TextToSysex(ConversionJob& job, PieceReader& input) {
    job.ParseHexText(input);
    return true;
}

bool TextToMidi(ConversionJob& job, PieceReader& input) {
    return job.ConvertTextToMidi(input);
}

constexpr std::string_view MidiFilter = "Midi files (*.mid)|*.MID";
constexpr std::string_view SysexFilter = "System Exclusive files (*.syx)|*.SYX";
constexpr std::string_view TextFilter = "Text files (*.txt)|*.TXT";

// The captions and hints are the program's own texts, spelling and spaces included.
constexpr std::array<ConversionTypeRow, ConversionTypeCount> Rows{{
    {.type = ctMidiToSysex,
     .item = "Midi To Sysex",
     .caption = "Midi (SMF) to Syex",
     .cliName = "midi-to-sysex",
     .filter = MidiFilter,
     .defaultExt = "Mid",
     .presetName = "*.Mid",
     .outputExt = "SYX",
     .source = SourceForm::MidiFile,
     .readWhole = true,
     .outputFinalAsMade = true,
     .savedAsText = false,
     .otherMidiKept = false,
     .convert = MidiToSysex},
    {.type = ctSysexToMidi,
     .item = "Sysex To Midi",
     .caption = "Sysex to Midi (SMF)",
     .cliName = "sysex-to-midi",
     .filter = SysexFilter,
     .defaultExt = "Syx",
     .presetName = "*.Syx",
     .outputExt = "MID",
     .source = SourceForm::SysexDump,
     .readWhole = true,
     .outputFinalAsMade = false,
     .savedAsText = false,
     .otherMidiKept = false,
     .cablePaced = true,
     .convert = SysexToMidi},
    {.type = ctSysexToText,
     .item = "Sysex To Text",
     .caption = "Sysex to Text",
     .cliName = "sysex-to-text",
     .filter = SysexFilter,
     .defaultExt = "Syx",
     .presetName = "*.Syx",
     .outputExt = "TXT",
     .source = SourceForm::SysexDump,
     .readWhole = false,
     .outputFinalAsMade = true,
     .savedAsText = true,
     .otherMidiKept = false,
     .convert = SysexToText,
     .hints = {.warning = "Each Midi message has a new line.",
               .warning2 = "If the Midi message is a large sysex message, it is broken up into 32 byte lines."}},
    {.type = ctTextToSysex,
     .item = "Text To Sysex",
     .caption = "Text to Sysex",
     .cliName = "text-to-sysex",
     .filter = TextFilter,
     .defaultExt = "Txt",
     .presetName = "*.Txt",
     .outputExt = "SYX",
     .source = SourceForm::HexText,
     .readWhole = false,
     .outputFinalAsMade = false,
     .savedAsText = false,
     .otherMidiKept = false,
     .convert = TextToSysex,
     .hints = {.warning = "On each line of text, everything after '.' or ';' or '/' will be ignored",
               .warning2 = "Format should be.. byte in Hex + space eg F0 42 10 68 12 F7",
               .beside = "Other white space is ignored.",
               .besideReach = HintReach::ClearOfDonate}},
    {.type = ctTextToMidi,
     .item = "Text to Midi",
     .caption = "Text to Midi (SMF)",
     .cliName = "text-to-midi",
     .filter = TextFilter,
     .defaultExt = "Txt",
     .presetName = "*.Txt",
     .outputExt = "MID",
     .source = SourceForm::HexText,
     .readWhole = false,
     .outputFinalAsMade = false,
     .savedAsText = false,
     .otherMidiKept = true,
     .cablePaced = true,
     .convert = TextToMidi,
     .hints = {.warning = "Warning: the data is not validated eg C0 23 12 - will be inserted in the Midi file,",
               .warning2 = "         but could cause an error in the SMF player. ",
               .beside = "You can mix Sysex and other Midi messages.",
               .besideReach = HintReach::PastDonate,
               .midiExamples = true}},
}};

}  // namespace

std::span<const ConversionTypeRow, ConversionTypeCount> ConversionTypes() { return Rows; }

const ConversionTypeRow* FindConversionType(int type) {
    return type >= 0 && type < ConversionTypeCount ? &Rows[static_cast<std::size_t>(type)] : nullptr;
}

const ConversionTypeRow& Row(TConversionType type) { return Rows.at(static_cast<std::size_t>(type)); }

std::optional<TConversionType> ParseConversionType(std::string_view text) {
    for (const ConversionTypeRow& row : Rows) {
        if (text == row.cliName || text == std::to_string(row.type)) return row.type;
    }
    return std::nullopt;
}

std::optional<SourceForm> SourceFormOfExtension(std::string_view extension) {
    if (extension.empty() || extension.front() != '.') return std::nullopt;
    const std::string wanted = UpperCase(extension.substr(1));
    for (const ConversionTypeRow& row : Rows) {
        if (UpperCase(row.defaultExt) == wanted) return row.source;
    }
    return std::nullopt;
}

}  // namespace quorvel
