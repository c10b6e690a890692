// SPDX-License-Identifier: MIT
// The pace of a send, on a clock that moves only while the sender waits.

#include "midi/paced_sender.h"

#include <gtest/gtest.h>

#include <algorithm>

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

Bytes Join(const std::vector<Bytes>& messages) {
    Bytes all;
    for (const Bytes& m : messages) all.insert(all.end(), m.begin(), m.end());
    return all;
}

struct PaceCase {
    const char* name;
    midi::Pacing pacing;
    std::vector<std::size_t> sizes;
    std::size_t largestSend;
};

class Pace : public ::testing::TestWithParam<PaceCase> {};

double Ms(Duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// What the port gets, checked against the cable: every send carries at most
// what the cable took since the send before (a pause between pieces only
// widens that), never two pieces at once, and the bytes arrive as they
// were; the last byte goes when the plan's cable time is over and the send
// ends after the pause that follows it.
TEST_P(Pace, NoSendCarriesMoreThanTheCableTookSinceTheLast) {
    const PaceCase& c = GetParam();
    FakeClock clock;
    FakeOutput port(clock);
    port.largest = c.largestSend;
    std::vector<Bytes> messages;
    for (std::size_t size : c.sizes) messages.push_back(Message(size));
    const auto outcome = midi::PacedSender(port, clock, c.pacing).Send(messages, nullptr);
    EXPECT_EQ(outcome.result, midi::SendOutcome::Result::Sent);
    EXPECT_TRUE(port.finished);

    Bytes joined;
    std::vector<std::size_t> pieceEnds;  // offsets in joined where a piece ends
    std::size_t total = 0;
    for (std::size_t size : c.sizes) {
        const std::size_t step = c.pacing.packetBytes > 0 ? static_cast<std::size_t>(c.pacing.packetBytes) : size;
        for (std::size_t at = 0; at < size; at += step) pieceEnds.push_back(total + std::min(at + step, size));
        total += size;
    }
    const double rate = static_cast<double>(c.pacing.bytesPerSecond);
    for (std::size_t i = 0; i < port.sent.size(); ++i) {
        const std::size_t size = port.sent[i].bytes.size();
        EXPECT_LE(size, c.largestSend) << "send " << i;
        const auto end = std::lower_bound(pieceEnds.begin(), pieceEnds.end(), joined.size() + 1);
        ASSERT_NE(end, pieceEnds.end());
        EXPECT_LE(joined.size() + size, *end) << "send " << i << " runs into the next piece";
        const bool startsPiece = joined.empty() || (end != pieceEnds.begin() && *(end - 1) == joined.size());
        const Duration since = port.sent[i].at - (i > 0 ? port.sent[i - 1].at : Duration::zero());
        if (rate > 0) {
            EXPECT_LE(static_cast<double>(size), rate * Ms(since) / 1000 + 1e-6) << "send " << i;
        }
        if (i > 0 && startsPiece) {
            EXPECT_GE(Ms(since), static_cast<double>(c.pacing.pauseMs)) << "send " << i;
        }
        joined.insert(joined.end(), port.sent[i].bytes.begin(), port.sent[i].bytes.end());
    }
    EXPECT_EQ(joined, Join(messages));
    const Duration planned = midi::PlannedDuration(messages, c.pacing);
    ASSERT_FALSE(port.sent.empty());
    EXPECT_NEAR(Ms(port.sent.back().at), Ms(planned) - static_cast<double>(c.pacing.pauseMs), 0.001);
    EXPECT_NEAR(Ms(clock.Now()), Ms(planned), 0.001);
}

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, Pace,
    ::testing::Values(
        PaceCase{"CableRate", {100, 3125, 0}, {625, 10, 5}, 1 << 20},
        PaceCase{"CableRateNoPause", {0, 3125, 0}, {4000, 3, 200}, 1 << 20},
        PaceCase{"NoRateOnlyPauses", {50, 0, 0}, {625, 10}, 1 << 20},
        PaceCase{"Packets", {10, 1000, 250}, {600}, 1 << 20},
        // A rate whose slice is more than the port takes at once.
        PaceCase{"PortLimitUnderTheSlice", {20, 400000, 0}, {9000, 5}, 1024},
        PaceCase{"SlowRateOneByteSlices", {0, 7, 0}, {5, 3}, 1 << 20},
        PaceCase{"PortLimitWithoutRate", {10, 0, 0}, {2500, 5}, 1024}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pace, ALongMessageGoesInSlicesOfTheRate) {
    FakeClock clock;
    FakeOutput port(clock);
    midi::PacedSender(port, clock, {0, 3125, 0}).Send({Message(100)}, nullptr);
    // 3125 bytes a second: 31 bytes in each 10 ms (9.92 ms), each sent once
    // the cable has carried it.
    ASSERT_EQ(port.sent.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(port.sent[i].bytes.size(), 31u);
        EXPECT_NEAR(Ms(port.sent[i].at), 9.92 * static_cast<double>(i + 1), 0.001);
    }
    EXPECT_EQ(port.sent[3].bytes.size(), 7u);
    EXPECT_NEAR(Ms(port.sent[3].at), 32.0, 0.001);
}

TEST(Pace, PlannedDurationIsWhatTheSendTakes) {
    const std::vector<Bytes> messages{Message(625), Message(3125)};
    // Each message's cable time, and a pause after each.
    EXPECT_EQ(midi::PlannedDuration(messages, {100, 3125, 0}), 200ms + 100ms + 1000ms + 100ms);
    EXPECT_EQ(midi::PlannedDuration(messages, {0, 3125, 1000}), 1200ms);
    EXPECT_EQ(midi::PlannedDuration(messages, {0, 0, 0}), Duration::zero());
}

// A port that holds the program up now and then, as a full queue or a
// busy machine does.
class StallingOutput : public FakeOutput {
public:
    StallingOutput(FakeClock& clock, std::size_t every, Duration stall)
        : FakeOutput(clock), clock_(clock), every_(every), stall_(stall) {}
    bool Send(const std::uint8_t* bytes, std::size_t count, std::string& reason) override {
        FakeOutput::Send(bytes, count, reason);
        if (sent.size() % every_ == 0) clock_.SleepFor(stall_);
        return true;
    }

private:
    FakeClock& clock_;
    std::size_t every_;
    Duration stall_;
};

TEST(Pace, AStallIsMadeUpWithLargerSendsNeverFasterThanTheCable) {
    FakeClock clock;
    StallingOutput port(clock, 5, 37ms);
    const std::vector<Bytes> messages{Message(3125)};
    midi::PacedSender(port, clock, {0, 3125, 0}).Send(messages, nullptr);
    for (std::size_t i = 1; i < port.sent.size(); ++i)
        EXPECT_LE(static_cast<double>(port.sent[i].bytes.size()),
                  3125 * Ms(port.sent[i].at - port.sent[i - 1].at) / 1000 + 1.0)
            << "send " << i;
    // The time lost to the stalls is made up: the second's last byte is
    // sent on time, or as soon as the stall it falls in is over.
    EXPECT_LE(Ms(port.sent.back().at), 1000.0 + 37.0);
    EXPECT_GE(Ms(port.sent.back().at), 1000.0 - 0.001);
}

// A machine that holds the program up once, in its first wait.
class LateFirstWakeClock : public FakeClock {
public:
    void SleepFor(Duration length) override {
        FakeClock::SleepFor(length + (late_ ? 100ms : 0ms));
        late_ = false;
    }

private:
    bool late_ = true;
};

// The cable starts with the first byte: the time lost before it is not made
// up with a burst, and the rest keeps the cable's pace from there.
TEST(Pace, AProgramHeldUpBeforeItsFirstByteStartsTheCableThen) {
    LateFirstWakeClock clock;
    FakeOutput port(clock);
    const std::vector<Bytes> messages{Message(3125)};
    midi::PacedSender(port, clock, {0, 3125, 0}).Send(messages, nullptr);
    ASSERT_FALSE(port.sent.empty());
    const auto& first = port.sent.front();
    EXPECT_LE(first.bytes.size(), 3125 * 0.010 + 1) << "the first send carries a slice of the cable";
    for (std::size_t i = 1; i < port.sent.size(); ++i)
        EXPECT_LE(static_cast<double>(port.sent[i].bytes.size()),
                  3125 * Ms(port.sent[i].at - port.sent[i - 1].at) / 1000 + 1.0)
            << "send " << i;
    Bytes arrived;
    for (const auto& send : port.sent) arrived.insert(arrived.end(), send.bytes.begin(), send.bytes.end());
    EXPECT_EQ(arrived, messages.front());
}

// A busy machine, whose every sleep ends a little late.
class OversleepingClock : public FakeClock {
public:
    void SleepFor(Duration length) override { FakeClock::SleepFor(length + 3ms); }
};

// The lateness at the end of each message is taken out of the pause after
// it, so that a dump of many messages keeps its plan.
TEST(Pace, LateEndsOfManyMessagesDoNotAddUp) {
    OversleepingClock clock;
    FakeOutput port(clock);
    const std::vector<Bytes> messages(200, Message(10));
    const midi::Pacing pacing{100, 3125, 0};
    midi::PacedSender(port, clock, pacing).Send(messages, nullptr);
    ASSERT_EQ(port.sent.size(), messages.size());
    const Duration planned = midi::PlannedDuration(messages, pacing);
    EXPECT_LE(Ms(port.sent.back().at), Ms(planned) - 100.0 + 3.0 * 3);
    for (std::size_t i = 1; i < port.sent.size(); ++i)
        EXPECT_GE(Ms(port.sent[i].at - port.sent[i - 1].at), 100.0 - 5.0) << "the pause before send " << i;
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

TEST(Pace, AStopInThePauseAfterTheLastMessageEndsItAndTheSendIsWhole) {
    FakeClock clock;
    std::atomic<bool> stop{false};
    // Set once the last byte is handed over; the pause after it is a day.
    StoppingOutput port(clock, stop, 1);
    const auto outcome = midi::PacedSender(port, clock, {24 * 60 * 60 * 1000, 0, 0}, &stop).Send({Message(8)}, nullptr);
    EXPECT_EQ(outcome.result, midi::SendOutcome::Result::Sent);
    EXPECT_EQ(outcome.progress.messagesSent, 1);
    EXPECT_TRUE(port.finished);
    EXPECT_LT(clock.Now(), 1s);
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
    std::vector<std::pair<Duration, midi::SendProgress>> seen;
    midi::PacedSender(port, clock, {0, 1000, 0}).Send({Message(500), Message(500)}, [&](const midi::SendProgress& p) {
        seen.emplace_back(clock.Now(), p);
    });
    ASSERT_GE(seen.size(), 3u);
    // The clock moves only as planned: what is left ends at the plan's end.
    for (const auto& [at, p] : seen) EXPECT_EQ(at + p.left, 1000ms);
    const auto firstSend = std::find_if(seen.begin(), seen.end(), [](const auto& s) { return s.second.bytesSent > 0; });
    ASSERT_NE(firstSend, seen.end());
    EXPECT_EQ(firstSend->second.bytesSent, 10) << "a slice of 10 ms at the rate";
    EXPECT_EQ(seen.back().second.messagesSent, 2);
    EXPECT_EQ(seen.back().second.left, Duration::zero());
}

// The largest pause and packet count the options allow, at the slowest
// rate: the sums of the plan pass what a duration holds, and stay at the
// largest instead of wrapping.
TEST(PaceLimits, TheLargestPausesNeverOverflowTheTimes) {
    const midi::Pacing slowest{24 * 60 * 60 * 1000, 1, 1};
    const std::vector<Bytes> many(2, Message(200'000));
    EXPECT_EQ(midi::PlannedDuration(many, slowest), Duration::max());
    const midi::Pacing largest{24 * 60 * 60 * 1000, 10'000'000, 1 << 20};
    EXPECT_EQ(midi::PlannedDuration({Message(3 << 20)}, largest), 3 * Duration(24h) + 314'572'800ns);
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
    EXPECT_GE(clock.Now() - port.sent[1].at, Duration(24h)) << "and the pause after the last";
}

}  // namespace
}  // namespace quorvel::test
