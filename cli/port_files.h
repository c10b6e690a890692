#pragma once
// The files that --send sends and --receive writes, read and written by the
// converters: every use of the conversion engine by the port commands is
// here.

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {

// The sysex messages of a file, by its extension (any letter case): a .syx
// cut at every F0 as Sysex to Midi cuts it (each F0 up to the next one), a
// .mid as Midi to Sysex extracts it, a .txt as Text to Sysex parses it, then
// cut the same way. False, with the messages the conversion showed (or the
// reason the file cannot be read), when it fails; nothing is taken then.
bool ReadFileMessages(const std::string& path, std::vector<std::vector<std::uint8_t>>& messages,
                      std::vector<std::string>& errors);

// Writes received sysex bytes to path, by its extension: a .mid through
// Sysex to Midi, a .txt through Sysex to Text, anything else as they are (a
// .syx). The file appears whole or not at all; false with the message.
bool WriteReceivedFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace quorvel
