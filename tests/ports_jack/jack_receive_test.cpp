// quorvel-convert --receive against the peer, and the port commands' errors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>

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
    EXPECT_EQ(r.err, "quorvel-convert: Message 2 (F0 01 02 03) ended without its F7 after 4 bytes; "
                     "it is kept as it came\n");
    EXPECT_EQ(ReadBytes(dir / "got.syx"), dump);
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

}  // namespace
}  // namespace quorvel::test
