// SPDX-License-Identifier: MIT
#include "midi/jack_ports.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "midi/event_ring.h"
#include "midi/library_text.h"
#include "midi/wakeup.h"

namespace quorvel::midi {
namespace {

using namespace std::chrono_literals;

// Room for many pieces of the largest send: the sender waits when it is full.
constexpr std::size_t QueueBytes = std::size_t{1} << 16;
// Each piece is an event of its own; a cycle's buffer takes many of them.
constexpr std::size_t LargestEvent = 1024;
// How long a send or the end waits for a server that takes nothing.
constexpr auto StallLimit = 5s;
// The longest a waiting send sleeps without a cycle before it looks at the
// server and the port again: a server that stops cycling tells no one.
constexpr auto CycleWaitLimit = 100ms;
// What the receiving side holds, in cycles' worth of a port's buffer: the
// thread that hands the events on would have to stall that long for any to
// be lost.
constexpr std::size_t ReceiveCycles = 64;
// How long the program's end waits for its clients to close.
constexpr auto ExitCloseLimit = 3s;
// A port's buffer when the server does not tell: JACK 2's usual size.
constexpr std::size_t UsualCycleBytes = 32768;

// Why jack_client_open failed, in words a musician can act on.
std::string KnownFailure(jack_status_t status) {
    if (status & JackServerFailed)
        return "No JACK server is running (start one, for example with QjackCtl, or choose --midi-api alsa)";
    if (status & JackVersionError)
        return "The JACK server's version does not match this program's JACK library (install matching "
               "versions of the server and libjack)";
    if (status & JackShmFailure) return "JACK cannot use shared memory (is the server run by another user?)";
    if (status & JackNameNotUnique) return "Another JACK client already has the name this program asks for";
    if (status & JackInitFailure) return "The JACK server could not set up a client for this program";
    if (status & JackServerError) return "The JACK server failed to answer (restart it)";
    if (status & JackInvalidOption) return "The JACK server refused this program's options";
    if (status & (JackLoadFailure | JackNoSuchClient)) return "The JACK server could not load the client";
    return {};
}

// The library's own text only where the status names no cause.
std::string OpenFailure(jack_status_t status) {
    std::string known = KnownFailure(status);
    if (known.empty()) return WithLibraryText("The JACK server could not be reached");
    TakeLibraryText();
    return known;
}

// A client of the program's, kept from its open to the program's end.
struct KeptClient {
    jack_client_t* client = nullptr;
    std::string server;
    bool inUse = false;  // under the keeper's lock
    // Set by the server's shutdown, on JACK's thread.
    std::atomic<bool> serverGone{false};
};

// JACK 2 can hang for ever in jack_client_close: the close cancels the
// client's notification thread, and when that thread was taking note of
// another client that opened or closed at that moment, it dies holding a
// lock that the close then waits for (jackaudio/jack2 #395; seen here as a
// send that never ended while other sends began beside it). So a client is
// closed only once its server is gone, or as the program ends, and then
// with a time limit. One that is done is kept, inactive and without ports,
// for the program's next listing or transfer on the same server.
class ClientKeeper {
public:
    // A kept client of the server JACK_DEFAULT_SERVER names, or a new one.
    static KeptClient* Take(const std::string& name, std::string& reason) {
        const char* named = std::getenv("JACK_DEFAULT_SERVER");
        const std::string server = named && *named ? named : "default";
        const std::lock_guard<std::mutex> lock(Mutex());
        KeptClient* empty = nullptr;
        for (const auto& kept : Clients()) {
            if (kept->inUse) continue;
            // A server that is gone sends nothing more: this close is safe.
            if (kept->client && kept->serverGone) {
                jack_client_close(kept->client);
                kept->client = nullptr;
            }
            if (!kept->client) {
                if (!empty) empty = kept.get();
            } else if (kept->server == server) {
                kept->inUse = true;
                return kept.get();
            }
        }
        QuietLibraries();
        TakeLibraryText();
        jack_status_t status{};
        jack_client_t* client = jack_client_open(name.c_str(), JackNoStartServer, &status);
        if (!client) {
            reason = OpenFailure(status);
            return nullptr;
        }
        [[maybe_unused]] static const bool closedAtExit = std::atexit(&CloseAtExit) == 0;
        if (!empty) empty = Clients().emplace_back(std::make_unique<KeptClient>()).get();
        empty->client = client;
        empty->server = server;
        empty->serverGone = false;
        empty->inUse = true;
        // Set once for the client's life, as its entry outlives it.
        jack_on_shutdown(client, &ServerGone, empty);
        return empty;
    }

    // Inactive and without ports again.
    static void Give(KeptClient* kept) {
        const std::lock_guard<std::mutex> lock(Mutex());
        kept->inUse = false;
    }

private:
    static void ServerGone(void* kept) { static_cast<KeptClient*>(kept)->serverGone = true; }

    // A close tells the server at once that the client is gone, and frees
    // what the JACK library keeps for it across programs; one that hangs is
    // left behind on its thread, and the server drops the client when the
    // program's connection to it ends.
    static void CloseAtExit() {
        std::vector<jack_client_t*> idle;
        {
            const std::lock_guard<std::mutex> lock(Mutex());
            for (const auto& kept : Clients())
                if (kept->client && !kept->inUse) {
                    idle.push_back(kept->client);
                    kept->client = nullptr;
                }
        }
        if (idle.empty()) return;
        auto closed = std::make_shared<std::promise<void>>();
        std::future<void> done = closed->get_future();
        std::thread([idle, closed] {
            for (jack_client_t* client : idle) jack_client_close(client);
            closed->set_value();
        }).detach();
        done.wait_for(ExitCloseLimit);
    }

    static std::mutex& Mutex() {
        static auto* mutex = new std::mutex;  // never destroyed, as JACK may call in to the very end
        return *mutex;
    }
    // Never shrinks nor is destroyed, so that a shutdown may come at any time.
    static std::vector<std::unique_ptr<KeptClient>>& Clients() {
        static auto* clients = new std::vector<std::unique_ptr<KeptClient>>;
        return *clients;
    }
};

// A client for a moment (listing, looking whether a server answers), given
// back with the object.
class ShortClient {
public:
    ~ShortClient() {
        if (kept_) ClientKeeper::Give(kept_);
    }
    bool Open(const std::string& name, std::string& reason) {
        kept_ = ClientKeeper::Take(name, reason);
        return kept_ != nullptr;
    }
    jack_client_t* Client() const { return kept_->client; }

private:
    KeptClient* kept_ = nullptr;
};

std::vector<std::string> MidiPorts(jack_client_t* client, unsigned long flags) {
    std::vector<std::string> names;
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
    if (!ports) return names;
    for (const char** port = ports; *port; ++port) names.emplace_back(*port);
    jack_free(static_cast<void*>(ports));
    return names;
}

// "1 JACK cycle was lost; ...", "3 JACK cycles were lost; ...", or nothing.
std::string LostCycles(unsigned count) {
    if (count == 0) return {};
    return std::to_string(count) + (count == 1 ? " JACK cycle was lost" : " JACK cycles were lost") +
           "; the dump may be damaged";
}

// A JACK client with one MIDI port, given back without it with the object.
class JackClient {
public:
    virtual ~JackClient() { Close(); }

    // Stops the cycles; the subclasses call it first as they go, so that no
    // cycle meets a half-destroyed object.
    void Close() {
        if (!kept_) return;
        if (active_) jack_deactivate(client_);
        if (port_) jack_port_unregister(client_, port_);
        ClientKeeper::Give(kept_);
        kept_ = nullptr;
        client_ = nullptr;
        port_ = nullptr;
    }

    bool Open(const std::string& clientName, const std::string& portName, unsigned long flags, std::string& reason) {
        kept_ = ClientKeeper::Take(clientName, reason);
        if (!kept_) return false;
        client_ = kept_->client;
        // A kept client may have served another port: the callbacks are this one's.
        jack_set_xrun_callback(client_, &JackClient::Xrun, this);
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
        active_ = true;
        if (jack_connect(client_, from.c_str(), to.c_str()) != 0) {
            reason = "JACK cannot connect " + from + " to " + to;
            return false;
        }
        return true;
    }

    bool PortThere(const std::string& name, std::string& reason) {
        if (ServerGone()) {
            reason = "The JACK server has stopped";
            return false;
        }
        if (jack_port_by_name(client_, name.c_str())) return true;
        reason = "The port \"" + name + "\" is gone";
        return false;
    }

    const char* PortName() const { return jack_port_name(port_); }

    // The bytes a MIDI port's buffer holds in a cycle.
    std::size_t CycleBytes() const {
        const std::size_t size = jack_port_type_get_buffer_size(client_, JACK_DEFAULT_MIDI_TYPE);
        return size > 0 ? size : UsualCycleBytes;
    }

    // The cycles the server missed since the client started.
    unsigned Xruns() const { return xruns_.load(); }

protected:
    // Runs on JACK's thread: it must not lock, allocate or wait.
    virtual void Cycle(void* buffer) = 0;

    // Told by JACK's thread; whoever waits looks at least every CycleWaitLimit.
    bool ServerGone() const { return kept_ && kept_->serverGone; }

    jack_port_t* port_ = nullptr;

private:
    static int Process(jack_nframes_t frames, void* self) {
        auto& client = *static_cast<JackClient*>(self);
        client.Cycle(jack_port_get_buffer(client.port_, frames));
        return 0;
    }
    static int Xrun(void* self) {
        ++static_cast<JackClient*>(self)->xruns_;
        return 0;
    }

    KeptClient* kept_ = nullptr;
    jack_client_t* client_ = nullptr;
    bool active_ = false;
    std::atomic<unsigned> xruns_{0};
};

// JACK's cycle only copies what arrives into a ring; a thread of our own
// hands it to the callback, which may lock and allocate as it likes.
class JackInput : public InputPort, public JackClient {
public:
    JackInput(ReceiveCallback callback, std::string source)
        : callback_(std::move(callback)), source_(std::move(source)) {}
    ~JackInput() override {
        Close();
        if (!handOver_.joinable()) return;
        // No cycle runs any more; what they left is still handed over.
        stopping_ = true;
        arrived_.Signal();
        handOver_.join();
    }

    // Takes the memory for the events and starts handing them over; before
    // the client starts, so that the first cycle finds the ring.
    void Prepare() {
        const std::size_t cycleBytes = CycleBytes();
        ring_ = std::make_unique<EventRing>(ReceiveCycles * cycleBytes);
        event_.resize(cycleBytes);
        handOver_ = std::thread(&JackInput::HandOver, this);
    }

    bool StillThere(std::string& reason) override { return PortThere(source_, reason); }
    std::uint64_t LostBytes() const override { return lost_.load(); }
    std::string Losses() const override { return LostCycles(Xruns()); }

private:
    void Cycle(void* buffer) override {
        const std::uint32_t count = jack_midi_get_event_count(buffer);
        bool any = false;
        for (std::uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0) continue;
            if (ring_->Push(event.buffer, event.size))
                any = true;
            else
                lost_ += event.size;
        }
        if (any) arrived_.Signal();
    }
    void HandOver() {
        while (true) {
            arrived_.Wait();
            const bool last = stopping_;
            for (std::size_t size; (size = ring_->FrontSize()) != 0;) {
                if (event_.size() < size) event_.resize(size);
                ring_->Pop(event_.data());
                callback_(event_.data(), size);
            }
            if (last) return;
        }
    }

    ReceiveCallback callback_;
    std::string source_;
    std::unique_ptr<EventRing> ring_;
    std::vector<std::uint8_t> event_;  // the event being handed over
    std::atomic<std::uint64_t> lost_{0};
    Wakeup arrived_;
    std::atomic<bool> stopping_{false};
    std::thread handOver_;
};

class JackOutput : public OutputPort, public JackClient {
public:
    explicit JackOutput(std::string destination) : queue_(QueueBytes), destination_(std::move(destination)) {}
    ~JackOutput() override { Close(); }

    std::size_t LargestSend() const override { return LargestEvent; }

    bool Send(const std::uint8_t* bytes, std::size_t count, std::string& reason) override {
        if (count == 0) return true;
        const auto deadline = std::chrono::steady_clock::now() + StallLimit;
        while (!queue_.HasRoom(count)) {
            if (!PortThere(destination_, reason)) return false;
            if (std::chrono::steady_clock::now() > deadline) {
                reason = "The JACK server takes no more data";
                return false;
            }
            cycleEnded_.WaitFor(CycleWaitLimit);
        }
        queue_.Push(bytes, count);
        return true;
    }

    bool StillThere(std::string& reason) override { return PortThere(destination_, reason); }
    std::string Losses() const override { return LostCycles(Xruns()); }

    bool Finish(std::string& reason) override {
        // Empty, then one whole cycle more: the last events have left.
        const auto deadline = std::chrono::steady_clock::now() + StallLimit;
        std::uint64_t emptyAt = 0;
        while (true) {
            if (ServerGone()) {
                reason = "The JACK server has stopped";
                return false;
            }
            if (!queue_.Empty()) emptyAt = 0;
            else if (emptyAt == 0) emptyAt = cycles_ + 1;
            else if (cycles_ > emptyAt) return true;
            if (std::chrono::steady_clock::now() > deadline) {
                reason = "The JACK server did not take the last data";
                return false;
            }
            cycleEnded_.WaitFor(CycleWaitLimit);
        }
    }

private:
    // Hands over whole queued events while the cycle's buffer takes them;
    // the rest waits for the next cycle.
    void Cycle(void* buffer) override {
        jack_midi_clear_buffer(buffer);
        for (std::size_t size; (size = queue_.FrontSize()) != 0;) {
            if (jack_midi_max_event_size(buffer) < size) break;
            jack_midi_data_t* event = jack_midi_event_reserve(buffer, 0, size);
            if (!event) break;
            queue_.Pop(event);
        }
        ++cycles_;
        cycleEnded_.Signal();
    }

    EventRing queue_;
    std::string destination_;
    std::atomic<std::uint64_t> cycles_{0};
    Wakeup cycleEnded_;
};

}  // namespace

bool JackServerAnswers(const std::string& clientName, std::string& reason) {
    ShortClient client;
    return client.Open(clientName, reason);
}

bool ListJackPorts(const std::string& clientName, PortNames& ports, std::string& reason) {
    ShortClient client;
    if (!client.Open(clientName, reason)) return false;
    // The program reads from other clients' outputs and writes to their inputs.
    ports.inputs = MidiPorts(client.Client(), JackPortIsOutput);
    ports.outputs = MidiPorts(client.Client(), JackPortIsInput);
    return true;
}

std::unique_ptr<InputPort> OpenJackInput(const std::string& clientName, const std::string& portName,
                                         const std::string& source, ReceiveCallback callback, std::string& reason) {
    auto input = std::make_unique<JackInput>(std::move(callback), source);
    if (!input->Open(clientName, portName, JackPortIsInput, reason)) return nullptr;
    try {
        input->Prepare();
    } catch (const std::bad_alloc&) {
        reason = "Out of memory for the JACK queue";
        return nullptr;
    }
    if (!input->Start(source, input->PortName(), reason)) return nullptr;
    return input;
}

std::unique_ptr<OutputPort> OpenJackOutput(const std::string& clientName, const std::string& portName,
                                           const std::string& destination, std::string& reason) {
    std::unique_ptr<JackOutput> output;
    try {
        output = std::make_unique<JackOutput>(destination);
    } catch (const std::bad_alloc&) {
        reason = "Out of memory for the JACK queue";
        return nullptr;
    }
    if (!output->Open(clientName, portName, JackPortIsOutput, reason)) return nullptr;
    if (!output->Start(output->PortName(), destination, reason)) return nullptr;
    return output;
}

}  // namespace quorvel::midi
