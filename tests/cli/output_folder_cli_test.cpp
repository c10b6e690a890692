// SPDX-License-Identifier: MIT
// quorvel-convert -o DIR with a folder that is not there yet: it is made,
// parents and all, said once, and the outputs go into it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

struct OutputFolderCase {
    const char* name;
    const char* setup;   // shell commands run in the test folder first
    const char* folder;  // the -o argument, relative to the test folder
    int code;
    const char* err;
    const char* output;  // where the converted file must be; empty: nowhere
};

class OutputFolder : public ::testing::TestWithParam<OutputFolderCase> {};

TEST_P(OutputFolder, IsMadeWhenMissing) {
    TempDir dir;
    WriteBytes(dir / "gm.syx", Hex("F0 7E 7F 09 01 F7"));
    WriteBytes(dir / "xg.syx", Hex("F0 43 10 4C 00 00 7E 00 F7"));
    const auto& c = GetParam();
    ASSERT_EQ(RunCommand(c.setup, dir.path().string()).code, 0);
    const CommandResult r = RunCli(std::string("-t sysex-to-midi -o ") + ShellQuote(c.folder) + " gm.syx xg.syx",
                                   dir.path().string());
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.err, c.err);
    if (*c.output) {
        const Bytes midi = ReadBytes(dir / (std::string(c.output) + "/gm.MID"));
        EXPECT_EQ(std::string(midi.begin(), midi.begin() + std::min<std::size_t>(4, midi.size())), "MThd");
        EXPECT_TRUE(fs::exists(dir / (std::string(c.output) + "/xg.MID")));
    }
}

void PrintTo(const OutputFolderCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFolder,
    ::testing::Values(
        OutputFolderCase{"MissingWithSlash", "true", "out/", 0, "quorvel-convert: created folder out/\n", "out"},
        OutputFolderCase{"MissingWithoutSlash", "true", "out", 0, "quorvel-convert: created folder out/\n", "out"},
        OutputFolderCase{"ParentsToo", "true", "a/b/c", 0, "quorvel-convert: created folder a/b/c/\n", "a/b/c"},
        OutputFolderCase{"OnlyTheLastMissing", "mkdir a", "a/new", 0, "quorvel-convert: created folder a/new/\n",
                         "a/new"},
        OutputFolderCase{"DotDotAsTheSystemReadsIt", "true", "x/../y", 0,
                         "quorvel-convert: created folder x/../y/\n", "y"},
        OutputFolderCase{"ThereAlready", "mkdir out", "out", 0, "", "out"},
        OutputFolderCase{"AParentIsAFile", "touch f", "f/out", 1,
                         "quorvel-convert: Cannot create the folder \"f/out\" of --output-dir (Not a directory); "
                         "nothing was converted\n",
                         ""},
        OutputFolderCase{"ADanglingSymlink", "ln -s nowhere link", "link", 1,
                         "quorvel-convert: Cannot create the folder \"link\" of --output-dir (No such file or directory); "
                         "nothing was converted\n",
                         ""}));

// The new folders get the mode the umask leaves, as mkdir -p gives them.
TEST(OutputFolder, TakesItsModeFromTheUmask) {
    TempDir dir;
    WriteBytes(dir / "gm.syx", Hex("F0 7E 7F 09 01 F7"));
    const CommandResult r = RunCommand("umask 027 && " + ShellQuote(std::string(QUORVEL_BIN_DIR) + "/quorvel-convert") +
                                           " -t sysex-to-midi -o new/inner gm.syx",
                                       dir.path().string());
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* folder : {"new", "new/inner"}) {
        struct stat status {};
        ASSERT_EQ(::stat((dir / folder).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0750u) << folder;
    }
}

// A folder that cannot be made is said, and nothing is half done.
TEST(OutputFolder, UnwritableParentConvertsNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may create folders anywhere";
    TempDir dir;
    WriteBytes(dir / "gm.syx", Hex("F0 7E 7F 09 01 F7"));
    fs::create_directory(dir.path() / "locked");
    fs::permissions(dir.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const CommandResult r = RunCli("-t sysex-to-midi -o locked/out gm.syx", dir.path().string());
    fs::permissions(dir.path() / "locked", fs::perms::owner_all);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "quorvel-convert: Cannot create the folder \"locked/out\" of --output-dir (Permission denied); "
              "nothing was converted\n");
}

}  // namespace
}  // namespace quorvel::test
