// SPDX-License-Identifier: MIT
#pragma once
// quorvel-convert's MIDI port commands: --list-ports, --send and --receive.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "portrun/port_run.h"

namespace quorvel {

// Lines "input N: NAME" and "output N: NAME" on out; messages on err.
ExitCode RunListPorts(const PortSettings& settings, std::ostream& out, std::ostream& err);

// Sends the sysex messages of the files ("-": standard input), in order, to
// the output port that port names. Every file is read and checked before
// anything is sent: a file that cannot be read or converted, that holds no
// well-formed message, or (without force) has problems the check reports
// sends nothing.
ExitCode RunSend(const PortSettings& settings, const std::string& port, const std::vector<std::string>& files,
                 std::ostream& err);

// Records what the input port that port names sends into file ("-":
// standard output, once the recording is whole); first sends the messages of
// request, when given, to requestPort (or the output port that port names).
// What arrived is never lost: a port that goes away keeps it in file with a
// warning, and a file that cannot be written gives way to a file of the
// same name, time-stamped, in the user's data folder.
ExitCode RunReceive(const PortSettings& settings, const std::string& port, const std::string& file,
                    const std::optional<std::string>& request, const std::optional<std::string>& requestPort,
                    std::ostream& err);

}  // namespace quorvel
