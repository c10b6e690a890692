// SPDX-License-Identifier: MIT
// The systems of a Linux build: the ALSA sequencer and JACK, each on its own
// C library. RtMidi is not used here: on ALSA it refuses pieces without F7
// and messages over about 16 KB, and hands a sysex over only at its end.

#include <memory>
#include <string>
#include <vector>

#include "midi/port_system.h"

#ifdef QUORVEL_HAVE_ALSA
#include "midi/alsa_system.h"
#endif
#ifdef QUORVEL_HAVE_JACK
#include "midi/jack_ports.h"
#endif

namespace quorvel::midi {
namespace {

[[maybe_unused]] constexpr const char* ClientName = "quorvel-convert";
[[maybe_unused]] constexpr const char* SendPortName = "send";
[[maybe_unused]] constexpr const char* ReceivePortName = "receive";

#ifdef QUORVEL_HAVE_JACK
class JackSystem : public MidiSystem {
public:
    std::string Name() const override { return "jack"; }

    bool ListPorts(PortNames& ports, std::string& reason) override { return ListJackPorts(ClientName, ports, reason); }

    std::unique_ptr<OutputPort> OpenOutput(const std::string& name, std::string& reason) override {
        if (!Listed(name, false, reason)) return nullptr;
        return OpenJackOutput(ClientName, SendPortName, name, reason);
    }

    std::unique_ptr<InputPort> OpenInput(const std::string& name, ReceiveCallback callback,
                                         std::string& reason) override {
        if (!Listed(name, true, reason)) return nullptr;
        return OpenJackInput(ClientName, ReceivePortName, name, std::move(callback), reason);
    }

    // A JACK port is named "CLIENT:PORT".
    std::string DeviceOf(const std::string& port) const override {
        const auto colon = port.find(':');
        return colon == std::string::npos ? std::string() : port.substr(0, colon);
    }

private:
    static bool Listed(const std::string& name, bool input, std::string& reason) {
        PortNames ports;
        if (!ListJackPorts(ClientName, ports, reason)) return false;
        for (const std::string& port : input ? ports.inputs : ports.outputs)
            if (port == name) return true;
        reason = "The port \"" + name + "\" is gone";
        return false;
    }
};

std::unique_ptr<MidiSystem> OpenJackSystem(std::string& reason) {
    if (!JackServerAnswers(ClientName, reason)) return nullptr;
    return std::make_unique<JackSystem>();
}
#endif

}  // namespace

std::vector<MidiSystemEntry> MidiSystems() {
    return {
#ifdef QUORVEL_HAVE_ALSA
        {"alsa", &OpenAlsaSystem},
#endif
#ifdef QUORVEL_HAVE_JACK
        {"jack", &OpenJackSystem},
#endif
    };
}

}  // namespace quorvel::midi
