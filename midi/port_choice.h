// SPDX-License-Identifier: MIT
#pragma once
// Which port a PORT argument names.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::midi {

// The name of the port that text names among names (the inputs or the
// outputs of a list): a number is an index in the list; any other text is a
// port's whole name or, failing that, a part of exactly one name. Nothing,
// with the reason, when it names no port or several; kind ("input",
// "output") goes into the reason.
std::optional<std::string> ChoosePort(const std::vector<std::string>& names, const std::string& text,
                                      const std::string& kind, std::string& reason);

}  // namespace quorvel::midi

namespace quorvel::midi {

// The device a port belongs to, as the system tells it (a JACK or ALSA
// client); empty when it cannot.
using DeviceOfPort = std::function<std::string(const std::string& port)>;

// The output port a request goes to when none is given: the one output of
// the device that the input belongs to. A system that cannot tell the
// devices leaves them to the names, whose part before the first ':' is the
// client on JACK and the ALSA sequencer ("synthr:out", "synthr:in").
// Nothing, with the reason naming the choices, when the device has no
// output or several.
std::optional<std::string> RequestPortFor(const std::string& input, const std::vector<std::string>& outputs,
                                          const DeviceOfPort& deviceOf, std::string& reason);

}  // namespace quorvel::midi
