#include "convert/conversion_types.h"

#include <string>

#include "convert/conversion_job.h"

namespace quorvel {
namespace {

bool MidiToSysex(ConversionJob& job, PieceReader&) {
    if (!job.IsStandardMidiFile()) return false;
    job.SkipToFirstSysex();
    job.ExtractSysexFromSmf();
    return true;
}

bool SysexToMidi(ConversionJob& job, PieceReader&) {
    job.IndexSysexStarts(0);
    job.BuildSmfFromSysex();
    return true;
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
    job.ConvertTextToMidi(input);
    return true;
}

constexpr std::string_view MidiFilter = "Midi files (*.mid)|*.MID";
constexpr std::string_view SysexFilter = "System Exclusive files (*.syx)|*.SYX";
constexpr std::string_view TextFilter = "Text files (*.txt)|*.TXT";

// The captions are the program's own texts, spelling included.
constexpr std::array<ConversionTypeRow, ConversionTypeCount> Rows{{
    {ctMidiToSysex, "Midi To Sysex", "Midi (SMF) to Syex", "midi-to-sysex", MidiFilter, "Mid", "*.Mid", "SYX",
     SourceForm::MidiFile, true, true, false, false, MidiToSysex},
    {ctSysexToMidi, "Sysex To Midi", "Sysex to Midi (SMF)", "sysex-to-midi", SysexFilter, "Syx", "*.Syx", "MID",
     SourceForm::SysexDump, true, false, false, false, SysexToMidi},
    {ctSysexToText, "Sysex To Text", "Sysex to Text", "sysex-to-text", SysexFilter, "Syx", "*.Syx", "TXT",
     SourceForm::SysexDump, false, true, true, false, SysexToText},
    {ctTextToSysex, "Text To Sysex", "Text to Sysex", "text-to-sysex", TextFilter, "Txt", "*.Txt", "SYX",
     SourceForm::HexText, false, false, false, false, TextToSysex},
    {ctTextToMidi, "Text to Midi", "Text to Midi (SMF)", "text-to-midi", TextFilter, "Txt", "*.Txt", "MID",
     SourceForm::HexText, false, false, false, true, TextToMidi},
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

}  // namespace quorvel
