// SPDX-License-Identifier: MIT
// A synthesizer for the port tests, on the JACK server the test started: a
// client with an input "in", whose events it logs with their frame times,
// and an output "out", from which it plays a dump in pieces.
//
//   quorvel-jack-peer NAME LOG [DUMP PIECE AFTER]
//
// It prints "ready" once its ports exist, and keeps in LOG.count the number
// of bytes that have arrived at "in" so far, so that a test can act once a
// send is under way. With DUMP, it plays the file once
// "out" is connected and AFTER bytes have arrived at "in" (a request), in
// events of PIECE bytes, a few a cycle, so that a message longer than a
// port buffer goes over several cycles. It runs until SIGTERM or SIGINT,
// then writes LOG: "rate R period P", then "FRAME USECS HEX HEX ..." per
// event: its frame time, and the time in microseconds the server gave its
// cycle (the dummy back end's frame count falls behind when a busy machine
// runs its cycles late; the cycle's time does not).

#include <fcntl.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Events of the dump a cycle: more than one, so that a cycle's buffer holds
// parts of a message and the next message's start, as a fast device's would.
constexpr int PiecesPerCycle = 3;

struct Event {
    jack_nframes_t frame;
    jack_time_t usecs;
    std::vector<unsigned char> bytes;
};

struct Peer {
    jack_client_t* client = nullptr;
    jack_port_t* in = nullptr;
    jack_port_t* out = nullptr;
    std::mutex mutex;
    std::vector<Event> events;
    std::size_t received = 0;
    std::vector<unsigned char> dump;
    std::size_t piece = 0;
    std::size_t after = 0;
    std::size_t played = 0;
};

int Process(jack_nframes_t frames, void* arg) {
    Peer& peer = *static_cast<Peer*>(arg);
    jack_nframes_t cycleStart = 0;
    jack_time_t cycleUsecs = 0;
    jack_time_t nextUsecs = 0;
    float periodUsecs = 0;
    jack_get_cycle_times(peer.client, &cycleStart, &cycleUsecs, &nextUsecs, &periodUsecs);
    void* inBuffer = jack_port_get_buffer(peer.in, frames);
    const std::uint32_t count = jack_midi_get_event_count(inBuffer);
    std::size_t received = 0;
    {
        const std::lock_guard<std::mutex> lock(peer.mutex);
        for (std::uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, inBuffer, i) != 0) continue;
            const auto offset = static_cast<jack_time_t>(event.time * static_cast<double>(periodUsecs) / frames);
            peer.events.push_back({cycleStart + event.time, cycleUsecs + offset, {event.buffer, event.buffer + event.size}});
            peer.received += event.size;
        }
        received = peer.received;
    }
    void* outBuffer = jack_port_get_buffer(peer.out, frames);
    jack_midi_clear_buffer(outBuffer);
    if (peer.dump.empty() || received < peer.after || !jack_port_connected(peer.out)) return 0;
    for (int p = 0; p < PiecesPerCycle && peer.played < peer.dump.size(); ++p) {
        const std::size_t size = std::min(peer.piece, peer.dump.size() - peer.played);
        if (jack_midi_event_write(outBuffer, static_cast<jack_nframes_t>(p), peer.dump.data() + peer.played, size) != 0)
            break;
        peer.played += size;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 6) {
        std::fprintf(stderr, "usage: %s NAME LOG [DUMP PIECE AFTER]\n", argv[0]);
        return 2;
    }
    Peer peer;
    if (argc == 6) {
        std::ifstream file(argv[3], std::ios::binary);
        peer.dump.assign(std::istreambuf_iterator<char>(file), {});
        peer.piece = std::strtoul(argv[4], nullptr, 10);
        peer.after = std::strtoul(argv[5], nullptr, 10);
        if (peer.piece == 0) return 2;
    }
    // The signals are taken by sigwait below, in this thread only.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    jack_status_t status;
    peer.client = jack_client_open(argv[1], static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
    if (!peer.client) {
        std::fprintf(stderr, "jack-peer: cannot open the client (status %#x)\n", static_cast<unsigned>(status));
        return 1;
    }
    peer.in = jack_port_register(peer.client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    peer.out = jack_port_register(peer.client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!peer.in || !peer.out || jack_set_process_callback(peer.client, Process, &peer) != 0 ||
        jack_activate(peer.client) != 0) {
        std::fprintf(stderr, "jack-peer: cannot set up the ports\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    // The count is written whole at the file's start, so that a reader
    // sees the old number or the new one.
    const std::string countPath = std::string(argv[2]) + ".count";
    const int countFile = ::open(countPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const timespec step{0, 10'000'000};
    std::size_t told = 0;
    while (sigtimedwait(&stop, nullptr, &step) < 0) {
        std::size_t received = 0;
        {
            const std::lock_guard<std::mutex> lock(peer.mutex);
            received = peer.received;
        }
        if (received == told || countFile < 0) continue;
        char text[32];
        const int length = std::snprintf(text, sizeof text, "%20zu\n", received);
        if (::pwrite(countFile, text, static_cast<std::size_t>(length), 0) == length) told = received;
    }
    jack_deactivate(peer.client);

    std::ofstream log(argv[2]);
    log << "rate " << jack_get_sample_rate(peer.client) << " period " << jack_get_buffer_size(peer.client) << '\n';
    for (const Event& e : peer.events) {
        log << e.frame << ' ' << e.usecs;
        char hex[4];
        for (unsigned char b : e.bytes) {
            std::snprintf(hex, sizeof hex, " %02X", b);
            log << hex;
        }
        log << '\n';
    }
    log << "played " << peer.played << '\n';
    log.close();
    // JACK 2's close can hang while other clients come and go, as the
    // program's can; the log is written, so the peer ends all the same.
    auto closed = std::make_shared<std::promise<void>>();
    std::future<void> done = closed->get_future();
    std::thread([client = peer.client, closed] {
        jack_client_close(client);
        closed->set_value();
    }).detach();
    done.wait_for(std::chrono::seconds(3));
    return log ? 0 : 1;
}
