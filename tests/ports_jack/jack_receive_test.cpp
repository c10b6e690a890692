// SPDX-License-Identifier: MIT
// quorvel-convert --receive against the peer, and the port commands' errors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/ports_jack/jack_harness.h"
#include "tests/support/run_command.h"

namespace quorvel::test {
namespace {

using ::testing::HasSubstr;

const std::string Api = " --midi-api jack";


// F0 7E 7F 06 01 F7: identity request, to all devices.
const Bytes Request = Hex("F0 7E 7F 06 01 F7");

// A dump of several thousand bytes with one message longer than a JACK
// MIDI buffer (32 KiB), which the peer plays in 1000-byte events.
Bytes Dump() {
    return Join({Message(1200, 1), Message(15, 2), Message(40000, 3), Message(3000, 4), Message(6, 5)});
}

class Receive : public ::testing::TestWithParam<std::string> {};

// The file written equals the dump, or the converters' file of it.
TEST_P(Receive, RecordsTheDumpARequestStarts) {
    const std::string extension = GetParam();
    TempDir dir;
    WriteBytes(dir / "request.syx", Request);
    WriteBytes(dir / "dump.syx", Dump());
    Peer peer("dumper", Dump(), 1000, Request.size());
    ASSERT_TRUE(peer.Ready());
    const CommandResult r = RunCli("--receive dumper" + Api + " -o got." + extension +
                                       " --request request.syx --idle-ms 500 --timeout 30",
                                   dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(peer.Finish().Joined(), Request);

    Bytes expected = Dump();
    if (extension != "syx") {
        const std::string type = extension == "mid" ? "sysex-to-midi" : "sysex-to-text";
        std::filesystem::create_directory(dir.path() / "conv");
        ASSERT_EQ(RunCli("-t " + type + " -o conv dump.syx", dir.path().string()).code, 0);
        expected = ReadBytes(dir / ("conv/dump." + std::string(extension == "mid" ? "MID" : "TXT")));
    }
    EXPECT_EQ(ReadBytes(dir / ("got." + extension)), expected);
}

INSTANTIATE_TEST_SUITE_P(Files, Receive, ::testing::Values("syx", "mid", "txt"));

TEST(ReceiveErrors, AMessageWithoutItsEndIsReportedAndKept) {
    // F0 43 10 F7, then F0 01 02 03 that never ends.
    const Bytes dump = Hex("F0 43 10 F7 F0 01 02 03");
    TempDir dir;
    Peer peer("cutoff", dump, 1000, 0);
    ASSERT_TRUE(peer.Ready());
    const CommandResult r = RunCli("--receive cutoff:out" + Api + " -o got.syx --idle-ms 300 --timeout 20",
                                   dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quorvel-convert: Message 2 (F0 01 02 03) from cutoff:out, at offset 4 of the dump, ended "
                     "without its F7 after 4 bytes; it is kept as it came\n");
    EXPECT_EQ(ReadBytes(dir / "got.syx"), dump);
}

// The peer plays a byte an event, three events a cycle: the second message
// takes far longer than the timeout.
TEST(ReceiveErrors, ATimeoutInsideTheDumpSaysHowFarItGot) {
    const Bytes dump = Join({Hex("F0 43 10 F7"), Message(2000, 1)});
    TempDir dir;
    Peer peer("slowpoke", dump, 1, 0);
    ASSERT_TRUE(peer.Ready());
    const CommandResult r = RunCli("--receive slowpoke:out" + Api + " -o got.syx --timeout 2", dir.path().string());
    EXPECT_EQ(r.code, 1);
    const Bytes got = ReadBytes(dir / "got.syx");
    ASSERT_GT(got.size(), 4u);
    ASSERT_LT(got.size(), dump.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), dump.begin()));
    EXPECT_EQ(r.err, "quorvel-convert: Stopped by --timeout after 2 messages, " + std::to_string(got.size()) +
                         " bytes; the message at offset 4 is incomplete; what came is written to got.syx\n");
}

// The README's example: the request goes to the output of the client whose
// output is recorded, among clients of like names.
TEST(ReceiveRequest, GoesToTheOutputOfTheRecordedDevice) {
    TempDir dir;
    WriteBytes(dir / "req.syx", Request);
    Peer other("synthr2");
    Peer peer("synthr", Dump(), 1000, Request.size());
    ASSERT_TRUE(other.Ready() && peer.Ready());
    // As the README has it, on the first system that works here.
    const std::string api = std::filesystem::exists("/dev/snd/seq") ? Api : "";
    const CommandResult r = RunCommand("timeout 60 " + ShellQuote(std::string(QUORVEL_BIN_DIR) + "/quorvel-convert") +
                                           " --receive synthr:out -o x.syx --request req.syx" + api,
                                       dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(dir / "x.syx"), Dump());
    EXPECT_EQ(peer.Finish().Joined(), Request);
    EXPECT_TRUE(other.Finish().events.empty());
}

TEST(ReceiveRequest, RequestPortPicksAnotherOutput) {
    TempDir dir;
    WriteBytes(dir / "req.syx", Request);
    Peer other("elsewhere");
    // Plays at once, asked or not.
    Peer peer("talker", Dump(), 1000, 0);
    ASSERT_TRUE(other.Ready() && peer.Ready());
    const CommandResult r = RunCli("--receive talker:out" + Api +
                                       " -o x.syx --request req.syx --request-port elsewhere:in --idle-ms 500 --timeout 30",
                                   dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadBytes(dir / "x.syx"), Dump());
    EXPECT_EQ(other.Finish().Joined(), Request);
    EXPECT_TRUE(peer.Finish().events.empty());
}

TEST(ReceiveErrors, NothingBeforeTheTimeoutWritesNothing) {
    TempDir dir;
    WriteBytes(dir / "got.syx", Hex("F0 11 F7"));
    Peer peer("silent");
    ASSERT_TRUE(peer.Ready());
    const CommandResult r = RunCli("--receive silent:out" + Api + " -o got.syx --timeout 1", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quorvel-convert: Nothing was received from silent:out before the timeout\n");
    EXPECT_EQ(ReadBytes(dir / "got.syx"), Hex("F0 11 F7"));
}

TEST(SendErrors, AnUnknownPortSendsNothing) {
    TempDir dir;
    WriteBytes(dir / "x.syx", Hex("F0 43 10 F7"));
    const CommandResult r = RunCli("--send nosuch:in" + Api + " x.syx", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quorvel-convert: There is no output port \"nosuch:in\" (--list-ports lists them)\n");
}

// A slow send of eight messages of 100 bytes in packets of 10.
struct SlowSend {
    TempDir dir;
    std::vector<Bytes> messages;
    SlowSend() {
        for (std::uint8_t i = 0; i < 8; ++i) messages.push_back(Message(100, i));
        WriteBytes(dir / "slow.syx", Join(messages));
    }
    std::unique_ptr<Background> Start(const std::string& port) {
        return std::make_unique<Background>(
            std::vector<std::string>{std::string(QUORVEL_BIN_DIR) + "/quorvel-convert", "--send", port, "--midi-api",
                                     "jack", "--packet", "10", "--pause-ms", "40", "--quiet", dir / "slow.syx"},
            dir / "stderr");
    }
};

TEST(SendErrors, APortThatVanishesEndsTheSend) {
    SlowSend send;
    Peer peer("vanishing");
    ASSERT_TRUE(peer.Ready());
    auto cli = send.Start("vanishing:in");
    // The port goes while the send is under way, however long a busy
    // machine takes to start the sender.
    ASSERT_TRUE(peer.WaitForBytes(1, 30));
    peer.Vanish();
    EXPECT_EQ(cli->Wait(30), 1);
    const std::string err = ReadText(send.dir / "stderr");
    EXPECT_THAT(err, HasSubstr("quorvel-convert: Sending to vanishing:in failed after "));
    EXPECT_THAT(err, HasSubstr("The port \"vanishing:in\" is gone"));
}

TEST(SendErrors, CtrlCStopsAfterTheMessageBeingSent) {
    SlowSend send;
    Peer peer("stopper");
    ASSERT_TRUE(peer.Ready());
    auto cli = send.Start("stopper:in");
    // Once the first message has arrived whole, the stop comes in the
    // middle of a later one (a message takes about 400 ms).
    ASSERT_TRUE(peer.WaitForBytes(send.messages.front().size(), 30));
    ::kill(cli->Pid(), SIGINT);
    EXPECT_EQ(cli->Wait(30), 1);
    const std::string err = ReadText(send.dir / "stderr");
    const std::string said = "quorvel-convert: Stopped by Ctrl-C after ";
    ASSERT_EQ(err.rfind(said, 0), 0u) << err;
    std::size_t whole = 0;
    std::string rest;
    std::istringstream(err.substr(said.size())) >> whole >> rest;
    EXPECT_THAT(err.substr(said.size()), HasSubstr(" of 8 messages (")) << err;
    EXPECT_GE(whole, 1u);
    EXPECT_LT(whole, 8u);
    const std::vector<Bytes> first(send.messages.begin(), send.messages.begin() + static_cast<std::ptrdiff_t>(whole));
    EXPECT_EQ(peer.Finish().Joined(), Join(first));
}

// The files a recording lands in when its own cannot be written.
std::vector<std::filesystem::path> Received(const std::filesystem::path& dataHome) {
    std::vector<std::filesystem::path> files;
    const auto folder = dataHome / "Quorvel" / "received";
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    return files;
}

// A receive in the background, started with env's settings, that asks the
// peer for its dump and waits long enough after it for the test to act.
std::unique_ptr<Background> StartReceive(const TempDir& dir, const std::string& port, const std::string& file,
                                         const std::vector<std::string>& env) {
    std::vector<std::string> argv{"/usr/bin/env"};
    argv.insert(argv.end(), env.begin(), env.end());
    const std::vector<std::string> args{std::string(QUORVEL_BIN_DIR) + "/quorvel-convert",
                                        "--receive", port, "--midi-api", "jack", "-o", file,
                                        "--request", dir / "request.syx", "--idle-ms", "3000", "--timeout", "60"};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<Background>(argv, dir / "stderr");
}

// The folder of FILE goes while the dump comes in: what came is written
// whole to the user's data folder instead, and the message says where.
TEST(KeptRecording, AFileThatCannotBeWrittenGoesToTheDataFolder) {
    TempDir dir;
    WriteBytes(dir / "request.syx", Request);
    std::filesystem::create_directory(dir.path() / "out");
    Peer peer("keeper", Dump(), 1000, Request.size());
    ASSERT_TRUE(peer.Ready());
    auto cli = StartReceive(dir, "keeper", (dir.path() / "out" / "got.syx").string(),
                            {"XDG_DATA_HOME=" + (dir.path() / "data").string()});
    ASSERT_TRUE(peer.WaitForBytes(Request.size(), 30));
    std::filesystem::remove_all(dir.path() / "out");
    EXPECT_EQ(cli->Wait(60), 1);
    const auto kept = Received(dir.path() / "data");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_THAT(kept[0].filename().string(), ::testing::EndsWith("_got.syx"));
    EXPECT_EQ(ReadBytes(kept[0]), Dump());
    const std::string err = ReadText(dir / "stderr");
    EXPECT_THAT(err, HasSubstr("quorvel-convert: Failed to Open File to write\n"));
    EXPECT_THAT(err, HasSubstr("\nquorvel-convert: What was received is kept in " + kept[0].string() + "\n"));
}

// With no data folder to fall back on, the loss is said, not hidden.
TEST(KeptRecording, ADataFolderThatCannotBeMadeSaysTheDumpIsLost) {
    TempDir dir;
    WriteBytes(dir / "request.syx", Request);
    WriteBytes(dir / "data", Hex("00"));  // a file where the folder would be
    std::filesystem::create_directory(dir.path() / "out");
    Peer peer("loser", Dump(), 1000, Request.size());
    ASSERT_TRUE(peer.Ready());
    auto cli = StartReceive(dir, "loser", (dir.path() / "out" / "got.syx").string(), {"XDG_DATA_HOME=" + (dir / "data")});
    ASSERT_TRUE(peer.WaitForBytes(Request.size(), 30));
    std::filesystem::remove_all(dir.path() / "out");
    EXPECT_EQ(cli->Wait(60), 1);
    EXPECT_THAT(ReadText(dir / "stderr"),
                HasSubstr("\nquorvel-convert: What was received is lost: the folder " + (dir / "data") +
                          "/Quorvel/received cannot be made (Not a directory)\n"));
}

// Standard output on a full device: the dump goes to ~/.local/share when
// XDG_DATA_HOME is not set.
TEST(KeptRecording, AFullStandardOutputGoesToTheDefaultDataFolder) {
    TempDir dir;
    WriteBytes(dir / "request.syx", Request);
    Peer peer("fuller", Dump(), 1000, Request.size());
    ASSERT_TRUE(peer.Ready());
    const CommandResult r =
        RunCommand("env -u XDG_DATA_HOME HOME=" + ShellQuote(dir / "home") + " " +
                       ShellQuote(std::string(QUORVEL_BIN_DIR) + "/quorvel-convert") + " --receive fuller" + Api +
                       " -o - --request request.syx --idle-ms 500 --timeout 30 >/dev/full",
                   dir.path().string());
    EXPECT_EQ(r.code, 1);
    const auto kept = Received(dir.path() / "home" / ".local" / "share");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), Dump());
    EXPECT_EQ(r.err, "quorvel-convert: Cannot write to standard output (No space left on device)\n"
                     "quorvel-convert: What was received is kept in " + kept[0].string() + "\n");
}

// The cable is pulled after the dump came: it is kept in FILE, with the
// warning that it may be partial.
TEST(KeptRecording, APortThatVanishesKeepsWhatCame) {
    const Bytes dump = Join({Message(1200, 1), Message(15, 2)});
    TempDir dir;
    WriteBytes(dir / "request.syx", Request);
    Peer peer("puller", dump, 1000, Request.size());
    ASSERT_TRUE(peer.Ready());
    auto cli = StartReceive(dir, "puller", (dir.path() / "got.syx").string(), {});
    ASSERT_TRUE(peer.WaitForBytes(Request.size(), 30));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    peer.Vanish();
    EXPECT_EQ(cli->Wait(60), 1);
    EXPECT_EQ(ReadBytes(dir / "got.syx"), dump);
    EXPECT_EQ(ReadText(dir / "stderr"), "quorvel-convert: The port \"puller:out\" is gone while receiving: 2 messages "
                                        "written to " + (dir.path() / "got.syx").string() +
                                        "; the dump may be partial\n");
}

// `-o -`: the dump on standard output, once it is whole; no file named -.
TEST(StandardStreams, ReceiveWritesTheDumpToStandardOutput) {
    TempDir dir;
    WriteBytes(dir / "request.syx", Request);
    Peer peer("piper", Dump(), 1000, Request.size());
    ASSERT_TRUE(peer.Ready());
    const CommandResult r = RunCli("--receive piper" + Api + " -o - --request request.syx --idle-ms 500 --timeout 30",
                                   dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Bytes dump = Dump();
    EXPECT_TRUE(r.out == std::string(dump.begin(), dump.end()));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "-"));
}

struct StdinCase {
    const char* name;
    const char* convertType;  // how the dump is made into what stdin holds; nullptr: as it is
    const char* made;         // the file that conversion makes
};

class SendFromStdin : public ::testing::TestWithParam<StdinCase> {};

// `-` is standard input, taken as a dump, a text or a MIDI file by what it holds.
TEST_P(SendFromStdin, SendsTheMessagesOfItsContent) {
    const std::vector<Bytes> messages{Message(40, 1), Message(200, 2), Message(7, 3)};
    TempDir dir;
    WriteBytes(dir / "dump.syx", Join(messages));
    std::string input = "dump.syx";
    if (GetParam().convertType) {
        std::filesystem::create_directory(dir.path() / "conv");
        ASSERT_EQ(RunCli(std::string("-t ") + GetParam().convertType + " -o conv dump.syx", dir.path().string()).code, 0);
        input = std::string("conv/") + GetParam().made;
    }
    Peer peer("stdin");
    ASSERT_TRUE(peer.Ready());
    const CommandResult r = RunCli("--send stdin:in" + Api + " --rate 0 --pause-ms 0 - < " + input, dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(peer.Finish().Joined(), Join(messages));
}

void PrintTo(const StdinCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(Forms, SendFromStdin,
                         ::testing::Values(StdinCase{"Dump", nullptr, nullptr},
                                           StdinCase{"HexText", "sysex-to-text", "dump.TXT"},
                                           StdinCase{"MidiFile", "sysex-to-midi", "dump.MID"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ForceCase {
    const char* name;
    std::string bytes;
    bool force;
    bool sent;
};

class SendChecked : public ::testing::TestWithParam<ForceCase> {};

// A file --check faults reaches the synthesizer only with --force; one
// without a well-formed message never.
TEST_P(SendChecked, ReachesThePortOnlyWhenAllowed) {
    const ForceCase& c = GetParam();
    TempDir dir;
    WriteBytes(dir / "x.syx", Hex(c.bytes));
    Peer peer("checked");
    ASSERT_TRUE(peer.Ready());
    const CommandResult r = RunCli("--send checked:in" + Api + (c.force ? " --force" : "") + " --pause-ms 0 x.syx",
                                   dir.path().string());
    EXPECT_EQ(r.code, c.sent ? 0 : 1) << r.err;
    EXPECT_EQ(peer.Finish().Joined(), c.sent ? Hex(c.bytes) : Bytes{});
}

void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, SendChecked,
    ::testing::Values(ForceCase{"Clean", "F0 43 10 F7", false, true},
                      ForceCase{"DamagedWithoutForce", "F0 43 10 F7 F0 01 02", false, false},
                      ForceCase{"DamagedWithForce", "F0 43 10 F7 F0 01 02", true, true},
                      ForceCase{"NoSysexWithForce", "F0 FF F1 86 F0 01 9A", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::test
