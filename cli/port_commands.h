#pragma once
// quorvel-convert's MIDI port commands: --list-ports, --send and --receive.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "midi/paced_sender.h"
#include "midi/recorder.h"

namespace quorvel {

struct PortSettings {
    std::string midiApi;  // empty: the first system that works
    bool quiet = false;   // no progress line
    midi::Pacing pacing;
    midi::RecordLimits limits;
};

// Lines "input N: NAME" and "output N: NAME" on out; messages on err.
ExitCode RunListPorts(const PortSettings& settings, std::ostream& out, std::ostream& err);

// Sends the sysex messages of the files, in order, to the output port that
// port names. Every file is read before anything is sent: a file that
// cannot be read or converted sends nothing.
ExitCode RunSend(const PortSettings& settings, const std::string& port, const std::vector<std::string>& files,
                 std::ostream& err);

// Records what the input port that port names sends into file; first sends
// the messages of request, when given, to requestPort (or the output port
// that port names).
ExitCode RunReceive(const PortSettings& settings, const std::string& port, const std::string& file,
                    const std::optional<std::string>& request, const std::optional<std::string>& requestPort,
                    std::ostream& err);

}  // namespace quorvel
