// SPDX-License-Identifier: MIT
// quorvel-convert's port commands against a JACK dummy server, with the peer
// program as the synthesizer. Times are those the server gave the cycles
// that carried the events, and every pace is checked as a lower bound
// within a few periods, so that a slow machine makes nothing fail.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <csignal>
#include <filesystem>
#include <thread>

#include "tests/ports_jack/jack_harness.h"
#include "tests/support/run_command.h"
#include "tests/support/sample_data.h"

namespace quorvel::test {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

const std::string Api = " --midi-api jack";
// Periods by which a piece may seem early: the send and the cycle that
// carries it are a period apart at most at each end, and the first piece
// itself may be late by a period or so.
constexpr std::int64_t TolerancePeriods = 3;


// The time (microseconds of the server's cycles) at which each byte offset
// of the joined bytes began an event.
std::map<std::size_t, std::uint64_t> EventStarts(const PeerLog& log) {
    std::map<std::size_t, std::uint64_t> starts;
    std::size_t offset = 0;
    for (const JackEvent& e : log.events) {
        starts.emplace(offset, e.usecs);
        offset += e.bytes.size();
    }
    return starts;
}

// True when some line of text is "KIND N: NAME" for a number N.
bool ListsPort(const std::string& text, const std::string& kind, const std::string& name) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::string head = kind + " ";
        const std::string tail = ": " + name;
        if (line.size() <= head.size() + tail.size() || line.compare(0, head.size(), head) != 0 ||
            line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        const std::string number = line.substr(head.size(), line.size() - head.size() - tail.size());
        if (std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
    }
    return false;
}

// Checks that no piece (lengths in order) began before the pace allows: the
// pieces before it on a cable of the rate, and a pause after each. Each is
// measured from the first piece, since a stall of the machine that delays
// one piece shortens its gap to the next without any fault of the pace.
void ExpectPace(const PeerLog& log, const std::vector<std::size_t>& pieces, double rate, double pauseMs) {
    const auto starts = EventStarts(log);
    constexpr double hz = 1e6;  // the times are in microseconds
    const double tolerance = TolerancePeriods * static_cast<double>(log.period) / log.rate * hz;
    std::size_t offset = 0;
    std::uint64_t first = 0;
    double least = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const auto start = starts.find(offset);
        ASSERT_NE(start, starts.end()) << "piece " << k << " does not begin an event";
        if (k == 0) first = start->second;
        EXPECT_GE(static_cast<double>(start->second - first), least - tolerance) << "piece " << k << " came too soon";
        least += (rate > 0 ? pieces[k] / rate : 0.0) * hz + pauseMs / 1000 * hz;
        offset += pieces[k];
    }
}

TEST(JackPorts, ListPortsNamesThePeersPorts) {
    Peer peer("lister");
    ASSERT_TRUE(peer.Ready());
    TempDir dir;
    const CommandResult r = RunCli("--list-ports" + Api, dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(ListsPort(r.out, "input", "lister:out")) << r.out;
    EXPECT_TRUE(ListsPort(r.out, "output", "lister:in")) << r.out;
}

TEST(JackPorts, WithoutAnAlsaSequencerTheFirstSystemThatWorksIsJack) {
    if (std::filesystem::exists("/dev/snd/seq")) GTEST_SKIP() << "this machine has an ALSA sequencer";
    Peer peer("fallback");
    ASSERT_TRUE(peer.Ready());
    TempDir dir;
    const CommandResult r = RunCli("--list-ports", dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_THAT(r.out, HasSubstr(": fallback:in\n"));
}

struct PaceCase {
    const char* name;
    int pauseMs;
    int rate;
    std::size_t packet;  // 0: whole messages
};

class SendPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(SendPace, BytesArriveAsSentAndPiecesKeepThePace) {
    const PaceCase& c = GetParam();
    const std::vector<Bytes> messages{Message(40, 1), Message(200, 2), Message(7, 3),
                                      Message(120, 4), Message(64, 5), Message(300, 6)};
    TempDir dir;
    WriteBytes(dir / "x.syx", Join(messages));
    Peer peer("pacer");
    ASSERT_TRUE(peer.Ready());
    std::string args = "--send pacer:in" + Api + " --pause-ms " + std::to_string(c.pauseMs) + " --rate " +
                       std::to_string(c.rate) + " --quiet x.syx";
    if (c.packet > 0) args += " --packet " + std::to_string(c.packet);
    const CommandResult r = RunCli(args, dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const PeerLog log = peer.Finish();
    ASSERT_EQ(log.Joined(), Join(messages));

    std::vector<std::size_t> pieces;
    for (const Bytes& m : messages) {
        const std::size_t step = c.packet > 0 ? c.packet : m.size();
        for (std::size_t at = 0; at < m.size(); at += step) pieces.push_back(std::min(step, m.size() - at));
    }
    ExpectPace(log, pieces, c.rate, c.pauseMs);
}

INSTANTIATE_TEST_SUITE_P(Paces, SendPace,
                         ::testing::Values(PaceCase{"CableDefaults", 100, 3125, 0},
                                           PaceCase{"SlowRateShortPause", 20, 1000, 0},
                                           PaceCase{"Packets", 30, 3125, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JackPorts, MessagesLongerThanAPortBufferArriveWhole) {
    // 70000 bytes: more than twice the 32 KiB a JACK MIDI buffer holds.
    const std::vector<Bytes> messages{Message(70000, 7), Message(10, 8), Message(20000, 9)};
    TempDir dir;
    WriteBytes(dir / "long.syx", Join(messages));
    Peer peer("longs");
    ASSERT_TRUE(peer.Ready());
    const CommandResult r = RunCli("--send longs:in" + Api + " --rate 0 --pause-ms 0 long.syx", dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(peer.Finish().Joined(), Join(messages));
}

#ifdef QUORVEL_REALTIME_GUARD
// quorvel-convert with the guard (realtime_guard.cpp) in it, which ends the
// program with status 99, naming the call, when a JACK cycle allocates,
// frees, locks a mutex or sleeps.
CommandResult RunGuarded(const std::string& program, const std::string& args, const TempDir& dir) {
    return RunCommand("QUORVEL_GUARD_LOG=" + ShellQuote(dir / "cycles") + " LD_PRELOAD=" +
                          ShellQuote(QUORVEL_REALTIME_GUARD) + " " + ShellQuote(program) + " " + args,
                      dir.path().string());
}

std::uint64_t CyclesWatched(const TempDir& dir) {
    std::istringstream text(ReadText(dir / "cycles"));
    std::uint64_t cycles = 0;
    text >> cycles;
    return cycles;
}

// A send that fills the queue, and a receive of a dump that a request
// starts, so that both sides wait on the cycles and every event passes one.
TEST(JackCycles, NeitherAllocateNorLockNorSleep) {
    const std::string cli = std::string(QUORVEL_BIN_DIR) + "/quorvel-convert";
    const std::vector<Bytes> messages{Message(70000, 1), Message(10, 2)};
    TempDir dir;
    WriteBytes(dir / "long.syx", Join(messages));
    {
        Peer peer("guarded");
        ASSERT_TRUE(peer.Ready());
        const CommandResult r = RunGuarded(cli, "--send guarded:in" + Api + " --rate 0 --pause-ms 0 long.syx", dir);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_GT(CyclesWatched(dir), 0u);
        EXPECT_EQ(peer.Finish().Joined(), Join(messages));
    }
    // F0 7E 7F 06 01 F7: identity request, to all devices.
    const Bytes request = Hex("F0 7E 7F 06 01 F7");
    WriteBytes(dir / "request.syx", request);
    const Bytes dump = Join({Message(5000, 3), Message(40000, 4)});
    Peer peer("guarded", dump, 1000, request.size());
    ASSERT_TRUE(peer.Ready());
    const CommandResult r = RunGuarded(
        cli, "--receive guarded" + Api + " -o got.syx --request request.syx --idle-ms 500 --timeout 30", dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_GT(CyclesWatched(dir), 0u);
    EXPECT_EQ(ReadBytes(dir / "got.syx"), dump);
}

// The guard is in place and catches what it is for: the peer locks a
// mutex in every cycle.
TEST(JackCycles, TheGuardCatchesACycleThatLocks) {
    TempDir dir;
    const CommandResult r = RunGuarded(QUORVEL_JACK_PEER, "locker log", dir);
    EXPECT_EQ(r.code, 99);
    EXPECT_THAT(r.err, HasSubstr("realtime guard: a JACK cycle called pthread_mutex_lock\n"));
}
#endif

class SampleSend : public ::testing::TestWithParam<std::string> {};

// Every sample dump, byte for byte from its first F0, at a fast rate whose
// pace still shows in the event times.
TEST_P(SampleSend, ArrivesByteForByteAtTheAskedRate) {
    REQUIRE_SAMPLES();
    constexpr int Rate = 400000;
    const Bytes file = ReadBytes(SampleFile("syx/" + GetParam()));
    const auto first = std::find(file.begin(), file.end(), std::uint8_t{0xF0});
    const Bytes sent(first, file.end());
    std::vector<std::size_t> messages;
    for (auto at = first; at != file.end();) {
        const auto next = std::find(at + 1, file.end(), std::uint8_t{0xF0});
        messages.push_back(static_cast<std::size_t>(next - at));
        at = next;
    }
    Peer peer("samples");
    ASSERT_TRUE(peer.Ready());
    TempDir dir;
    const std::string path = ShellQuote(SampleFile("syx/" + GetParam()));
    // A sample the check faults is sent only when forced.
    const bool faulted = RunCli("--check -t sysex-to-midi " + path, dir.path().string()).code != 0;
    const CommandResult r = RunCli("--send samples:in" + Api + " --rate " + std::to_string(Rate) +
                                       " --pause-ms 0 --quiet " + (faulted ? "--force " : "") + path,
                                   dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const PeerLog log = peer.Finish();
    ASSERT_EQ(log.Joined(), sent);
    ExpectPace(log, messages, Rate, 0);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleSend, ::testing::ValuesIn(SampleFileNames("syx")), [](const auto& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace
}  // namespace quorvel::test
