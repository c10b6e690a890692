// SPDX-License-Identifier: MIT
#include "midi/port_system.h"

namespace quorvel::midi {

std::vector<std::string> MidiSystemNames() {
    std::vector<std::string> names;
    for (const MidiSystemEntry& system : MidiSystems()) names.push_back(system.name);
    return names;
}

std::unique_ptr<MidiSystem> OpenMidiSystem(const std::string& name, std::string& reason) {
    std::string reasons;
    for (const MidiSystemEntry& system : MidiSystems()) {
        if (!name.empty() && system.name != name) continue;
        std::string why;
        if (auto opened = system.open(why)) return opened;
        if (!reasons.empty()) reasons += "; ";
        reasons += system.name + ": " + why;
    }
    if (reasons.empty()) {
        reason = "This build knows no MIDI system \"" + name + "\"";
        return nullptr;
    }
    reason = (name.empty() ? "No MIDI system works here (" : "The MIDI system does not work here (") + reasons + ")";
    return nullptr;
}

}  // namespace quorvel::midi
