// SPDX-License-Identifier: MIT
// The systems of a Windows build: Windows' own MIDI functions (WinMM).

#include "midi/port_system.h"

namespace quorvel::midi {

std::unique_ptr<MidiSystem> OpenWinmmSystem(std::string& reason);

std::vector<MidiSystemEntry> MidiSystems() { return {{"winmm", &OpenWinmmSystem}}; }

}  // namespace quorvel::midi
