// SPDX-License-Identifier: MIT
// quorvel-convert --send with a MIDI file's own timing (--pace file) and
// with a gap between files (--file-gap-ms), against the peer. Each start is
// checked as a lower bound within a few periods, measured from the first
// message, as the cable tests do, so that a slow machine makes nothing fail.

#include <gtest/gtest.h>

#include <map>

#include "tests/ports_jack/jack_harness.h"
#include "tests/support/run_command.h"
#include "tests/support/smf_chunk.h"

namespace quorvel::test {
namespace {

const std::string Api = " --midi-api jack";
constexpr double TolerancePeriods = 3;

double ToleranceUs(const PeerLog& log) { return TolerancePeriods * log.period * 1e6 / log.rate; }

// When each message (sizes in order) began, in microseconds after the first.
std::vector<double> MessageStarts(const PeerLog& log, const std::vector<std::size_t>& sizes) {
    std::map<std::size_t, std::uint64_t> starts;
    std::size_t offset = 0;
    for (const JackEvent& e : log.events) {
        starts.emplace(offset, e.usecs);
        offset += e.bytes.size();
    }
    std::vector<double> times;
    offset = 0;
    for (const std::size_t size : sizes) {
        const auto start = starts.find(offset);
        EXPECT_NE(start, starts.end()) << "the message at offset " << offset << " does not begin an event";
        if (start == starts.end()) return times;
        times.push_back(static_cast<double>(start->second - starts.begin()->second));
        offset += size;
    }
    return times;
}

// A format 0 file at 120 bpm, 1000 ticks a quarter (a tick is 0.5 ms),
// whose sysex events come at the ticks given.
Bytes TimedMidiFile(const std::vector<Bytes>& messages, const std::vector<std::uint32_t>& ticks) {
    Bytes track;
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        std::uint32_t delta = ticks[i] - at;
        at = ticks[i];
        Bytes vlq{static_cast<std::uint8_t>(delta & 0x7F)};
        while (delta >>= 7) vlq.insert(vlq.begin(), static_cast<std::uint8_t>(0x80 | (delta & 0x7F)));
        track.insert(track.end(), vlq.begin(), vlq.end());
        track.push_back(0xF0);
        const std::size_t length = messages[i].size() - 1;  // after the F0; below 128 here
        track.push_back(static_cast<std::uint8_t>(length));
        track.insert(track.end(), messages[i].begin() + 1, messages[i].end());
    }
    for (const std::uint8_t b : Hex("00 FF 2F 00")) track.push_back(b);
    Bytes file = SmfChunk("MThd", Hex("00 00 00 01 03 E8"));
    const Bytes chunk = SmfChunk("MTrk", track);
    file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

// Messages at 0, 300, 700 and 800 ms, further apart than the cable and the
// pause need: each begins at its time.
TEST(JackTiming, PaceFileStartsEachMessageNoSoonerThanTheFileSays) {
    TempDir dir;
    const std::vector<Bytes> messages{Message(10, 1), Message(10, 2), Message(120, 3), Message(10, 4)};
    const std::vector<std::uint32_t> ticks{0, 600, 1400, 1600};
    WriteBytes(dir / "timed.mid", TimedMidiFile(messages, ticks));
    Peer peer("timed");
    ASSERT_TRUE(peer.Ready());
    const CommandResult r = RunCli("--send timed:in" + Api + " --pace file --pause-ms 100 timed.mid", dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const PeerLog log = peer.Finish();
    EXPECT_EQ(log.Joined(), Join(messages));
    const std::vector<double> starts = MessageStarts(log, {10, 10, 120, 10});
    ASSERT_EQ(starts.size(), 4u);
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i], ticks[i] * 500.0 - ToleranceUs(log)) << "message " << i << " came too soon";
}

// A long message ends after the next one's time: the cable comes first.
TEST(JackTiming, PaceFileNeverOutrunsTheCable) {
    TempDir dir;
    const std::vector<Bytes> messages{Message(100, 1), Message(10, 2)};
    WriteBytes(dir / "tight.mid", TimedMidiFile(messages, {0, 20}));  // 10 ms apart; 100 bytes take 32 ms
    Peer peer("tight");
    ASSERT_TRUE(peer.Ready());
    const CommandResult r = RunCli("--send tight:in" + Api + " --pace file tight.mid", dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    const PeerLog log = peer.Finish();
    EXPECT_EQ(log.Joined(), Join(messages));
    const std::vector<double> starts = MessageStarts(log, {100, 10});
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_GE(starts[1], 32'000 - ToleranceUs(log));
}

// 600 ms from the end of one file's last byte to the next file's first, in
// place of the 100 ms pause.
TEST(JackTiming, FileGapSpacesTheFiles) {
    TempDir dir;
    const std::vector<Bytes> first{Message(50, 1), Message(50, 2)};
    const std::vector<Bytes> second{Message(50, 3)};
    WriteBytes(dir / "one.syx", Join(first));
    WriteBytes(dir / "two.syx", Join(second));
    Peer peer("gapped");
    ASSERT_TRUE(peer.Ready());
    const CommandResult r =
        RunCli("--send gapped:in" + Api + " --pause-ms 100 --file-gap-ms 600 one.syx two.syx", dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    const PeerLog log = peer.Finish();
    EXPECT_EQ(log.Joined(), Join({first[0], first[1], second[0]}));
    const std::vector<double> starts = MessageStarts(log, {50, 50, 50});
    ASSERT_EQ(starts.size(), 3u);
    // 50 bytes take 16 ms on the cable.
    EXPECT_GE(starts[1] - starts[0], 16'000 + 100'000 - ToleranceUs(log));
    EXPECT_GE(starts[2] - starts[1], 16'000 + 600'000 - ToleranceUs(log));
}

}  // namespace
}  // namespace quorvel::test
