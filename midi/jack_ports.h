#pragma once
// JACK ports of our own, beside RtMidi's (which still lists the ports).
// RtMidi 5's JACK output drops, without a word, a message longer than its
// 16 KiB ring and every event that does not fit the cycle's port buffer (it
// empties its ring into one cycle while the sender refills it), and it spins
// for ever once the server is gone; its JACK input keeps a sysex message that
// has not ended to itself, so a dump's last message cut off before its F7
// would never be handed over. These hand over every event as it comes, and
// carry over to the next cycle what does not fit this one. Their cycles
// only copy between the port's buffer and a ring taken at open
// (midi/event_ring.h) and wake the thread on the other side, so that a
// cycle never locks, allocates or waits.

#include <memory>
#include <string>

#include "midi/port_system.h"

namespace quorvel::midi {

// The input connected from the JACK output port of that name, or nothing
// with the reason.
std::unique_ptr<InputPort> OpenJackInput(const std::string& clientName, const std::string& portName,
                                         const std::string& source, ReceiveCallback callback, std::string& reason);

// The output connected to the JACK input port of that name, or nothing with
// the reason.
std::unique_ptr<OutputPort> OpenJackOutput(const std::string& clientName, const std::string& portName,
                                           const std::string& destination, std::string& reason);

}  // namespace quorvel::midi
