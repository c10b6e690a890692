// The pace of a send, on a clock that moves only while the sender waits.

#include "midi/paced_sender.h"

#include <gtest/gtest.h>

#include "tests/ports/fakes.h"

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;
using midi::Bytes;
using midi::Duration;

Bytes Message(std::size_t size) {
    Bytes m(size, 0x11);
    m.front() = 0xF0;
    m.back() = 0xF7;
    return m;
}

struct PaceCase {
    const char* name;
    midi::Pacing pacing;
    std::vector<std::size_t> sizes;
    std::size_t largestSend;
    // What the port gets: each Send's size and its time, in milliseconds.
    std::vector<std::pair<std::size_t, double>> sends;
};

class Pace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(Pace, EachPieceWaitsForTheOneBeforeAtTheRateThenThePause) {
    const PaceCase& c = GetParam();
    FakeClock clock;
    FakeOutput port(clock);
    port.largest = c.largestSend;
    std::vector<Bytes> messages;
    for (std::size_t size : c.sizes) messages.push_back(Message(size));
    const auto outcome = midi::PacedSender(port, clock, c.pacing).Send(messages, nullptr);
    EXPECT_EQ(outcome.result, midi::SendOutcome::Result::Sent);
    EXPECT_TRUE(port.finished);
    ASSERT_EQ(port.sent.size(), c.sends.size());
    for (std::size_t i = 0; i < c.sends.size(); ++i) {
        EXPECT_EQ(port.sent[i].bytes.size(), c.sends[i].first) << "send " << i;
        const double ms = std::chrono::duration<double, std::milli>(port.sent[i].at).count();
        EXPECT_NEAR(ms, c.sends[i].second, 0.01) << "send " << i;
    }
}

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, Pace,
    ::testing::Values(
        // 3125 bytes a second: 625 bytes take 200 ms, then 100 ms of pause.
        PaceCase{"CableRate", {100, 3125, 0}, {625, 10, 5}, 1 << 20, {{625, 0}, {10, 300}, {5, 403.2}}},
        PaceCase{"NoRateOnlyPauses", {50, 0, 0}, {625, 10}, 1 << 20, {{625, 0}, {10, 50}}},
        // Packets of 250: the pause comes between the pieces of a message too.
        PaceCase{"Packets", {10, 1000, 250}, {600}, 1 << 20, {{250, 0}, {250, 260}, {100, 520}}},
        // The port's limit splits a piece without a pause.
        PaceCase{"PortLimit", {10, 0, 0}, {2500, 5}, 1024, {{1024, 0}, {1024, 0}, {452, 0}, {5, 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pace, PlannedDurationIsWhatTheSendTakes) {
    const std::vector<Bytes> messages{Message(625), Message(3125)};
    EXPECT_EQ(midi::PlannedDuration(messages, {100, 3125, 0}), 200ms + 100ms + 1000ms);
    EXPECT_EQ(midi::PlannedDuration(messages, {0, 0, 0}), Duration::zero());
}

// A stop flag that is set by the port after a number of sends, as Ctrl-C
// would be in the middle of a message.
class StoppingOutput : public FakeOutput {
public:
    StoppingOutput(FakeClock& clock, std::atomic<bool>& stop, std::size_t after)
        : FakeOutput(clock), stop_(stop), after_(after) {}
    bool Send(const std::uint8_t* bytes, std::size_t count, std::string& reason) override {
        FakeOutput::Send(bytes, count, reason);
        if (sent.size() == after_) stop_ = true;
        return true;
    }

private:
    std::atomic<bool>& stop_;
    std::size_t after_;
};

TEST(Pace, AStopEndsTheSendOnceTheMessageBeingSentIsWhole) {
    FakeClock clock;
    std::atomic<bool> stop{false};
    // Stopped at the second packet of the first message (four packets).
    StoppingOutput port(clock, stop, 2);
    const std::vector<Bytes> messages{Message(40), Message(40)};
    const auto outcome = midi::PacedSender(port, clock, {10, 0, 10}, &stop).Send(messages, nullptr);
    EXPECT_EQ(outcome.result, midi::SendOutcome::Result::Stopped);
    EXPECT_EQ(port.sent.size(), 4u);
    EXPECT_EQ(outcome.progress.messagesSent, 1);
    EXPECT_EQ(outcome.progress.bytesSent, 40);
    EXPECT_TRUE(port.finished) << "what was sent is let go before the end";
}

class VanishingOutput : public FakeOutput {
public:
    using FakeOutput::FakeOutput;
    bool Send(const std::uint8_t* bytes, std::size_t count, std::string& reason) override {
        FakeOutput::Send(bytes, count, reason);
        there = false;
        return true;
    }
};

TEST(Pace, APortThatVanishesFailsTheSendWithHowFarItGot) {
    FakeClock clock;
    VanishingOutput port(clock);
    // 300 ms between messages: the port is looked at again before the second.
    const auto outcome =
        midi::PacedSender(port, clock, {300, 0, 0}).Send({Message(10), Message(10), Message(10)}, nullptr);
    EXPECT_EQ(outcome.result, midi::SendOutcome::Result::Failed);
    EXPECT_EQ(outcome.reason, "gone");
    EXPECT_EQ(outcome.progress.messagesSent, 1);
    EXPECT_FALSE(port.finished);
}

TEST(Pace, ProgressCountsDownTheTimeLeft) {
    FakeClock clock;
    FakeOutput port(clock);
    std::vector<midi::SendProgress> seen;
    midi::PacedSender(port, clock, {0, 1000, 0}).Send({Message(500), Message(500)}, [&](const midi::SendProgress& p) {
        seen.push_back(p);
    });
    ASSERT_GE(seen.size(), 3u);
    // After the first message: its 500 ms on the cable and the second's.
    EXPECT_EQ(seen.front().bytesSent, 500);
    EXPECT_EQ(seen.front().left, 1000ms);
    EXPECT_EQ(seen.back().messagesSent, 2);
    EXPECT_EQ(seen.back().left, Duration::zero());
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i].left, seen[i - 1].left);
}

// The largest pause and packet count the options allow, at the slowest
// rate: the sums of the plan pass what a duration holds, and stay at the
// largest instead of wrapping.
TEST(PaceLimits, TheLargestPausesNeverOverflowTheTimes) {
    const midi::Pacing slowest{24 * 60 * 60 * 1000, 1, 1};
    const std::vector<Bytes> many(2, Message(200'000));
    EXPECT_EQ(midi::PlannedDuration(many, slowest), Duration::max());
    const midi::Pacing largest{24 * 60 * 60 * 1000, 10'000'000, 1 << 20};
    EXPECT_EQ(midi::PlannedDuration({Message(3 << 20)}, largest), 2 * Duration(24h) + 314'572'800ns);
}

TEST(PaceLimits, ASendWithTheLargestPauseWaitsItOut) {
    FakeClock clock;
    FakeOutput port(clock);
    const midi::Pacing pacing{24 * 60 * 60 * 1000, 10'000'000, 1 << 20};
    midi::PacedSender sender(port, clock, pacing);
    const midi::SendOutcome outcome = sender.Send({Message(4), Message(4)}, nullptr);
    EXPECT_EQ(outcome.result, midi::SendOutcome::Result::Sent);
    ASSERT_EQ(port.sent.size(), 2u);
    EXPECT_GE(port.sent[1].at - port.sent[0].at, Duration(24h));
}

}  // namespace
}  // namespace quorvel::test
