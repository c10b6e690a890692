// SPDX-License-Identifier: MIT
// The JACK system of the port layer, in this process against the test
// server: its listing keeps no client, its open failures name their cause,
// and the cycles the server loses during a transfer are told.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "midi/port_system.h"
#include "tests/ports_jack/jack_harness.h"

namespace quorvel::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using namespace std::chrono_literals;

std::unique_ptr<midi::MidiSystem> Jack() {
    std::string reason;
    auto system = midi::OpenMidiSystem("jack", reason);
    EXPECT_TRUE(system) << reason;
    return system;
}

// True when a client may take the program's own name: no client of the
// program's is open.
bool NameFree() {
    jack_status_t status{};
    jack_client_t* client =
        jack_client_open("quorvel-convert", static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
    if (!client) return false;
    jack_client_close(client);
    return true;
}

TEST(JackSystem, ListsMidiPortsAndKeepsNoClientForIt) {
    Peer peer("lister");
    ASSERT_TRUE(peer.Ready());
    auto system = Jack();
    ASSERT_TRUE(system);
    EXPECT_TRUE(NameFree());
    midi::PortNames ports;
    std::string reason;
    ASSERT_TRUE(system->ListPorts(ports, reason)) << reason;
    EXPECT_THAT(ports.inputs, Contains("lister:out"));
    EXPECT_THAT(ports.outputs, Contains("lister:in"));
    EXPECT_TRUE(NameFree()) << "the client that listed the ports is still open";
    EXPECT_EQ(system->DeviceOf("lister:out"), "lister");
}

TEST(JackSystem, TellsWhyItCannotOpen) {
    const std::string server = JackServerName();
    ::setenv("JACK_DEFAULT_SERVER", "quorvel-no-such-server", 1);
    std::string reason;
    auto system = midi::OpenMidiSystem("jack", reason);
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    EXPECT_FALSE(system);
    EXPECT_THAT(reason, HasSubstr("jack: No JACK server is running"));
}

// A client whose every cycle takes longer than a period, so that the server
// misses cycles while it runs.
class SlowClient {
public:
    explicit SlowClient(std::chrono::milliseconds length) : length_(length) {
        jack_status_t status{};
        client_ = jack_client_open("quorvel-slow", JackNoStartServer, &status);
        if (!client_) return;
        jack_set_process_callback(client_, &SlowClient::Process, this);
        if (jack_activate(client_) != 0) {
            jack_client_close(client_);
            client_ = nullptr;
        }
    }
    ~SlowClient() {
        if (client_) jack_client_close(client_);
    }
    bool Running() const { return client_ != nullptr; }

private:
    static int Process(jack_nframes_t, void* self) {
        auto* slow = static_cast<SlowClient*>(self);
        if (slow->cycles_++ % 4 == 0) std::this_thread::sleep_for(slow->length_);
        return 0;
    }

    std::chrono::milliseconds length_;
    std::atomic<unsigned> cycles_{0};
    jack_client_t* client_ = nullptr;
};

template <class Port>
bool ToldWithin(const Port& port, std::chrono::seconds limit) {
    for (const auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (!port.Losses().empty()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

TEST(JackSystem, TellsLostCyclesOfAnOpenOutputAndInput) {
    Peer peer("xrun");
    ASSERT_TRUE(peer.Ready());
    auto system = Jack();
    ASSERT_TRUE(system);
    std::string reason;
    auto output = system->OpenOutput("xrun:in", reason);
    ASSERT_TRUE(output) << reason;
    auto input = system->OpenInput("xrun:out", [](const std::uint8_t*, std::size_t) {}, reason);
    ASSERT_TRUE(input) << reason;
    EXPECT_EQ(output->Losses(), "");
    EXPECT_EQ(input->Losses(), "");
    {
        // A period is about 43 ms: a cycle of 150 ms misses some.
        SlowClient slow(150ms);
        ASSERT_TRUE(slow.Running());
        EXPECT_TRUE(ToldWithin(*output, 10s)) << "no lost cycle was told";
        EXPECT_TRUE(ToldWithin(*input, 5s));
    }
    const std::string told = "(1 JACK cycle was|[0-9]+ JACK cycles were) lost; the dump may be damaged";
    EXPECT_THAT(output->Losses(), MatchesRegex(told));
    EXPECT_THAT(input->Losses(), MatchesRegex(told));
}

}  // namespace
}  // namespace quorvel::test
