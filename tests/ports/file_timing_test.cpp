// SPDX-License-Identifier: MIT
// Sends that follow a MIDI file's own timing: when each message of a .mid
// begins at the file's tempo map and division, and a sender that starts
// each message no sooner than its time and no sooner than the cable allows.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "midi/paced_sender.h"
#include "portrun/port_files.h"
#include "tests/ports/fakes.h"
#include "tests/support/run_command.h"
#include "tests/support/sample_data.h"
#include "tests/support/smf_chunk.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;
using midi::Duration;

double Ms(Duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// ---- When the messages of a file begin.

// A file of the format and division whose tracks hold the events given as
// hex, each track ended by its end-of-track event.
Bytes SmfOf(int format, std::uint16_t division, const std::vector<std::string>& tracks) {
    Bytes header{0, static_cast<std::uint8_t>(format), 0, static_cast<std::uint8_t>(tracks.size()),
                 static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division & 0xFF)};
    Bytes file = SmfChunk("MThd", header);
    for (const std::string& events : tracks) {
        const Bytes track = SmfChunk("MTrk", Hex(events + " 00 FF 2F 00"));
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

struct TimingCase {
    const char* name;
    Bytes file;
    std::vector<std::string> messages;  // hex
    std::vector<std::int64_t> micros;
};

class MidiFileTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(MidiFileTiming, EachMessageBeginsAtItsEventsTime) {
    const TimingCase& c = GetParam();
    TempDir dir;
    WriteBytes(dir / "timed.mid", c.file);
    std::vector<Bytes> messages;
    std::vector<std::string> errors;
    std::vector<std::int64_t> micros;
    ASSERT_TRUE(ReadFileMessages(dir / "timed.mid", messages, errors, nullptr, &micros)) << errors.front();
    std::vector<std::string> shown;
    for (const Bytes& m : messages) shown.push_back(HexLine(m));
    EXPECT_EQ(shown, c.messages);
    EXPECT_EQ(micros, c.micros);
}

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, MidiFileTiming,
    ::testing::Values(
        // 96 ticks a quarter: at 120 bpm a quarter is 0.5 s; from tick 96 on
        // a quarter is 1 s, so 48 ticks later is 0.5 s more.
        TimingCase{"TempoChange",
                   SmfOf(0, 96, {"00 FF 51 03 07 A1 20 60 F0 03 01 02 F7 00 FF 51 03 0F 42 40 30 F0 03 03 04 F7"}),
                   {"F0 01 02 F7", "F0 03 04 F7"},
                   {500'000, 1'000'000}},
        // No tempo: 120 bpm.
        TimingCase{"DefaultTempo", SmfOf(0, 480, {"00 F0 02 7E F7 83 60 F0 02 7F F7"}), {"F0 7E F7", "F0 7F F7"},
                   {0, 500'000}},
        // 25 frames of 40 ticks: 1000 ticks a second, whatever the tempo.
        TimingCase{"SmpteDivision", SmfOf(0, 0xE728, {"00 FF 51 03 0F 42 40 81 7A F0 02 11 F7"}), {"F0 11 F7"},
                   {250'000}},
        // 30 drop frame is 30000/1001 frames a second: 3000 ticks of 100 a
        // frame are 1.001 s.
        TimingCase{"DropFrameDivision", SmfOf(0, 0xE364, {"97 38 F0 02 11 F7"}), {"F0 11 F7"}, {1'001'000}},
        // The tempo map of the first track holds for the second.
        TimingCase{"TempoOfTheFirstTrack",
                   SmfOf(1, 96, {"00 FF 51 03 03 D0 90", "60 F0 02 22 F7 60 F0 02 23 F7"}), {"F0 22 F7", "F0 23 F7"},
                   {250'000, 500'000}},
        // A message in packets begins with its first.
        TimingCase{"ContinuationPackets", SmfOf(0, 96, {"00 F0 02 01 02 60 F7 02 03 F7 60 F0 02 44 F7"}),
                   {"F0 01 02 03 F7", "F0 44 F7"}, {0, 1'000'000}},
        // Two tempo events at one tick: the last one holds.
        TimingCase{"TwoTemposAtOneTick",
                   SmfOf(0, 96, {"00 FF 51 03 0F 42 40 00 FF 51 03 03 D0 90 60 F0 02 55 F7"}), {"F0 55 F7"},
                   {250'000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MidiFileTiming, FilesOfOtherFormsHaveNoTimes) {
    TempDir dir;
    WriteBytes(dir / "dump.syx", Hex("F0 01 F7 F0 02 F7"));
    std::vector<Bytes> messages;
    std::vector<std::string> errors;
    std::vector<std::int64_t> micros{42};
    ASSERT_TRUE(ReadFileMessages(dir / "dump.syx", messages, errors, nullptr, &micros));
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_TRUE(micros.empty());
}

// The real files' sysex times as mido, an independent reader, gives them,
// one a line in milliseconds, sorted: mido plays the tracks merged, while
// the messages are taken in file order.
std::vector<double> MidoSysexTimes(const std::string& path) {
    const std::string script =
        "import mido, sys\n"
        "t = 0.0\n"
        "times = []\n"
        "for msg in mido.MidiFile(sys.argv[1]):\n"
        "    t += msg.time\n"
        "    if msg.type == 'sysex': times.append(t * 1000)\n"
        "for x in sorted(times): print('%.3f' % x)\n";
    const CommandResult result =
        RunCommand("/usr/bin/python3 -c " + ShellQuote(script) + " " + ShellQuote(path), ".");
    EXPECT_EQ(result.code, 0) << result.err;
    std::vector<double> times;
    std::istringstream lines(result.out);
    for (double t; lines >> t;) times.push_back(t);
    return times;
}

class SampleTiming : public ::testing::TestWithParam<std::string> {};

TEST_P(SampleTiming, TimesAreThoseAnotherReaderPlays) {
    REQUIRE_SAMPLES();
    const std::string path = SampleFile("mid/" + GetParam());
    std::vector<Bytes> messages;
    std::vector<std::string> errors;
    std::vector<std::int64_t> micros;
    ASSERT_TRUE(ReadFileMessages(path, messages, errors, nullptr, &micros));
    std::vector<double> ours;
    for (const std::int64_t us : micros) ours.push_back(static_cast<double>(us) / 1000);
    std::sort(ours.begin(), ours.end());
    const std::vector<double> theirs = MidoSysexTimes(path);
    ASSERT_EQ(ours.size(), theirs.size());
    ASSERT_FALSE(ours.empty());
    for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_NEAR(ours[i], theirs[i], 0.01) << "message " << i;
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleTiming,
                         ::testing::Values("M1EX.mid", "SysExTest.mid", "Vdfs1r01.mid", "super.mid"),
                         SampleFileTestName());

// ---- A send at the file's times.

struct StartCase {
    const char* name;
    midi::Pacing pacing;
    std::vector<std::size_t> sizes;
    midi::StartTimes startAt;
};

class TimedSend : public ::testing::TestWithParam<StartCase> {};

// Each message's first byte leaves no sooner than its time and no sooner
// than the cable has carried the bytes before it (with the pause before an
// untimed message), and no later than the later of the two allows: one
// slice of the rate and no pause. The send ends as planned.
TEST_P(TimedSend, MessagesStartAtTheLaterOfTheirTimeAndTheCable) {
    const StartCase& c = GetParam();
    FakeClock clock;
    FakeOutput port(clock);
    std::vector<Bytes> messages;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
        Bytes m(c.sizes[i], static_cast<std::uint8_t>(i));
        m.front() = 0xF0;
        m.back() = 0xF7;
        messages.push_back(m);
    }
    const auto outcome = midi::PacedSender(port, clock, c.pacing).Send(messages, nullptr, &c.startAt);
    ASSERT_EQ(outcome.result, midi::SendOutcome::Result::Sent);

    const Duration slice = midi::CableTime(static_cast<std::size_t>(Ms(midi::SliceTime) * c.pacing.bytesPerSecond / 1000),
                                           c.pacing);
    std::size_t send = 0;
    Duration cableEnd{};  // when the cable has carried the message before
    for (std::size_t m = 0; m < messages.size(); ++m) {
        ASSERT_LT(send, port.sent.size());
        // A send leaves once its bytes' time on the cable is over: the
        // message began that long before its first send.
        const Duration began = port.sent[send].at - midi::CableTime(port.sent[send].bytes.size(), c.pacing);
        const bool timed = c.startAt[m] >= Duration::zero();
        const Duration pause = m > 0 && !timed ? std::chrono::milliseconds(c.pacing.pauseMs) : Duration::zero();
        const Duration earliest = std::max(timed ? c.startAt[m] : Duration::zero(), cableEnd + pause);
        EXPECT_GE(Ms(began), Ms(earliest) - 0.001) << "message " << m;
        EXPECT_LE(Ms(began), Ms(earliest + slice) + 0.001) << "message " << m;
        std::size_t bytes = 0;
        for (; bytes < messages[m].size(); ++send) bytes += port.sent[send].bytes.size();
        cableEnd = port.sent[send - 1].at;
    }
    EXPECT_EQ(send, port.sent.size());
    const Duration planned = midi::PlannedDuration(messages, c.pacing, &c.startAt);
    EXPECT_NEAR(Ms(clock.Now()), Ms(planned), 1.0);
    EXPECT_NEAR(Ms(clock.Now()), Ms(cableEnd) + static_cast<double>(c.pacing.pauseMs), 0.001);
}

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, TimedSend,
    ::testing::Values(
        // Short messages far apart: each at its time, no pause added.
        StartCase{"TimesLaterThanTheCable", {100, 3125, 0}, {10, 10, 10}, {0ms, 500ms, 1200ms}},
        // 1000 bytes take 320 ms: the cable sets the start, not the file.
        StartCase{"TimesSoonerThanTheCable", {100, 3125, 0}, {1000, 1000, 10}, {0ms, 100ms, 200ms}},
        // A file's first message at a time of its own.
        StartCase{"FirstMessageLater", {0, 3125, 0}, {20, 20}, {300ms, 310ms}},
        // Times out of order (a later track's): no sooner than the cable.
        StartCase{"TimesOutOfOrder", {50, 3125, 0}, {10, 10, 10}, {400ms, 100ms, 450ms}},
        // An untimed message keeps the pause before it.
        StartCase{"UntimedKeepsThePause", {100, 3125, 0}, {10, 10, 10}, {0ms, Duration(-1), 150ms}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::test
