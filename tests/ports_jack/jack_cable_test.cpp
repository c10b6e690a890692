// SPDX-License-Identifier: MIT
// quorvel-convert at a cable's rate, as a user runs it, against peers on
// the dummy server: a long single message, a bank, a dump of many messages,
// consecutive runs and every sample dump. A cable's pace is slow, so every
// send starts at once, each to a peer of its own, and each test checks its
// own once it is over. The bounds allow a few periods of the server's
// cycles, which carry the bytes: they catch a pace that is wrong, not a
// machine that is slow.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "tests/ports_jack/jack_harness.h"
#include "tests/support/run_command.h"
#include "tests/support/sample_data.h"

namespace quorvel::test {
namespace {

constexpr double Rate = 3125;
// Sample dumps go in messages of at most this many bytes a file, over
// this many peers at once, so that they take about 50 s in all.
constexpr std::size_t SampleChunkBytes = 40'000;
constexpr std::size_t SampleLanes = 10;
constexpr double TolerancePeriods = 2;
// A run that has not ended this long after its plan is stuck: it is
// stopped and fails by name, and the other lanes are still checked.
constexpr int StuckAfterSeconds = 120;

// One run of quorvel-convert: the files it sends, each some messages.
struct Run {
    std::vector<std::vector<Bytes>> files;
    int pauseMs = 0;
    // Filled in once it is over.
    CommandResult result{};
    double seconds = 0;
};

// A peer and the runs that send to it, one after the other.
struct Lane {
    std::unique_ptr<Peer> peer;
    std::vector<Run> runs;
    std::thread thread;
    PeerLog log;
    bool joined = false;
};

class CableRate : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // The lane once its runs are over.
    static Lane& Over(const std::string& name);

    static std::map<std::string, Lane>& Lanes() {
        static std::map<std::string, Lane> lanes;
        return lanes;
    }
    static std::unique_ptr<TempDir>& Dir() {
        static std::unique_ptr<TempDir> dir;
        return dir;
    }
};

std::vector<Bytes> Messages(std::size_t count, std::size_t size) {
    std::vector<Bytes> messages;
    for (std::size_t i = 0; i < count; ++i) messages.push_back(Message(size, static_cast<std::uint8_t>(i)));
    return messages;
}

// A sample file from its first F0, cut at every F0 as the program cuts it.
std::vector<Bytes> SampleMessages(const std::string& name) {
    const Bytes file = ReadBytes(SampleFile("syx/" + name));
    std::vector<Bytes> messages;
    for (auto at = std::find(file.begin(), file.end(), std::uint8_t{0xF0}); at != file.end();) {
        const auto next = std::find(at + 1, file.end(), std::uint8_t{0xF0});
        messages.emplace_back(at, next);
        at = next;
    }
    return messages;
}

// The sample dumps in files of whole messages, spread over the lanes so
// that each has about as many bytes.
std::vector<std::vector<std::vector<Bytes>>> SampleLaneFiles() {
    std::vector<std::vector<Bytes>> chunks;
    for (const std::string& name : SampleFileNames("syx")) {
        std::vector<Bytes> chunk;
        std::size_t size = 0;
        for (Bytes& m : SampleMessages(name)) {
            if (!chunk.empty() && size + m.size() > SampleChunkBytes) {
                chunks.push_back(std::move(chunk));
                chunk.clear();
                size = 0;
            }
            size += m.size();
            chunk.push_back(std::move(m));
        }
        if (!chunk.empty()) chunks.push_back(std::move(chunk));
    }
    std::sort(chunks.begin(), chunks.end(),
              [](const auto& a, const auto& b) { return Join(a).size() > Join(b).size(); });
    std::vector<std::vector<std::vector<Bytes>>> lanes(SampleLanes);
    std::vector<std::size_t> load(SampleLanes);
    for (auto& chunk : chunks) {
        const std::size_t lane = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        load[lane] += Join(chunk).size();
        lanes[lane].push_back(std::move(chunk));
    }
    return lanes;
}

// Bytes of a run, its pieces (whole messages here) and their pauses.
double PlannedSeconds(const Run& run, bool pauseAfterLast) {
    std::size_t bytes = 0, messages = 0;
    for (const auto& file : run.files)
        for (const Bytes& m : file) bytes += m.size(), ++messages;
    const std::size_t pauses = pauseAfterLast ? messages : messages - 1;
    return static_cast<double>(bytes) / Rate + static_cast<double>(pauses) * run.pauseMs / 1000.0;
}

void RunLane(const std::string& name, Lane& lane, const TempDir& dir) {
    for (std::size_t r = 0; r < lane.runs.size(); ++r) {
        Run& run = lane.runs[r];
        const int limit = static_cast<int>(PlannedSeconds(run, true)) + StuckAfterSeconds;
        std::string args = "timeout -k 10 " + std::to_string(limit) + " " +
                           ShellQuote(std::string(QUORVEL_BIN_DIR) + "/quorvel-convert") + " --send " + name +
                           ":in --midi-api jack --rate 3125 --pause-ms " + std::to_string(run.pauseMs) +
                           " --quiet --force";
        for (std::size_t f = 0; f < run.files.size(); ++f) {
            const std::string file = dir / (name + "-" + std::to_string(r) + "-" + std::to_string(f) + ".syx");
            WriteBytes(file, Join(run.files[f]));
            args += " " + ShellQuote(file);
        }
        const auto start = std::chrono::steady_clock::now();
        run.result = RunCommand(args, dir.path().string());
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

void CableRate::SetUpTestSuite() {
    Dir() = std::make_unique<TempDir>();
    auto& lanes = Lanes();
    lanes["single"].runs = {{{{Message(100'000, 1)}}, 100}};
    lanes["bank"].runs = {{{{Message(4104, 2)}}, 100}};
    lanes["dump"].runs = {{{Messages(250, 40)}, 20}};
    // Two banks in one run, and the same two in two runs.
    lanes["together"].runs = {{{{Message(4104, 3)}, {Message(4104, 4)}}, 100}};
    lanes["apart"].runs = {{{{Message(4104, 3)}}, 100}, {{{Message(4104, 4)}}, 100}};
    if (MissingSamplesLine({SampleDataFolder()}).empty()) {
        auto files = SampleLaneFiles();
        for (std::size_t i = 0; i < files.size(); ++i) lanes["samples" + std::to_string(i)].runs = {{files[i], 0}};
    }
    for (auto& [name, lane] : lanes) lane.peer = std::make_unique<Peer>(name);
    for (auto& [name, lane] : lanes)
        if (lane.peer->Ready()) lane.thread = std::thread(RunLane, name, std::ref(lane), std::cref(*Dir()));
}

void CableRate::TearDownTestSuite() {
    for (auto& [name, lane] : Lanes()) Over(name);
    Lanes().clear();
    Dir().reset();
}

Lane& CableRate::Over(const std::string& name) {
    Lane& lane = Lanes().at(name);
    if (!lane.joined) {
        if (lane.thread.joinable()) lane.thread.join();
        lane.log = lane.peer->Finish();
        lane.joined = true;
    }
    return lane;
}

double Seconds(std::uint64_t usecs) { return static_cast<double>(usecs) / 1e6; }

// The run went as a user would see it, every byte arrived, the run lasted
// at least its plan (its last byte's cable time and the pause after it),
// and the bytes came at the planned rate: no sooner than the cable would
// have carried them, the last no later than 2 % after its plan.
void ExpectPlan(const Lane& lane, const std::string& name) {
    ASSERT_TRUE(lane.peer->Ready()) << name;
    Bytes all;
    for (const Run& run : lane.runs) {
        EXPECT_NE(run.result.code, 124) << name << ": the run was stopped, still going after its plan and "
                                        << StuckAfterSeconds << " s";
        EXPECT_EQ(run.result.code, 0) << name << ": " << run.result.err;
        EXPECT_EQ(run.result.err, "") << name;
        EXPECT_GE(run.seconds, PlannedSeconds(run, true)) << name << " ended before its plan";
        for (const auto& file : run.files) all = Join({all, Join(file)});
    }
    ASSERT_EQ(lane.log.Joined(), all) << name;
    if (lane.runs.size() != 1) return;
    const Run& run = lane.runs.front();
    const auto& events = lane.log.events;
    const double period = static_cast<double>(lane.log.period) / lane.log.rate;
    const double tolerance = TolerancePeriods * period;
    const double first = Seconds(events.front().usecs);
    // A byte arrives once its time on the cable is over.
    const double firstEnd = static_cast<double>(events.front().bytes.size()) / Rate;
    double before = 0;
    double soonest = 0;  // how much sooner than the cable the earliest came
    for (const JackEvent& e : events) {
        soonest = std::max(
            soonest, (before + static_cast<double>(e.bytes.size())) / Rate - firstEnd - (Seconds(e.usecs) - first));
        before += static_cast<double>(e.bytes.size());
    }
    EXPECT_LE(soonest, tolerance) << name << ": bytes came faster than the cable carries them";
    const double planned = PlannedSeconds(run, false);
    const double actual = Seconds(events.back().usecs) - first + firstEnd;
    ::testing::Test::RecordProperty(name + "_rate", std::to_string(planned / actual));
    EXPECT_GE(planned / std::max(actual - tolerance, 1e-3), 0.98)
        << name << ": " << actual << " s against a plan of " << planned << " s";
}

TEST_F(CableRate, ALongSingleMessageKeepsThePlan) { ExpectPlan(Over("single"), "single"); }
TEST_F(CableRate, ABankKeepsThePlan) { ExpectPlan(Over("bank"), "bank"); }
TEST_F(CableRate, ADumpOfManyMessagesKeepsThePlan) { ExpectPlan(Over("dump"), "dump"); }

// The second bank starts as late after the first's start when each has a
// run of its own as when one run sends both.
TEST_F(CableRate, ConsecutiveRunsSpaceDumpsAsOneRunDoes) {
    const Lane& together = Over("together");
    const Lane& apart = Over("apart");
    ExpectPlan(together, "together");
    ExpectPlan(apart, "apart");
    const auto secondStart = [](const PeerLog& log) {
        std::size_t offset = 0;
        for (const JackEvent& e : log.events) {
            if (offset == 4104) return Seconds(e.usecs) - Seconds(log.events.front().usecs);
            offset += e.bytes.size();
        }
        return 0.0;
    };
    const double period = static_cast<double>(together.log.period) / together.log.rate;
    const double one = secondStart(together.log);
    EXPECT_GE(one, 4104 / Rate + 0.1 - TolerancePeriods * period);
    EXPECT_GE(secondStart(apart.log), one - TolerancePeriods * period);
}

TEST_F(CableRate, EverySampleDumpArrivesByteForByte) {
    REQUIRE_SAMPLES();
    for (std::size_t i = 0; i < SampleLanes; ++i) {
        const std::string name = "samples" + std::to_string(i);
        ExpectPlan(Over(name), name);
    }
}

}  // namespace
}  // namespace quorvel::test
