#include "midi/jack_input.h"

#include <jack/jack.h>
#include <jack/midiport.h>

namespace quorvel::midi {
namespace {

class JackInput : public InputPort {
public:
    JackInput(jack_client_t* client, ReceiveCallback callback, std::string source)
        : client_(client), callback_(std::move(callback)), source_(std::move(source)) {}
    ~JackInput() override { jack_client_close(client_); }
    JackInput(const JackInput&) = delete;
    JackInput& operator=(const JackInput&) = delete;

    bool Start(const std::string& portName, std::string& reason) {
        port_ = jack_port_register(client_, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        if (!port_ || jack_set_process_callback(client_, &JackInput::Process, this) != 0 ||
            jack_activate(client_) != 0) {
            reason = "JACK error creating port";
            return false;
        }
        if (jack_connect(client_, source_.c_str(), jack_port_name(port_)) != 0) {
            reason = "JACK cannot connect the port";
            return false;
        }
        return true;
    }

    bool StillThere(std::string& reason) override {
        if (jack_port_by_name(client_, source_.c_str())) return true;
        reason = "The port \"" + source_ + "\" is gone";
        return false;
    }

private:
    static int Process(jack_nframes_t frames, void* self) {
        auto& input = *static_cast<JackInput*>(self);
        void* buffer = jack_port_get_buffer(input.port_, frames);
        const std::uint32_t count = jack_midi_get_event_count(buffer);
        for (std::uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0) input.callback_(event.buffer, event.size);
        }
        return 0;
    }

    jack_client_t* client_;
    jack_port_t* port_ = nullptr;
    ReceiveCallback callback_;
    std::string source_;
};

}  // namespace

std::unique_ptr<InputPort> OpenJackInput(const std::string& clientName, const std::string& portName,
                                         const std::string& source, ReceiveCallback callback, std::string& reason) {
    jack_status_t status;
    jack_client_t* client = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
    if (!client) {
        reason = "JACK server not running?";
        return nullptr;
    }
    auto input = std::make_unique<JackInput>(client, std::move(callback), source);
    if (!input->Start(portName, reason)) return nullptr;
    return input;
}

}  // namespace quorvel::midi
