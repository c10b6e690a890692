// SPDX-License-Identifier: MIT
// The other side of quorvel-convert on the ALSA sequencer in the test VM: a
// recorder that times every byte, a source that streams a file in small
// events at a byte rate, and a synthesizer that answers a request.
//
//   quorvel-alsa-peer record SOURCE FILE EXPECT [IDLE_MS]
//     Subscribes to SOURCE (client:port) and writes the sysex bytes it gets
//     to FILE; prints "ready" once subscribed. Ends when EXPECT bytes came,
//     or IDLE_MS (default 3000) after the last byte, or 10 s after the start
//     when nothing came. Prints "bytes N events E first T last T overruns O"
//     (T: CLOCK_MONOTONIC seconds of the first and the last byte's arrival).
//   quorvel-alsa-peer watch FILE EXPECT [IDLE_MS]
//     Times the bytes another recorder (amidi -r) appends to FILE, by its
//     size every few milliseconds; ends and prints as record does.
//   quorvel-alsa-peer stream NAME FILE RATE PIECE [DELAY_MS]
//     A client NAME with one port, which waits for a subscriber, then after
//     DELAY_MS sends FILE in sysex events of PIECE bytes at RATE bytes a
//     second (0: as fast as it can, counting the events a full input queue
//     refuses), and stays until the subscriber has gone. Prints "ready",
//     "subscribed", then "sent N B, D events refused ...".
//   quorvel-alsa-peer answer NAME DUMP PIECE RATE
//     A client NAME with one port that is read and written, as a synth's
//     port is; once a whole sysex message (up to F7) has come in, it sends
//     DUMP to its subscribers in events of PIECE bytes at RATE, and ends
//     once the subscriber has gone.
//     Prints "ready", then "request N" and "sent N".
// Exit status: 0 when it did its part, 1 otherwise (with the reason).

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

int Fail(const std::string& what, int error = 0) {
    std::fprintf(stderr, "quorvel-alsa-peer: %s%s%s\n", what.c_str(), error ? ": " : "", error ? snd_strerror(error) : "");
    return 1;
}

bool ReadFile(const char* path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

snd_seq_t* Open(const char* name, int mode) {
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", mode, 0) < 0) return nullptr;
    snd_seq_set_client_name(seq, name);
    return seq;
}

// Waits for at most ms for an event to read; false on a timeout.
bool WaitInput(snd_seq_t* seq, int ms) {
    if (snd_seq_event_input_pending(seq, 0) > 0) return true;
    const int count = snd_seq_poll_descriptors_count(seq, POLLIN);
    std::vector<pollfd> fds(static_cast<std::size_t>(count));
    snd_seq_poll_descriptors(seq, fds.data(), static_cast<unsigned>(count), POLLIN);
    return poll(fds.data(), fds.size(), ms) > 0;
}

// Sends bytes as sysex events of at most piece bytes to the port's
// subscribers, each when the rate allows the bytes before it. Unpaced, an
// event a full input queue refuses is counted in dropped, as a flood loses it.
bool SendPaced(snd_seq_t* seq, int port, const Bytes& bytes, std::size_t piece, double rate, std::size_t& dropped) {
    const double start = Now();
    for (std::size_t offset = 0; offset < bytes.size(); offset += piece) {
        if (rate > 0) {
            const double due = start + static_cast<double>(offset) / rate;
            const double wait = due - Now();
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        snd_seq_ev_set_source(&ev, static_cast<unsigned char>(port));
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        const std::size_t length = std::min(piece, bytes.size() - offset);
        snd_seq_ev_set_sysex(&ev, static_cast<unsigned>(length), const_cast<unsigned char*>(bytes.data() + offset));
        const int sent = snd_seq_event_output_direct(seq, &ev);
        if (sent == -EAGAIN && rate <= 0) {
            ++dropped;
        } else if (sent < 0) {
            return Fail("sending at byte " + std::to_string(offset), sent) == 0;
        }
    }
    snd_seq_drain_output(seq);
    return true;
}

int Record(int argc, char** argv) {
    if (argc < 5) return Fail("record SOURCE FILE EXPECT [IDLE_MS]");
    const std::size_t expect = std::strtoul(argv[4], nullptr, 10);
    const int idleMs = argc > 5 ? std::atoi(argv[5]) : 3000;
    snd_seq_t* seq = Open("qv-record", SND_SEQ_OPEN_INPUT);
    if (!seq) return Fail("no ALSA sequencer");
    // Room for a fast burst, so that the recorder is never what loses bytes.
    snd_seq_set_input_buffer_size(seq, 1 << 20);
    snd_seq_set_client_pool_input(seq, 2000);
    const int port = snd_seq_create_simple_port(seq, "record", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0) return Fail("creating the port", port);
    snd_seq_addr_t source{};
    if (int e = snd_seq_parse_address(seq, &source, argv[2]); e < 0) return Fail(std::string("no port ") + argv[2], e);
    if (int e = snd_seq_connect_from(seq, port, source.client, source.port); e < 0)
        return Fail(std::string("subscribing to ") + argv[2], e);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out) return Fail(std::string("cannot write ") + argv[3]);
    std::printf("ready\n");
    std::fflush(stdout);

    std::size_t bytes = 0, events = 0, overruns = 0;
    double first = 0, last = 0;
    const double start = Now();
    while (bytes < expect) {
        const double sinceLast = bytes ? (Now() - last) * 1000 : (Now() - start) * 1000;
        const double limit = bytes ? idleMs : 10000;
        if (sinceLast >= limit) break;
        if (!WaitInput(seq, static_cast<int>(limit - sinceLast) + 1)) continue;
        snd_seq_event_t* ev = nullptr;
        const int got = snd_seq_event_input(seq, &ev);
        if (got == -ENOSPC) {
            ++overruns;
            continue;
        }
        if (got < 0 || !ev) continue;
        if (ev->type != SND_SEQ_EVENT_SYSEX) continue;
        const double at = Now();
        if (!bytes) first = at;
        last = at;
        ++events;
        bytes += ev->data.ext.len;
        std::fwrite(ev->data.ext.ptr, 1, ev->data.ext.len, out);
    }
    std::fclose(out);
    std::printf("bytes %zu events %zu first %.6f last %.6f overruns %zu\n", bytes, events, first, last, overruns);
    snd_seq_close(seq);
    return 0;
}

int Watch(int argc, char** argv) {
    if (argc < 4) return Fail("watch FILE EXPECT [IDLE_MS]");
    const long long expect = std::atoll(argv[3]);
    const double idle = (argc > 4 ? std::atoi(argv[4]) : 3000) / 1000.0;
    long long bytes = 0;
    double first = 0, last = 0;
    for (const double start = Now();;) {
        struct stat st{};
        const long long size = stat(argv[2], &st) == 0 ? static_cast<long long>(st.st_size) : 0;
        const double at = Now();
        if (size > bytes) {
            if (!bytes) first = at;
            last = at;
            bytes = size;
        }
        if (bytes >= expect || (bytes ? at - last : at - start) >= (bytes ? idle : 10.0)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("bytes %lld events 0 first %.6f last %.6f overruns 0\n", bytes, first, last);
    return 0;
}

// A port others subscribe to; returns its number, or -1.
int MakePort(snd_seq_t* seq, const char* name, bool writable) {
    unsigned caps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    if (writable) caps |= SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    return snd_seq_create_simple_port(seq, name, caps, SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE);
}

int Subscribers(snd_seq_t* seq, int port) {
    snd_seq_query_subscribe_t* query = nullptr;
    snd_seq_query_subscribe_alloca(&query);
    snd_seq_addr_t root{};
    root.client = static_cast<unsigned char>(snd_seq_client_id(seq));
    root.port = static_cast<unsigned char>(port);
    snd_seq_query_subscribe_set_root(query, &root);
    snd_seq_query_subscribe_set_type(query, SND_SEQ_QUERY_SUBS_READ);
    snd_seq_query_subscribe_set_index(query, 0);
    return snd_seq_query_port_subscribers(seq, query) == 0 ? snd_seq_query_subscribe_get_num_subs(query) : 0;
}

// A synth stays after its dump: the port goes when the receiver has let go
// (or after a minute), so that its end is never taken for a vanished device.
void StayWhileSubscribed(snd_seq_t* seq, int port) {
    for (const double start = Now(); Subscribers(seq, port) > 0 && Now() - start < 60;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

int Stream(int argc, char** argv) {
    if (argc < 6) return Fail("stream NAME FILE RATE PIECE [DELAY_MS]");
    Bytes bytes;
    if (!ReadFile(argv[3], bytes)) return Fail(std::string("cannot read ") + argv[3]);
    const double rate = std::atof(argv[4]);
    const std::size_t piece = std::max<std::size_t>(std::strtoul(argv[5], nullptr, 10), 1);
    const int delayMs = argc > 6 ? std::atoi(argv[6]) : 0;
    snd_seq_t* seq = Open(argv[2], SND_SEQ_OPEN_DUPLEX);
    if (!seq) return Fail("no ALSA sequencer");
    snd_seq_set_output_buffer_size(seq, 1 << 16);
    const int port = MakePort(seq, argv[2], false);
    if (port < 0) return Fail("creating the port", port);
    std::printf("ready\n");
    std::fflush(stdout);
    for (const double start = Now(); Subscribers(seq, port) == 0; std::this_thread::sleep_for(std::chrono::milliseconds(10)))
        if (Now() - start > 30) return Fail("nobody subscribed within 30 s");
    std::printf("subscribed\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    std::size_t dropped = 0;
    if (!SendPaced(seq, port, bytes, piece, rate, dropped)) return 1;
    std::printf("sent %zu B, %zu events refused by a full input queue\n", bytes.size(), dropped);
    std::fflush(stdout);
    StayWhileSubscribed(seq, port);
    snd_seq_close(seq);
    return 0;
}

int Answer(int argc, char** argv) {
    if (argc < 6) return Fail("answer NAME DUMP PIECE RATE");
    Bytes dump;
    if (!ReadFile(argv[3], dump)) return Fail(std::string("cannot read ") + argv[3]);
    const std::size_t piece = std::max<std::size_t>(std::strtoul(argv[4], nullptr, 10), 1);
    const double rate = std::atof(argv[5]);
    snd_seq_t* seq = Open(argv[2], SND_SEQ_OPEN_DUPLEX);
    if (!seq) return Fail("no ALSA sequencer");
    const int port = MakePort(seq, argv[2], true);
    if (port < 0) return Fail("creating the port", port);
    std::printf("ready\n");
    std::fflush(stdout);
    std::size_t request = 0;
    bool whole = false;
    for (const double start = Now(); !whole;) {
        if (Now() - start > 60) return Fail("no request within 60 s");
        if (!WaitInput(seq, 100)) continue;
        snd_seq_event_t* ev = nullptr;
        if (snd_seq_event_input(seq, &ev) < 0 || !ev || ev->type != SND_SEQ_EVENT_SYSEX) continue;
        const auto* data = static_cast<const unsigned char*>(ev->data.ext.ptr);
        request += ev->data.ext.len;
        whole = ev->data.ext.len > 0 && data[ev->data.ext.len - 1] == 0xF7;
    }
    std::printf("request %zu\n", request);
    std::fflush(stdout);
    std::size_t dropped = 0;
    if (!SendPaced(seq, port, dump, piece, rate, dropped)) return 1;
    std::printf("sent %zu\n", dump.size());
    std::fflush(stdout);
    StayWhileSubscribed(seq, port);
    snd_seq_close(seq);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "record") return Record(argc, argv);
    if (mode == "watch") return Watch(argc, argv);
    if (mode == "stream") return Stream(argc, argv);
    if (mode == "answer") return Answer(argc, argv);
    return Fail("record, watch, stream or answer (see the source's first lines)");
}
