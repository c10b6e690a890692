#pragma once
// A JACK input of our own, beside RtMidi's: RtMidi's JACK input keeps a
// sysex message that has not ended to itself until more comes, so a dump's
// last message cut off before its F7 would never be handed over. This one
// hands over every event as it comes; the recorder joins them.

#include <memory>
#include <string>

#include "midi/port_system.h"

namespace quorvel::midi {

// The input connected from the JACK output port of that name, or nothing
// with the reason.
std::unique_ptr<InputPort> OpenJackInput(const std::string& clientName, const std::string& portName,
                                         const std::string& source, ReceiveCallback callback, std::string& reason);

}  // namespace quorvel::midi
