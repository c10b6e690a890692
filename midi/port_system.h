// SPDX-License-Identifier: MIT
#pragma once
// The port layer's face: a MIDI system (the ALSA sequencer, JACK, a platform's
// own) with its ports listed, an output opened to send bytes and an input
// opened to receive them. The pacing, the recording and the command line see
// only this, so that their logic runs in tests on fakes, without a system.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorvel::midi {

using Bytes = std::vector<std::uint8_t>;

// Ports by the direction the program uses them in: inputs it receives from
// (another program's or a device's outputs), outputs it sends to.
struct PortNames {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
};

// An open connection to another program's or a device's input.
class OutputPort {
public:
    virtual ~OutputPort() = default;
    // The most bytes one Send takes; the sender splits longer pieces. The
    // system delivers each Send as one event, so a piece split here is sent
    // as several events that a receiver joins.
    virtual std::size_t LargestSend() const = 0;
    // Hands the bytes to the system; false with the reason when it refuses.
    virtual bool Send(const std::uint8_t* bytes, std::size_t count, std::string& reason) = 0;
    // False, with the reason, once the port the output was opened to is gone.
    virtual bool StillThere(std::string& reason) = 0;
    // Waits until the bytes sent have left the program; false with a reason.
    virtual bool Finish(std::string& reason) = 0;
    // What the system lost of what was sent, as a sentence for the user
    // ("3 JACK cycles were lost; the dump may be damaged"); empty while
    // nothing was.
    virtual std::string Losses() const { return {}; }
};

// Bytes as the system hands them over: a whole message or part of one. Runs
// on a thread of the port's, never a real-time one, so it may lock and
// allocate.
using ReceiveCallback = std::function<void(const std::uint8_t* bytes, std::size_t count)>;

// An open connection from another program's or a device's output; the
// callback gets what arrives until the object goes.
class InputPort {
public:
    virtual ~InputPort() = default;
    // False, with the reason, once the port the input was opened to is gone.
    virtual bool StillThere(std::string& reason) = 0;
    // The bytes that arrived but were dropped, since they came faster than
    // the callback took them; a system that calls it as they come drops none.
    virtual std::uint64_t LostBytes() const { return 0; }
    // What the system lost before the bytes reached the program (lost
    // cycles, an overrun of its queue), as a sentence for the user; empty
    // while nothing was.
    virtual std::string Losses() const { return {}; }
};

class MidiSystem {
public:
    virtual ~MidiSystem() = default;
    // The system's name as --midi-api takes it ("alsa", "jack").
    virtual std::string Name() const = 0;
    // False, with the reason, when the system cannot tell its ports.
    virtual bool ListPorts(PortNames& ports, std::string& reason) = 0;
    // The output or input port of that exact name; nothing, with the
    // reason, when it is not there or cannot be opened. An input delivers
    // sysex and every other message but clock and active sensing.
    virtual std::unique_ptr<OutputPort> OpenOutput(const std::string& name, std::string& reason) = 0;
    virtual std::unique_ptr<InputPort> OpenInput(const std::string& name, ReceiveCallback callback,
                                                 std::string& reason) = 0;
    // The device or program a listed port belongs to (a JACK client, an ALSA
    // sequencer client), so that a request goes to the output of the device
    // whose input is recorded; empty when the system cannot tell.
    virtual std::string DeviceOf(const std::string& /*port*/) const { return {}; }
};

// A system this build can use: the name --midi-api takes, and how it is
// opened (nothing, with the reason, when it does not work on this machine).
struct MidiSystemEntry {
    std::string name;
    std::function<std::unique_ptr<MidiSystem>(std::string& reason)> open;
};

// The systems of this build, in the order they are tried; given by the
// build's system file (the ALSA sequencer and JACK, WinMM, or RtMidi's).
std::vector<MidiSystemEntry> MidiSystems();

// The names of the systems this build can use, in the order they are tried.
std::vector<std::string> MidiSystemNames();

// The named system, or the first of MidiSystemNames that works on this
// machine when name is empty; nothing, with every system's reason, when none
// works (or the name is not one of them).
std::unique_ptr<MidiSystem> OpenMidiSystem(const std::string& name, std::string& reason);

}  // namespace quorvel::midi
