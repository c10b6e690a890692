// SPDX-License-Identifier: MIT
// The hand-over between a system's real-time thread and ours: the ring of
// events and the wake-up.

#include "midi/event_ring.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>

#include "midi/wakeup.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

Bytes PopFrom(midi::EventRing& ring) {
    Bytes event(ring.FrontSize());
    ring.Pop(event.data());
    return event;
}

TEST(EventRing, EventsComeOutWholeAndInOrderAcrossTheEnd) {
    // 32 bytes: each event below takes its length (4 bytes) and its bytes,
    // so the third and later events run past the end of the memory.
    midi::EventRing ring(32);
    for (int round = 0; round < 5; ++round) {
        const Bytes first = Hex("F0 43 10 4C 00 00 7E 00 F7");  // F0 43 10 4C ... F7: XG system on
        const Bytes second = Hex("F0 7E 7F 09 01 F7");          // GM system on
        ASSERT_TRUE(ring.Push(first.data(), first.size())) << "round " << round;
        ASSERT_TRUE(ring.Push(second.data(), second.size())) << "round " << round;
        EXPECT_EQ(PopFrom(ring), first) << "round " << round;
        EXPECT_EQ(PopFrom(ring), second) << "round " << round;
        EXPECT_TRUE(ring.Empty());
        EXPECT_EQ(ring.FrontSize(), 0u);
    }
}

TEST(EventRing, AFullRingRefusesAnEventAndKeepsWhatItHolds) {
    midi::EventRing ring(32);
    const Bytes twelve(12, 0x11);
    ASSERT_TRUE(ring.Push(twelve.data(), twelve.size()));
    ASSERT_TRUE(ring.Push(twelve.data(), twelve.size()));
    // 32 bytes hold two events of 12 with their lengths, and no third.
    const Bytes one = Hex("F8");
    EXPECT_FALSE(ring.HasRoom(1));
    EXPECT_FALSE(ring.Push(one.data(), one.size()));
    const Bytes tooLong(40, 0x22);
    EXPECT_FALSE(ring.Push(tooLong.data(), tooLong.size()));
    EXPECT_EQ(PopFrom(ring), twelve);
    EXPECT_TRUE(ring.Push(one.data(), one.size()));
    EXPECT_EQ(PopFrom(ring), twelve);
    EXPECT_EQ(PopFrom(ring), one);
    EXPECT_TRUE(ring.Empty());
}

// One thread pushes events of every length from 1 to 300 bytes, each byte
// telling its event and place, while another pops them: any event torn,
// repeated or out of order shows.
TEST(EventRing, AProducerAndAConsumerOnTheirOwnThreads) {
    constexpr std::size_t Events = 20000;
    midi::EventRing ring(1024);
    auto eventOf = [](std::size_t k) {
        Bytes event(1 + k % 300);
        std::iota(event.begin(), event.end(), static_cast<std::uint8_t>(k));
        return event;
    };
    std::thread producer([&] {
        for (std::size_t k = 0; k < Events; ++k) {
            const Bytes event = eventOf(k);
            while (!ring.Push(event.data(), event.size())) std::this_thread::yield();
        }
    });
    std::size_t wrong = 0;
    for (std::size_t k = 0; k < Events; ++k) {
        while (ring.Empty()) std::this_thread::yield();
        if (PopFrom(ring) != eventOf(k)) ++wrong;
    }
    producer.join();
    EXPECT_EQ(wrong, 0u);
    EXPECT_TRUE(ring.Empty());
}

TEST(Wakeup, ASignalBeforeTheWaitIsKeptAndSeveralWakeOnce) {
    midi::Wakeup wakeup;
    EXPECT_FALSE(wakeup.WaitFor(1ms));
    wakeup.Signal();
    wakeup.Signal();
    wakeup.Signal();
    EXPECT_TRUE(wakeup.WaitFor(0ms));
    EXPECT_FALSE(wakeup.WaitFor(1ms));
    wakeup.Signal();
    EXPECT_TRUE(wakeup.WaitFor(0ms));
}

TEST(Wakeup, ASignalFromAnotherThreadEndsTheWait) {
    midi::Wakeup wakeup;
    std::atomic<bool> done{false};
    std::thread signaller([&] {
        done = true;
        wakeup.Signal();
    });
    // Generous: the wait ends at the signal, long before this.
    EXPECT_TRUE(wakeup.WaitFor(30s));
    EXPECT_TRUE(done);
    signaller.join();
}

}  // namespace
}  // namespace quorvel::test
