// SPDX-License-Identifier: MIT
// quorvel-convert with hex text: real dumps there and back, and a malformed
// pair ending the batch with the conversion's message.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_command.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

TEST(CliHexText, RealDumpsGoToTextAndBackUnchanged) {
    REQUIRE_SAMPLES();
    TempDir dir;
    fs::create_directory(dir.path() / "txt");
    fs::create_directory(dir.path() / "syx");
    const std::vector<std::string> dumps = {"RobsColl.syx", "U220Factory.Syx", "OB6_Programs_v1.01.syx"};
    std::string files;
    for (const std::string& name : dumps) files += " " + ShellQuote(SampleFile("syx/" + name));
    const CommandResult toText = RunCli("-t sysex-to-text -o txt" + files, dir.path().string());
    ASSERT_EQ(toText.code, 0) << toText.err;

    const CommandResult back = RunCli("-t text-to-sysex -i txt -o syx RobsColl.TXT U220Factory.TXT OB6_Programs_v1.TXT",
                                       dir.path().string());
    ASSERT_EQ(back.code, 0) << back.err;
    EXPECT_EQ(ReadBytes(dir / "syx/RobsColl.SYX"), ReadBytes(SampleFile("syx/RobsColl.syx")));
    EXPECT_EQ(ReadBytes(dir / "syx/U220Factory.SYX"), ReadBytes(SampleFile("syx/U220Factory.Syx")));
    EXPECT_EQ(ReadBytes(dir / "syx/OB6_Programs_v1.SYX"), ReadBytes(SampleFile("syx/OB6_Programs_v1.01.syx")));
}

TEST(CliHexText, MalformedPairPrintsTheMessageAndStopsTheBatch) {
    TempDir dir;
    WriteBytes(dir / "a.txt", Bytes{'F', '0', ' ', 'F', '7'});
    WriteBytes(dir / "b.txt", Bytes{'F', '0', ' ', 'G', '1'});
    WriteBytes(dir / "c.txt", Bytes{'F', '0', ' ', 'F', '7'});
    const CommandResult r = RunCli("-t text-to-sysex --verbose a.txt b.txt c.txt", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "quorvel-convert: Text to Sysex - Reading a.txt\n"
              "quorvel-convert: Text to Sysex - Writing a.txt\n"
              "quorvel-convert: Text to Sysex - Finished! \n"
              "quorvel-convert: Text to Sysex - Reading b.txt\n"
              "quorvel-convert: '0xG1' is not a valid integer value\n"
              "quorvel-convert: in b.txt, line 1, column 4\n"
              "quorvel-convert: not converted: " + (dir / "b.txt") + ", " + (dir / "c.txt") + "\n");
    EXPECT_TRUE(fs::exists(dir / "a.SYX"));
    EXPECT_FALSE(fs::exists(dir / "b.SYX"));
    EXPECT_FALSE(fs::exists(dir / "c.SYX"));
}

}  // namespace
}  // namespace quorvel::test
