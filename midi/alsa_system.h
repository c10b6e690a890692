// SPDX-License-Identifier: MIT
#pragma once
// The ALSA sequencer on libasound. Each open output or input is a sequencer
// client of its own with one port, subscribed to the port it sends to or
// receives from; listing opens a client and closes it at once, so that none
// stays open through a transfer only for the list.

#include <memory>
#include <string>

#include "midi/port_system.h"

namespace quorvel::midi {

// The sequencer's system when a client can be opened here; nothing, with the
// reason, when not.
std::unique_ptr<MidiSystem> OpenAlsaSystem(std::string& reason);

}  // namespace quorvel::midi
