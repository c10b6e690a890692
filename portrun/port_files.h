// SPDX-License-Identifier: MIT
#pragma once
// The files that --send sends and --receive writes, read and written by the
// converters: every use of the conversion engine by the port commands is
// here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/conversion_types.h"

namespace quorvel {

// What the check report finds in a file that is to be sent: bytes that are
// no sysex message can overwrite a synthesizer's memory.
struct SentFileCheck {
    bool wellFormed = false;             // some message is F0, data bytes, F7
    std::int64_t problems = 0;           // the problems --check reports
    std::vector<std::string> firstLines;  // the first few of them, as --check prints them
};

// The sysex messages of a file, by its extension (any letter case): a .syx
// cut at every F0 as Sysex to Midi cuts it (each F0 up to the next one), a
// .mid as Midi to Sysex extracts it, a .txt as Text to Sysex parses it, then
// cut the same way. "-" is standard input, read whole and taken by its
// content. False, with the messages the conversion showed (or the reason the
// file cannot be read), when it fails; nothing is taken then. check, when
// given, gets what the check report finds in the file. startMicros, when
// given, gets for a MIDI file when each message it took begins, in
// microseconds from the file's start at the file's own timing; for any
// other form it is left empty.
bool ReadFileMessages(const std::string& path, std::vector<std::vector<std::uint8_t>>& messages,
                      std::vector<std::string>& errors, SentFileCheck* check = nullptr,
                      std::vector<std::int64_t>* startMicros = nullptr);

// The form a file is sent or written in, by its extension (any letter case);
// a name the conversion table does not know holds raw bytes.
SourceForm PortFileForm(const std::string& path);

// Writes received sysex bytes to path, by its extension: a .mid through
// Sysex to Midi, a .txt through Sysex to Text, anything else as they are (a
// .syx). The file appears whole or not at all; false with the message.
bool WriteReceivedFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);

// Where a recording goes when its file cannot be written: a new file in the
// user's data folder ($XDG_DATA_HOME, or ~/.local/share, then
// Quorvel/received), named by the time and the name of file, its folders
// made. Nothing, with the reason, when the folder cannot be made.
std::optional<std::string> ReceivedFallbackPath(const std::string& file, std::string& reason);

}  // namespace quorvel
