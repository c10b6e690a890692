// SPDX-License-Identifier: MIT
// The JACK system of the port layer, in this process against the test
// server: its listings and transfers share a client that keeps no port
// between them, its open failures name their cause,
// and the cycles the server loses during a transfer are told.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "midi/port_system.h"
#include "tests/ports_jack/jack_harness.h"

namespace quorvel::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using namespace std::chrono_literals;

std::unique_ptr<midi::MidiSystem> Jack() {
    std::string reason;
    auto system = midi::OpenMidiSystem("jack", reason);
    EXPECT_TRUE(system) << reason;
    return system;
}

// A client of the test's own for looking at the server, open to the end:
// closing it could hang as the program's could.
jack_client_t* Looker() {
    static jack_client_t* client = [] {
        jack_status_t status{};
        return jack_client_open("looker", static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
    }();
    return client;
}

// The program's clients on the server, by the names JACK gives the second
// and later clients of one name.
int ProgramClients() {
    int count = 0;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "quorvel-convert" + (i == 0 ? std::string() : "-0" + std::to_string(i));
        if (char* uuid = jack_get_uuid_for_client_name(Looker(), name.c_str())) {
            ++count;
            jack_free(uuid);
        }
    }
    return count;
}

std::vector<std::string> ProgramPorts() {
    std::vector<std::string> names;
    if (const char** ports = jack_get_ports(Looker(), "^quorvel-convert", nullptr, 0)) {
        for (const char** port = ports; *port; ++port) names.emplace_back(*port);
        jack_free(static_cast<void*>(ports));
    }
    return names;
}

// Clients that open and close while others come and go can hang JACK 2's
// close; the program's listings and transfers take the client it keeps.
TEST(JackSystem, ListsAndSendsOnOneClientThatKeepsNoPort) {
    ASSERT_TRUE(Looker());
    Peer peer("lister");
    ASSERT_TRUE(peer.Ready());
    auto system = Jack();
    ASSERT_TRUE(system);
    const int clients = ProgramClients();
    EXPECT_GE(clients, 1);
    midi::PortNames ports;
    std::string reason;
    ASSERT_TRUE(system->ListPorts(ports, reason)) << reason;
    EXPECT_THAT(ports.inputs, Contains("lister:out"));
    EXPECT_THAT(ports.outputs, Contains("lister:in"));
    for (int send = 0; send < 2; ++send) {
        auto output = system->OpenOutput("lister:in", reason);
        ASSERT_TRUE(output) << reason;
        const Bytes message = Message(10, static_cast<std::uint8_t>(send));
        ASSERT_TRUE(output->Send(message.data(), message.size(), reason)) << reason;
        ASSERT_TRUE(output->Finish(reason)) << reason;
    }
    ASSERT_TRUE(system->ListPorts(ports, reason)) << reason;
    EXPECT_EQ(ProgramClients(), clients) << "a listing or a send opened a client of its own";
    EXPECT_THAT(ProgramPorts(), IsEmpty()) << "the program's port stayed after its transfer";
    EXPECT_EQ(peer.Finish().Joined(), Join({Message(10, 0), Message(10, 1)}));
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
