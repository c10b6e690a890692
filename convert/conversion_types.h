#pragma once
// The five conversion types, numbered as the window's radio items and as the
// settings file stores them, with what each front end shows for them.

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

enum TConversionType : int {
    ctMidiToSysex = 0,
    ctSysexToMidi = 1,
    ctSysexToText = 2,
    ctTextToSysex = 3,
    ctTextToMidi = 4,
};

inline constexpr int ConversionTypeCount = 5;

// The radio item text of a type ("Midi To Sysex", ...).
std::string_view ConversionTypeItem(TConversionType type);
// The window caption while the type is selected ("Midi (SMF) to Syex", ...).
std::string_view ConversionTypeCaption(TConversionType type);
// The command line's name of a type ("midi-to-sysex", ...).
std::string_view ConversionTypeCliName(TConversionType type);
// A type from its command-line name or its number 0 to 4; nothing otherwise.
std::optional<TConversionType> ParseConversionType(std::string_view text);

}  // namespace quorvel
