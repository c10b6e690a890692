// SPDX-License-Identifier: MIT
// Putting sysex messages together from what an input hands over, and when a
// recording ends.

#include <gtest/gtest.h>

#include <thread>

#include "midi/recorder.h"
#include "midi/sysex_assembler.h"
#include "tests/ports/fakes.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

struct AssemblyCase {
    const char* name;
    std::vector<std::string> parts;     // as the system hands them over
    std::vector<std::string> messages;  // what is kept; "!" ends one without its F7
};

class Assembly : public ::testing::TestWithParam<AssemblyCase> {};

TEST_P(Assembly, KeepsTheSysexMessagesAsTheyCame) {
    midi::SysexAssembler assembler;
    for (const std::string& part : GetParam().parts) {
        const Bytes bytes = Hex(part);
        assembler.Add(bytes.data(), bytes.size());
    }
    assembler.Finish();
    std::vector<std::string> got;
    for (const auto& m : assembler.Messages()) got.push_back(HexLine(m.bytes) + (m.complete ? "" : " !"));
    EXPECT_EQ(got, GetParam().messages);
}

void PrintTo(const AssemblyCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, Assembly,
    ::testing::Values(
        AssemblyCase{"WholeMessages", {"F0 43 10 F7", "F0 7E 7F 09 01 F7"}, {"F0 43 10 F7", "F0 7E 7F 09 01 F7"}},
        // A long message in parts, the last part just its F7.
        AssemblyCase{"PartsJoined", {"F0 43 10", "01 02 03", "F7"}, {"F0 43 10 01 02 03 F7"}},
        AssemblyCase{"TwoMessagesInOnePart", {"F0 01 F7 F0 02 F7"}, {"F0 01 F7", "F0 02 F7"}},
        // Note on, clock: not sysex.
        AssemblyCase{"OtherMessagesDropped", {"90 40 7F", "F0 01 F7", "F8", "B0 07 64"}, {"F0 01 F7"}},
        // Clock (F8) inside a message leaves it going; a note (90) ends it.
        AssemblyCase{"RealTimeInsideKeepsItGoing", {"F0 01", "F8", "02 F7"}, {"F0 01 02 F7"}},
        AssemblyCase{"StatusEndsItWithoutF7", {"F0 01 02", "90 40 7F", "05 06"}, {"F0 01 02 !"}},
        AssemblyCase{"NewStartEndsTheOneBefore", {"F0 01 02", "F0 03 F7"}, {"F0 01 02 !", "F0 03 F7"}},
        AssemblyCase{"CutOffAtTheStop", {"F0 01 F7", "F0 05 06"}, {"F0 01 F7", "F0 05 06 !"}},
        AssemblyCase{"DataWithoutAStartDropped", {"01 02 F7", "F0 01 F7"}, {"F0 01 F7"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Recording, EndsWhenNothingCameForTheIdleTimeAfterTheFirstMessage) {
    FakeClock clock;
    midi::Recorder recorder(clock);
    auto callback = recorder.Callback();
    // The first message comes 5 s in; idle time 1 s; no timeout.
    std::thread sender([&] {
        while (clock.Now() < 5s) std::this_thread::yield();
        const Bytes m = Hex("F0 01 F7");
        callback(m.data(), m.size());
    });
    std::string reason;
    std::atomic<bool> stop{false};
    // The fake clock moves only as Wait sleeps, so the sender waits for it.
    const midi::RecordEnd end = recorder.Wait({1s, {}}, nullptr, &stop, reason);
    sender.join();
    EXPECT_EQ(end, midi::RecordEnd::Idle);
    EXPECT_GE(clock.Now(), 6s);
    ASSERT_EQ(recorder.Messages().size(), 1u);
}

TEST(Recording, TheTimeoutEndsAWaitForAnything) {
    FakeClock clock;
    midi::Recorder recorder(clock);
    std::string reason;
    EXPECT_EQ(recorder.Wait({1s, 3s}, nullptr, nullptr, reason), midi::RecordEnd::TimedOut);
    EXPECT_GE(clock.Now(), 3s);
    EXPECT_LT(clock.Now(), 3s + 100ms);
    EXPECT_TRUE(recorder.Messages().empty());
}

TEST(Recording, TellsWhetherTheLastMessageWasCutOpen) {
    for (const bool cut : {false, true}) {
        FakeClock clock;
        midi::Recorder recorder(clock);
        auto callback = recorder.Callback();
        const Bytes part = Hex(cut ? "F0 01 F7 F0 02 03" : "F0 01 F7 F0 02 F7");
        callback(part.data(), part.size());
        std::string reason;
        EXPECT_EQ(recorder.Wait({10s, 2s}, nullptr, nullptr, reason), midi::RecordEnd::TimedOut);
        bool open = !cut;
        const auto messages = recorder.Messages(&open);
        EXPECT_EQ(open, cut);
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages.back().complete, !cut);
    }
}

TEST(Recording, OtherMessagesDoNotKeepItGoing) {
    FakeClock clock;
    midi::Recorder recorder(clock);
    auto callback = recorder.Callback();
    const Bytes sysex = Hex("F0 01 F7");
    callback(sysex.data(), sysex.size());
    std::atomic<bool> done{false};
    // A note every 100 ms of the clock, for longer than the idle time.
    std::thread notes([&] {
        const Bytes note = Hex("90 40 7F");
        for (auto next = 100ms; !done; std::this_thread::yield()) {
            if (clock.Now() < next) continue;
            callback(note.data(), note.size());
            next += 100ms;
        }
    });
    std::string reason;
    EXPECT_EQ(recorder.Wait({500ms, 10s}, nullptr, nullptr, reason), midi::RecordEnd::Idle);
    done = true;
    notes.join();
    EXPECT_LT(clock.Now(), 1s);
}

// An input whose system drops 1500 bytes 2 s into the recording.
class OverrunInput : public midi::InputPort {
public:
    explicit OverrunInput(FakeClock& clock) : clock_(clock) {}
    bool StillThere(std::string&) override { return true; }
    std::uint64_t LostBytes() const override { return clock_.Now() >= 2s ? 1500 : 0; }

private:
    FakeClock& clock_;
};

TEST(Recording, BytesTheInputDroppedEndItAsALostPortWould) {
    FakeClock clock;
    midi::Recorder recorder(clock);
    auto callback = recorder.Callback();
    const Bytes sysex = Hex("F0 01 F7");
    callback(sysex.data(), sysex.size());
    OverrunInput input(clock);
    std::string reason;
    // The drop comes long before the idle time would end the dump.
    const midi::RecordEnd end = recorder.Wait({10s, {}}, &input, nullptr, reason);
    EXPECT_EQ(end, midi::RecordEnd::PortGone);
    EXPECT_EQ(reason, "The input dropped 1500 bytes that came faster than they were taken");
    EXPECT_LT(clock.Now(), 3s);
}

// An input whose system's queue overran 2 s into the recording and kept
// nothing of what came, as the ALSA sequencer empties a queue it overran.
class EmptiedInput : public midi::InputPort {
public:
    explicit EmptiedInput(FakeClock& clock) : clock_(clock) {}
    bool StillThere(std::string&) override { return true; }
    std::string Losses() const override { return clock_.Now() >= 2s ? "overran" : ""; }

private:
    FakeClock& clock_;
};

TEST(Recording, ALossWithNothingKeptEndsAfterTheIdleTimeNotTheTimeout) {
    FakeClock clock;
    midi::Recorder recorder(clock);
    EmptiedInput input(clock);
    std::string reason;
    EXPECT_EQ(recorder.Wait({1s, {}}, &input, nullptr, reason), midi::RecordEnd::Idle);
    EXPECT_LT(clock.Now(), 3500ms);
    EXPECT_TRUE(recorder.Messages().empty());
}

}  // namespace
}  // namespace quorvel::test
