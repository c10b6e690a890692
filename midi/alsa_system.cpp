// SPDX-License-Identifier: MIT
#include "midi/alsa_system.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "midi/alsa_events.h"
#include "midi/library_text.h"

namespace quorvel::midi {
namespace {

using namespace std::chrono_literals;

constexpr const char* ClientName = "quorvel-convert";
constexpr const char* SendPortName = "send";
constexpr const char* ReceivePortName = "receive";

// The bytes of one sent event. A receiving client's input pool holds 200
// cells of 28 bytes unless it asks for more (5,600 bytes, and a larger
// event is dropped whole on its way in), and a VirMIDI port's raw buffer
// holds 4,096 bytes: events of 256 bytes (11 cells) leave room for many in
// both, and at 31,250 baud one lasts 82 ms on a cable, well within any pace.
constexpr std::size_t LargestEvent = 256;
// How long a send waits for a destination that takes nothing.
constexpr auto StallLimit = 5s;
constexpr auto StallPause = 2ms;
// The most cells a client may ask the kernel for (its SNDRV_SEQ_MAX_CLIENT_EVENTS):
// 56 KB of events waiting for the input thread.
constexpr int InputPoolCells = 2000;
// Events read at once from the kernel; each must fit, data and all.
constexpr std::size_t InputBufferBytes = std::size_t{1} << 17;
// How often the input thread looks whether it is to stop.
constexpr int PollMilliseconds = 50;

struct ListedPort {
    std::string name;
    int client;
    int port;
    unsigned caps;
};

constexpr unsigned ReadCaps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned WriteCaps = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

std::string ErrorText(int error) { return snd_strerror(error); }

// Why snd_seq_open failed, in words a musician can act on; the library's
// own text only where the cause is not one of these.
std::string OpenFailure(int error) {
    if (error == -ENOENT || error == -ENODEV) {
        TakeLibraryText();
        return "There is no ALSA sequencer here (/dev/snd/seq is missing: the snd-seq kernel module makes it)";
    }
    if (error == -EACCES || error == -EPERM) {
        TakeLibraryText();
        return "This user may not use the ALSA sequencer (/dev/snd/seq refuses access: join the audio group)";
    }
    return WithLibraryText("The ALSA sequencer cannot be opened: " + ErrorText(error));
}

// A sequencer client, closed with the object.
class SeqClient {
public:
    SeqClient() = default;
    ~SeqClient() {
        if (seq_) snd_seq_close(seq_);
    }
    SeqClient(const SeqClient&) = delete;
    SeqClient& operator=(const SeqClient&) = delete;

    bool Open(bool nonblocking, std::string& reason) {
        QuietLibraries();
        TakeLibraryText();
        const int error = snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, nonblocking ? SND_SEQ_NONBLOCK : 0);
        if (error < 0) {
            seq_ = nullptr;
            reason = OpenFailure(error);
            return false;
        }
        snd_seq_set_client_name(seq_, ClientName);
        return true;
    }

    snd_seq_t* Seq() const { return seq_; }

    // Every MIDI port of the other clients (not the system's timer and
    // announcements, not ours).
    std::vector<ListedPort> Ports() const {
        std::vector<ListedPort> ports;
        snd_seq_client_info_t* client = nullptr;
        snd_seq_port_info_t* port = nullptr;
        if (snd_seq_client_info_malloc(&client) < 0) return ports;
        if (snd_seq_port_info_malloc(&port) < 0) {
            snd_seq_client_info_free(client);
            return ports;
        }
        const int self = snd_seq_client_id(seq_);
        snd_seq_client_info_set_client(client, -1);
        while (snd_seq_query_next_client(seq_, client) >= 0) {
            const int number = snd_seq_client_info_get_client(client);
            if (number == SND_SEQ_CLIENT_SYSTEM || number == self) continue;
            snd_seq_port_info_set_client(port, number);
            snd_seq_port_info_set_port(port, -1);
            while (snd_seq_query_next_port(seq_, port) >= 0) {
                const unsigned type = snd_seq_port_info_get_type(port);
                if ((type & (SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_SYNTH |
                             SND_SEQ_PORT_TYPE_APPLICATION)) == 0)
                    continue;
                const int portNumber = snd_seq_port_info_get_port(port);
                ports.push_back({AlsaPortName(snd_seq_client_info_get_name(client), snd_seq_port_info_get_name(port),
                                              number, portNumber),
                                 number, portNumber, snd_seq_port_info_get_capability(port)});
            }
        }
        snd_seq_port_info_free(port);
        snd_seq_client_info_free(client);
        return ports;
    }

    // The listed port of that name with the capabilities; false with the
    // reason when there is none.
    bool Find(const std::string& name, unsigned caps, ListedPort& found, std::string& reason) const {
        for (const ListedPort& port : Ports()) {
            if (port.name != name || (port.caps & caps) != caps) continue;
            found = port;
            return true;
        }
        reason = "The port \"" + name + "\" is gone";
        return false;
    }

    // True while the port is there; false with the reason once it is gone.
    bool PortThere(const ListedPort& target, std::string& reason) const {
        snd_seq_port_info_t* port = nullptr;
        if (snd_seq_port_info_malloc(&port) < 0) return true;
        const bool there = snd_seq_get_any_port_info(seq_, target.client, target.port, port) >= 0;
        snd_seq_port_info_free(port);
        if (!there) reason = "The port \"" + target.name + "\" is gone";
        return there;
    }

    // Our own port of that name, or -1 with the reason.
    int MakePort(const char* name, unsigned caps, std::string& reason) {
        const int port = snd_seq_create_simple_port(seq_, name, caps,
                                                    SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        if (port < 0) reason = WithLibraryText("the ALSA sequencer cannot make a port: " + ErrorText(port));
        return port;
    }

private:
    snd_seq_t* seq_ = nullptr;
};

class AlsaOutput : public OutputPort {
public:
    explicit AlsaOutput(ListedPort destination) : destination_(std::move(destination)) {}

    bool Open(std::string& reason) {
        if (!client_.Open(false, reason)) return false;
        port_ = client_.MakePort(SendPortName, ReadCaps, reason);
        if (port_ < 0) return false;
        if (const int error = snd_seq_connect_to(client_.Seq(), port_, destination_.client, destination_.port);
            error < 0) {
            reason = WithLibraryText("the ALSA sequencer cannot connect to \"" + destination_.name +
                                     "\": " + ErrorText(error));
            return false;
        }
        return true;
    }

    std::size_t LargestSend() const override { return LargestEvent; }

    bool Send(const std::uint8_t* bytes, std::size_t count, std::string& reason) override {
        const int error = encoder_.Encode(bytes, count, [this](snd_seq_event_t& event) {
            snd_seq_ev_set_source(&event, port_);
            snd_seq_ev_set_subs(&event);
            snd_seq_ev_set_direct(&event);
            const int queued = snd_seq_event_output_buffer(client_.Seq(), &event);
            if (queued == -EAGAIN) {
                if (const int drained = Drain(); drained < 0) return drained;
                return snd_seq_event_output_buffer(client_.Seq(), &event);
            }
            return queued;
        });
        const int drained = error < 0 ? error : Drain();
        if (drained >= 0) return true;
        reason = Failure(drained);
        return false;
    }

    bool StillThere(std::string& reason) override { return client_.PortThere(destination_, reason); }

    bool Finish(std::string& reason) override {
        int error = Drain();
        if (error >= 0) error = snd_seq_sync_output_queue(client_.Seq());
        if (error >= 0) return true;
        reason = Failure(error);
        return false;
    }

private:
    // Hands what is buffered to the kernel, waiting while our own pool is
    // full (the client blocks). A program's port whose input pool is full
    // refuses the event, which is then offered again until it is taken or
    // the stall limit passes; a kernel client (Midi Through, VirMIDI)
    // passes events on without telling, so only the pace keeps those whole.
    int Drain() {
        const auto deadline = std::chrono::steady_clock::now() + StallLimit;
        while (true) {
            const int left = snd_seq_drain_output(client_.Seq());
            if (left == 0) return 0;
            if (left > 0) continue;
            if (left != -EAGAIN && left != -ENOMEM && left != -ENOSPC) return left;
            if (std::chrono::steady_clock::now() > deadline) return -ETIMEDOUT;
            std::this_thread::sleep_for(StallPause);
        }
    }

    std::string Failure(int error) {
        std::string why;
        if (!client_.PortThere(destination_, why)) return why;
        if (error == -ETIMEDOUT) return "The port \"" + destination_.name + "\" takes no more data";
        return WithLibraryText("the ALSA sequencer refused the bytes: " + ErrorText(error));
    }

    ListedPort destination_;
    SeqClient client_;
    int port_ = -1;
    AlsaEventEncoder encoder_;
};

class AlsaInput : public InputPort {
public:
    AlsaInput(ListedPort source, ReceiveCallback callback)
        : source_(std::move(source)), callback_(std::move(callback)) {}
    ~AlsaInput() override {
        stopping_ = true;
        if (reader_.joinable()) reader_.join();
    }

    bool Open(std::string& reason) {
        if (!client_.Open(true, reason)) return false;
        snd_seq_t* seq = client_.Seq();
        // A larger pool and buffer, so that a fast burst waits in the kernel
        // rather than overruns; where the kernel allows less, the default.
        snd_seq_set_client_pool_input(seq, InputPoolCells);
        snd_seq_set_input_buffer_size(seq, InputBufferBytes);
        TakeLibraryText();
        port_ = client_.MakePort(ReceivePortName, WriteCaps, reason);
        if (port_ < 0) return false;
        if (const int error = snd_seq_connect_from(seq, port_, source_.client, source_.port); error < 0) {
            reason = WithLibraryText("the ALSA sequencer cannot connect from \"" + source_.name +
                                     "\": " + ErrorText(error));
            return false;
        }
        reader_ = std::thread(&AlsaInput::Read, this);
        return true;
    }

    bool StillThere(std::string& reason) override { return client_.PortThere(source_, reason); }

    std::string Losses() const override {
        const unsigned overruns = overruns_.load();
        if (overruns == 0) return {};
        return "The system's input queue overran (" + std::to_string(overruns) +
               (overruns == 1 ? " time" : " times") +
               "): events were dropped and the dump may be damaged; send it again more slowly "
               "(a lower --rate on the sender, or --packet)";
    }

private:
    void Read() {
        snd_seq_t* seq = client_.Seq();
        std::vector<pollfd> fds(static_cast<std::size_t>(snd_seq_poll_descriptors_count(seq, POLLIN)));
        snd_seq_poll_descriptors(seq, fds.data(), static_cast<unsigned>(fds.size()), POLLIN);
        while (!stopping_) {
            ::poll(fds.data(), fds.size(), PollMilliseconds);
            while (true) {
                snd_seq_event_t* event = nullptr;
                const int got = snd_seq_event_input(seq, &event);
                if (got == -ENOSPC) {
                    ++overruns_;
                    continue;
                }
                if (got < 0 || !event) break;
                std::size_t count = 0;
                const std::uint8_t* bytes = decoder_.Decode(*event, count);
                if (count > 0) callback_(bytes, count);
            }
        }
    }

    ListedPort source_;
    ReceiveCallback callback_;
    SeqClient client_;
    int port_ = -1;
    AlsaEventDecoder decoder_;
    std::atomic<unsigned> overruns_{0};
    std::atomic<bool> stopping_{false};
    std::thread reader_;
};

class AlsaSystem : public MidiSystem {
public:
    std::string Name() const override { return "alsa"; }

    bool ListPorts(PortNames& ports, std::string& reason) override {
        SeqClient client;
        if (!client.Open(false, reason)) return false;
        ports = {};
        for (const ListedPort& port : client.Ports()) {
            if ((port.caps & ReadCaps) == ReadCaps) ports.inputs.push_back(port.name);
            if ((port.caps & WriteCaps) == WriteCaps) ports.outputs.push_back(port.name);
        }
        return true;
    }

    std::unique_ptr<OutputPort> OpenOutput(const std::string& name, std::string& reason) override {
        ListedPort destination;
        if (!Find(name, WriteCaps, destination, reason)) return nullptr;
        auto output = std::make_unique<AlsaOutput>(destination);
        if (!output->Open(reason)) return nullptr;
        return output;
    }

    std::unique_ptr<InputPort> OpenInput(const std::string& name, ReceiveCallback callback,
                                         std::string& reason) override {
        ListedPort source;
        if (!Find(name, ReadCaps, source, reason)) return nullptr;
        auto input = std::make_unique<AlsaInput>(source, std::move(callback));
        if (!input->Open(reason)) return nullptr;
        return input;
    }

    std::string DeviceOf(const std::string& port) const override {
        int client = 0;
        int number = 0;
        return AlsaAddressOf(port, client, number) ? std::to_string(client) : std::string();
    }

private:
    static bool Find(const std::string& name, unsigned caps, ListedPort& found, std::string& reason) {
        SeqClient client;
        return client.Open(false, reason) && client.Find(name, caps, found, reason);
    }
};

}  // namespace

std::unique_ptr<MidiSystem> OpenAlsaSystem(std::string& reason) {
    SeqClient probe;
    if (!probe.Open(false, reason)) return nullptr;
    return std::make_unique<AlsaSystem>();
}

}  // namespace quorvel::midi
