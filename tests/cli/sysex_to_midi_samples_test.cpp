// SPDX-License-Identifier: MIT
// Real dumps through quorvel-convert -t sysex-to-midi, read back by mido: the
// file must load and hold one sysex message per message of the dump.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/run_command.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// The messages as mido reports them: each F0 up to the next F0, with one F7
// at the end. Empty when some body holds a status byte that another MIDI
// reader must refuse (a truncated message's neighbour, trailing padding).
std::vector<std::string> ExpectedMidoMessages(const Bytes& dump, bool* readable) {
    std::vector<std::string> messages;
    *readable = true;
    for (std::size_t i = 0; i < dump.size(); ++i) {
        if (dump[i] != 0xF0) continue;
        std::size_t end = i + 1;
        while (end < dump.size() && dump[end] != 0xF0) ++end;
        Bytes message(dump.begin() + static_cast<long>(i), dump.begin() + static_cast<long>(end));
        if (message.size() > 1 && message.back() == 0xF7) message.pop_back();
        for (std::size_t k = 1; k < message.size(); ++k)
            if (message[k] >= 0x80) *readable = false;
        message.push_back(0xF7);
        messages.push_back(HexLine(message));
        i = end - 1;
    }
    return messages;
}

class SysexToMidiSample : public ::testing::TestWithParam<std::string> {};

TEST(SampleData, IsBesideTheClone) {
    REQUIRE_SAMPLES();
    EXPECT_FALSE(SampleFileNames("syx").empty()) << "no sample dumps in " << SampleFile("syx")
                                        << "; the shared test data belongs beside the clone";
}

TEST_P(SysexToMidiSample, MidoReadsEveryMessageOfTheDump) {
    REQUIRE_SAMPLES();
    const std::string input = SampleFile("syx/" + GetParam());
    TempDir dir;
    const CommandResult convert = RunCli("-t sysex-to-midi -o . " + ShellQuote(input), dir.path().string());
    ASSERT_EQ(convert.code, 0) << convert.err;

    std::string name = GetParam().substr(0, GetParam().find('.') + 1) + "MID";
    bool readable = false;
    const auto expected = ExpectedMidoMessages(ReadBytes(input), &readable);
    if (!readable) GTEST_SKIP() << "the dump holds status bytes inside a message, which MIDI readers refuse";

    const CommandResult mido = RunCommand(
        ShellQuote(std::string(QUORVEL_SOURCE_DIR) + "/tests/tools/midi_sysex.py") + " " + ShellQuote(name),
        dir.path().string());
    ASSERT_EQ(mido.code, 0) << mido.err;
    std::vector<std::string> got;
    std::istringstream lines(mido.out);
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "message " << i;
}

INSTANTIATE_TEST_SUITE_P(Dumps, SysexToMidiSample, ::testing::ValuesIn(SampleFileNames("syx")),
                         SampleFileTestName());

}  // namespace
}  // namespace quorvel::test
