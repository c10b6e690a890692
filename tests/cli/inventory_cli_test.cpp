// SPDX-License-Identifier: MIT
// quorvel-convert --list, --split and --join: what they print and write,
// and what they refuse.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "tests/support/run_command.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A DX7 single voice dump of the init voice under another name; the
// checksum is the one Yamaha's rule gives.
Bytes Voice(const std::string& name, int channel = 0) {
    Bytes data(155, 0);
    for (int op = 0; op < 6; ++op) {
        std::fill_n(data.begin() + op * 21, 7, 99);
        data[op * 21 + 8] = 39;
        data[op * 21 + 18] = 1;
        data[op * 21 + 20] = 7;
    }
    data[5 * 21 + 16] = 99;
    std::fill_n(data.begin() + 126, 4, 99);
    std::fill_n(data.begin() + 130, 4, 50);
    data[136] = 1, data[137] = 35, data[141] = 1, data[143] = 3, data[144] = 24;
    const std::string padded = (name + "          ").substr(0, 10);
    std::copy(padded.begin(), padded.end(), data.begin() + 145);
    unsigned sum = 0;
    for (const std::uint8_t b : data) sum += b;
    Bytes m(163);
    const std::uint8_t head[] = {0xF0, 0x43, static_cast<std::uint8_t>(channel), 0x00, 0x01, 0x1B};
    std::copy(std::begin(head), std::end(head), m.begin());
    std::copy(data.begin(), data.end(), m.begin() + 6);
    m[161] = static_cast<std::uint8_t>((128 - (sum & 0x7F)) & 0x7F);
    m[162] = 0xF7;
    return m;
}

TEST(CliList, PrintsALinePerMessageAndTheSameAsJson) {
    TempDir dir;
    Bytes dump = Hex("00 00");  // not a message: the offsets stay the file's
    const Bytes voice = Voice("E.PIANO 1", 2);
    dump.insert(dump.end(), voice.begin(), voice.end());
    const Bytes request = Hex("F0 7E 7F 06 01 F7");
    dump.insert(dump.end(), request.begin(), request.end());
    WriteBytes(dir / "two.syx", dump);

    const CommandResult text = RunCli("--list two.syx", dir.path().string());
    EXPECT_EQ(text.code, 0) << text.err;
    EXPECT_EQ(text.out,
              "two.syx: sysex dump, 2 messages\n"
              "  offset 2, 163 bytes: Yamaha DX7/TX7, single voice bulk dump (VCED), channel 3, checksum ok; "
              "name \"E.PIANO 1\"\n"
              "  offset 165, 6 bytes: universal non-real-time, identity request, device ID 7F (all), "
              "checksum not checked\n");
    EXPECT_EQ(text.err, "");

    const CommandResult json = RunCli("--list --json two.syx", dir.path().string());
    EXPECT_EQ(json.code, 0) << json.err;
    const auto document = nlohmann::json::parse(json.out);
    const auto& messages = document.at(0).at("messages");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]["offset"], 2);
    EXPECT_EQ(messages[0]["channel"], 3);
    EXPECT_EQ(messages[0]["names"], nlohmann::json::array({"E.PIANO 1"}));
    EXPECT_EQ(messages[1]["kind"], "identity request");
    EXPECT_EQ(messages[1]["device_id"], 0x7F);
}

TEST(CliList, NamesAFileItCannotReadAndGoesOn) {
    TempDir dir;
    WriteBytes(dir / "one.syx", Hex("F0 7E 7F 06 01 F7"));
    const CommandResult r = RunCli("--list gone.syx one.syx", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("gone.syx: not read\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("one.syx: sysex dump, 1 message\n"), std::string::npos) << r.out;
}

TEST(CliSplit, WritesAVoiceFileForEachVoiceOfABankAndJoinGivesTheBankBack) {
    REQUIRE_SAMPLES();
    TempDir dir;
    fs::create_directory(dir / "voices");
    const std::string bank = SampleFile("syx/Yamaha_TX7_rom1a.syx");
    const CommandResult split = RunCli("--split -o voices " + ShellQuote(bank), dir.path().string());
    ASSERT_EQ(split.code, 0) << split.err;
    EXPECT_EQ(split.err, "");
    const std::vector<std::string> files = Listing(dir / "voices");
    ASSERT_EQ(files.size(), 32u);
    EXPECT_EQ(files.front(), "Yamaha_TX7_rom1a-001-BRASS   1.syx");
    EXPECT_EQ(files.back(), "Yamaha_TX7_rom1a-032-TAKE OFF.syx");
    for (const std::string& f : files) EXPECT_EQ(ReadBytes(dir / ("voices/" + f)).size(), 163u) << f;

    std::string args = "--join back.syx";
    for (const std::string& f : files) args += " " + ShellQuote("voices/" + f);
    const CommandResult join = RunCli(args, dir.path().string());
    ASSERT_EQ(join.code, 0) << join.err;
    EXPECT_EQ(join.err, "") << "32 voices fill the bank";
    EXPECT_EQ(ReadBytes(dir / "back.syx"), ReadBytes(bank));
}

TEST(CliJoin, FillsTheBankWithTheInitVoiceAndSaysSo) {
    TempDir dir;
    WriteBytes(dir / "a.syx", Voice("ONE"));
    WriteBytes(dir / "b.syx", Voice("TWO"));
    const CommandResult r = RunCli("--join bank.syx a.syx b.syx", dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "quorvel-convert: 2 DX7 voices joined into 1 bank of 32 in " + (dir / "bank.syx") +
                         "; the last 30 places hold the init voice\n");
    const CommandResult list = RunCli("--list --json bank.syx", dir.path().string());
    const auto names = nlohmann::json::parse(list.out).at(0).at("messages").at(0).at("names");
    ASSERT_EQ(names.size(), 32u);
    EXPECT_EQ(names[0], "ONE");
    EXPECT_EQ(names[1], "TWO");
    EXPECT_EQ(names[31], "INIT VOICE");
    EXPECT_EQ(nlohmann::json::parse(list.out)[0]["messages"][0]["checksum"], "ok");
}

// Refusals: an output over an input, through another spelling or a link
// too, leaves every file as it was.
struct RefusalCase {
    const char* name;
    const char* args;
    const char* refused;  // the output named in the message
};

class CliRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(CliRefusals, NeverWriteOverAnInput) {
    TempDir dir;
    const Bytes a = Voice("ONE"), b = Hex("F0 7E 7F 06 01 F7");
    WriteBytes(dir / "a.syx", a);
    WriteBytes(dir / "b.syx", b);
    fs::create_symlink("a.syx", dir / "link.syx");
    // Split names a.syx's piece "a-001-ONE.syx"; an input by that name is in the way.
    WriteBytes(dir / "a-001-ONE.syx", b);
    const CommandResult r = RunCli(GetParam().args, dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Not written : the output " + (dir / GetParam().refused) + " would replace its own input"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadBytes(dir / "a.syx"), a);
    EXPECT_EQ(ReadBytes(dir / "b.syx"), b);
    EXPECT_EQ(ReadBytes(dir / "a-001-ONE.syx"), b);
}

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, CliRefusals,
    testing::Values(RefusalCase{"JoinOverAnInput", "--join b.syx a.syx b.syx", "b.syx"},
                    RefusalCase{"JoinThroughALink", "--join link.syx a.syx b.syx", "link.syx"},
                    RefusalCase{"JoinOverAnotherSpelling", "--join ./a.syx a.syx", "./a.syx"},
                    RefusalCase{"SplitOverAnInput", "--split a.syx a-001-ONE.syx", "a-001-ONE.syx"}));

struct UsageCase {
    const char* name;
    const char* args;
    const char* message;
};

class CliInventoryUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(CliInventoryUsage, SaysWhatIsWrong) {
    TempDir dir;
    const CommandResult r = RunCli(GetParam().args, dir.path().string());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "quorvel-convert: " + std::string(GetParam().message) + "\n");
    EXPECT_EQ(r.out, "");
}

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, CliInventoryUsage,
    testing::Values(UsageCase{"ListWithoutFiles", "--list", "--list needs at least one FILE"},
                    UsageCase{"TwoCommands", "--list --split a.syx",
                              "--list, --split and --join each go alone, without --type or --check"},
                    UsageCase{"WithCheck", "--list --check a.syx",
                              "--list, --split and --join each go alone, without --type or --check"},
                    UsageCase{"JsonWithSplit", "--split --json a.syx", "--json goes with --check, --list or --duplicates"},
                    UsageCase{"OutputDirWithJoin", "--join out.syx -o x a.syx",
                              "--output-dir goes with --split here; --join names its file"},
                    UsageCase{"WithAPort", "--list --send 1 a.syx",
                              "--list, --split and --join go without --list-ports, --send and --receive"}));

}  // namespace
}  // namespace quorvel::test
