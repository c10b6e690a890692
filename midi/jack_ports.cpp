#include "midi/jack_ports.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace quorvel::midi {
namespace {

using namespace std::chrono_literals;

// Room for many pieces of the largest send: the sender waits when it is full.
constexpr std::size_t QueueBytes = std::size_t{1} << 16;
// Each piece is an event of its own; a cycle's buffer takes many of them.
constexpr std::size_t LargestEvent = 1024;
// How long a send or the end waits for a server that takes nothing.
constexpr auto StallLimit = 5s;
constexpr auto WaitStep = 1ms;

// A JACK client with one MIDI port, closed with the object.
class JackClient {
public:
    virtual ~JackClient() { Close(); }

    // Stops the cycles; the subclasses call it first as they go, so that no
    // cycle meets a half-destroyed object.
    void Close() {
        if (client_) jack_client_close(client_);
        client_ = nullptr;
    }

    bool Open(const std::string& clientName, const std::string& portName, unsigned long flags, std::string& reason) {
        jack_status_t status;
        client_ = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
        if (!client_) {
            reason = "JACK server not running?";
            return false;
        }
        jack_on_shutdown(client_, &JackClient::ServerGone, this);
        port_ = jack_port_register(client_, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, flags, 0);
        if (!port_ || jack_set_process_callback(client_, &JackClient::Process, this) != 0) {
            reason = "JACK error creating port";
            return false;
        }
        return true;
    }

    bool Start(const std::string& from, const std::string& to, std::string& reason) {
        if (jack_activate(client_) != 0) {
            reason = "JACK cannot start the client";
            return false;
        }
        if (jack_connect(client_, from.c_str(), to.c_str()) != 0) {
            reason = "JACK cannot connect " + from + " to " + to;
            return false;
        }
        return true;
    }

    bool PortThere(const std::string& name, std::string& reason) {
        if (serverGone_) {
            reason = "The JACK server has stopped";
            return false;
        }
        if (jack_port_by_name(client_, name.c_str())) return true;
        reason = "The port \"" + name + "\" is gone";
        return false;
    }

    const char* PortName() const { return jack_port_name(port_); }

protected:
    virtual void Cycle(void* buffer) = 0;
    jack_port_t* port_ = nullptr;
    std::atomic<bool> serverGone_{false};
    std::atomic<std::uint64_t> cycles_{0};

private:
    static int Process(jack_nframes_t frames, void* self) {
        auto& client = *static_cast<JackClient*>(self);
        client.Cycle(jack_port_get_buffer(client.port_, frames));
        ++client.cycles_;
        return 0;
    }
    static void ServerGone(void* self) { static_cast<JackClient*>(self)->serverGone_ = true; }

    jack_client_t* client_ = nullptr;
};

class JackInput : public InputPort, public JackClient {
public:
    JackInput(ReceiveCallback callback, std::string source)
        : callback_(std::move(callback)), source_(std::move(source)) {}
    ~JackInput() override { Close(); }

    bool StillThere(std::string& reason) override { return PortThere(source_, reason); }

private:
    void Cycle(void* buffer) override {
        const std::uint32_t count = jack_midi_get_event_count(buffer);
        for (std::uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0) callback_(event.buffer, event.size);
        }
    }

    ReceiveCallback callback_;
    std::string source_;
};

class JackOutput : public OutputPort, public JackClient {
public:
    explicit JackOutput(std::string destination)
        : queue_(jack_ringbuffer_create(QueueBytes)), destination_(std::move(destination)) {}
    ~JackOutput() override {
        Close();
        if (queue_) jack_ringbuffer_free(queue_);
    }

    bool Ready() const { return queue_ != nullptr; }

    std::size_t LargestSend() const override { return LargestEvent; }

    bool Send(const std::uint8_t* bytes, std::size_t count, std::string& reason) override {
        if (count == 0) return true;
        const auto size = static_cast<std::uint32_t>(count);
        const auto start = std::chrono::steady_clock::now();
        while (jack_ringbuffer_write_space(queue_) < sizeof size + count) {
            if (!PortThere(destination_, reason)) return false;
            if (std::chrono::steady_clock::now() - start > StallLimit) {
                reason = "The JACK server takes no more data";
                return false;
            }
            std::this_thread::sleep_for(WaitStep);
        }
        jack_ringbuffer_write(queue_, reinterpret_cast<const char*>(&size), sizeof size);
        jack_ringbuffer_write(queue_, reinterpret_cast<const char*>(bytes), count);
        return true;
    }

    bool StillThere(std::string& reason) override { return PortThere(destination_, reason); }

    bool Finish(std::string& reason) override {
        // Empty, then one whole cycle more: the last events have left.
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t emptyAt = 0;
        while (true) {
            if (serverGone_) {
                reason = "The JACK server has stopped";
                return false;
            }
            const bool empty = jack_ringbuffer_read_space(queue_) == 0;
            if (!empty) emptyAt = 0;
            else if (emptyAt == 0) emptyAt = cycles_ + 1;
            else if (cycles_ > emptyAt) return true;
            if (std::chrono::steady_clock::now() - start > StallLimit) {
                reason = "The JACK server did not take the last data";
                return false;
            }
            std::this_thread::sleep_for(WaitStep);
        }
    }

private:
    // Hands over whole queued events while the cycle's buffer takes them;
    // the rest waits for the next cycle.
    void Cycle(void* buffer) override {
        jack_midi_clear_buffer(buffer);
        std::uint32_t size = 0;
        while (jack_ringbuffer_peek(queue_, reinterpret_cast<char*>(&size), sizeof size) == sizeof size &&
               jack_ringbuffer_read_space(queue_) >= sizeof size + size) {
            if (jack_midi_max_event_size(buffer) < size) break;
            jack_midi_data_t* event = jack_midi_event_reserve(buffer, 0, size);
            if (!event) break;
            jack_ringbuffer_read_advance(queue_, sizeof size);
            jack_ringbuffer_read(queue_, reinterpret_cast<char*>(event), size);
        }
    }

    jack_ringbuffer_t* queue_;
    std::string destination_;
};

}  // namespace

std::unique_ptr<InputPort> OpenJackInput(const std::string& clientName, const std::string& portName,
                                         const std::string& source, ReceiveCallback callback, std::string& reason) {
    auto input = std::make_unique<JackInput>(std::move(callback), source);
    if (!input->Open(clientName, portName, JackPortIsInput, reason)) return nullptr;
    if (!input->Start(source, input->PortName(), reason)) return nullptr;
    return input;
}

std::unique_ptr<OutputPort> OpenJackOutput(const std::string& clientName, const std::string& portName,
                                           const std::string& destination, std::string& reason) {
    auto output = std::make_unique<JackOutput>(destination);
    if (!output->Ready()) {
        reason = "Out of memory for the JACK queue";
        return nullptr;
    }
    if (!output->Open(clientName, portName, JackPortIsOutput, reason)) return nullptr;
    if (!output->Start(output->PortName(), destination, reason)) return nullptr;
    return output;
}

}  // namespace quorvel::midi
