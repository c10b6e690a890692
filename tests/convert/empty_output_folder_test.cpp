// SPDX-License-Identifier: MIT
// An empty output folder box: every file is refused with the write-failure
// box, and nothing lands in the file system's root.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "tests/support/fake_host.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// F0 42 10 23 33 00 F7: a Korg parameter change, as a dump and as hex text.
constexpr const char* KorgHex = "F0 42 10 23 33 00 F7";
const std::string KorgText = std::string(KorgHex) + "\r\n";

struct EmptyFolderCase {
    int type;
    bool dump;              // the input is the message's bytes, else its hex text
    const char* extension;  // of the output the type would write
};

class EmptyOutputFolder : public ::testing::TestWithParam<EmptyFolderCase> {};

TEST_P(EmptyOutputFolder, EachFileGetsTheBoxAndNothingIsWritten) {
    const EmptyFolderCase& c = GetParam();
    TempDir dir;
    // Names of this process only, so that a stray output in the root is ours.
    const std::string stem = "quorvel-empty-out-" + std::to_string(::getpid());
    std::vector<std::string> expected;
    FakeRun r(c.type);
    r.host.outputFolder.clear();
    for (const char* suffix : {"-a", "-b"}) {
        const std::string name = stem + suffix;
        WriteBytes(dir / (name + ".in"), c.dump ? Hex(KorgHex) : Bytes(KorgText.begin(), KorgText.end()));
        r.host.dialog.choice.push_back(dir / (name + ".in"));
        expected.push_back("error: Failed to Open File to write\n/" + name + "." + c.extension);
    }

    r.job.bOpenFilesClick();

    EXPECT_EQ(r.host.Boxes(), expected);
    for (const char* suffix : {"-a", "-b"})
        EXPECT_FALSE(fs::exists("/" + stem + suffix + "." + c.extension)) << suffix;
}

void PrintTo(const EmptyFolderCase& c, std::ostream* os) { *os << "type " << c.type; }
INSTANTIATE_TEST_SUITE_P(
    Types, EmptyOutputFolder,
    ::testing::Values(EmptyFolderCase{ctSysexToMidi, true, "MID"},
                      EmptyFolderCase{ctSysexToText, true, "TXT"},
                      EmptyFolderCase{ctTextToSysex, false, "SYX"},
                      EmptyFolderCase{ctTextToMidi, false, "MID"}),
    [](const auto& info) { return "Type" + std::to_string(info.param.type); });

}  // namespace
}  // namespace quorvel::test
