// SPDX-License-Identifier: MIT
#pragma once
// JACK ports of our own. RtMidi 5's JACK output drops, without a word, a message longer than its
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

// True when a JACK server answers a client of that name; false with the
// cause, in words a musician can act on. The program's clients are kept for
// its next use of the server, inactive and without ports, and never closed
// while their server runs (see ClientKeeper in the source).
bool JackServerAnswers(const std::string& clientName, std::string& reason);

// The MIDI ports of every JACK client; false with the cause.
bool ListJackPorts(const std::string& clientName, PortNames& ports, std::string& reason);

// The input connected from the JACK output port of that name, or nothing
// with the reason.
std::unique_ptr<InputPort> OpenJackInput(const std::string& clientName, const std::string& portName,
                                         const std::string& source, ReceiveCallback callback, std::string& reason);

// The output connected to the JACK input port of that name, or nothing with
// the reason.
std::unique_ptr<OutputPort> OpenJackOutput(const std::string& clientName, const std::string& portName,
                                           const std::string& destination, std::string& reason);

}  // namespace quorvel::midi
