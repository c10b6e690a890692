// The systems of a Windows build. None yet: the port commands say that this
// build has no MIDI port system, and the conversions and checks work as in
// every other build.

#include "midi/port_system.h"

namespace quorvel::midi {

std::vector<MidiSystemEntry> MidiSystems() { return {}; }

}  // namespace quorvel::midi
