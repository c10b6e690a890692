// SPDX-License-Identifier: MIT
#pragma once
// What the port tests run beside quorvel-convert: a JACK server on its dummy
// back end under a name of its own (so that tests never meet another
// server), the peer program as the synthesizer, and programs in the
// background.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quorvel::test {

// A program started in the background; ended (SIGTERM, then SIGKILL) with
// the object when it still runs.
class Background {
public:
    // Runs argv with stdout to a pipe (read by WaitForLine) and stderr to
    // errFile; the program ends when the test program does.
    Background(const std::vector<std::string>& argv, const std::string& errFile);
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    pid_t Pid() const { return pid_; }
    // True when the program writes the line within the seconds.
    bool WaitForLine(const std::string& line, int seconds);
    // Sends the signal and waits for the end; the exit status, -1 when it
    // did not exit normally, or -2 when it had ended before.
    int Stop(int signal);
    // Waits for the end; the exit status (-1 for a signal, -3 on timeout).
    int Wait(int seconds);

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
};

struct JackEvent {
    std::uint64_t frame;
    std::uint64_t usecs;  // the server's time of its cycle
    Bytes bytes;
};

struct PeerLog {
    unsigned rate = 0;
    unsigned period = 0;
    std::vector<JackEvent> events;
    Bytes Joined() const;  // every event's bytes in order
};

// The peer synthesizer: a JACK client NAME with ports "in" and "out".
class Peer {
public:
    // Plays dump (when not empty) in events of piece bytes once after bytes
    // have arrived at "in".
    Peer(const std::string& name, const Bytes& dump = {}, std::size_t piece = 1000, std::size_t after = 0);
    bool Ready() const { return ready_; }
    // True once at least bytes have arrived at "in", within the seconds.
    bool WaitForBytes(std::size_t bytes, int seconds);
    // Ends the peer and reads what arrived at "in".
    PeerLog Finish();
    // Ends the peer at once, without a log: the port vanishes.
    void Vanish();

private:
    TempDir dir_;
    std::unique_ptr<Background> process_;
    bool ready_ = false;
};

// A sysex message of size bytes: F0, data bytes counting up from seed, F7.
inline Bytes Message(std::size_t size, std::uint8_t seed) {
    Bytes m(size);
    for (std::size_t i = 0; i < size; ++i) m[i] = static_cast<std::uint8_t>((seed + i) & 0x7F);
    m.front() = 0xF0;
    m.back() = 0xF7;
    return m;
}

inline Bytes Join(const std::vector<Bytes>& messages) {
    Bytes all;
    for (const Bytes& m : messages) all.insert(all.end(), m.begin(), m.end());
    return all;
}

// The server's name, set as JACK_DEFAULT_SERVER for every program started.
const std::string& JackServerName();

}  // namespace quorvel::test
