// SPDX-License-Identifier: MIT
// The walk of a folder: which files it gives with which relative folders,
// links followed or not, loops, and folders it cannot read.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "convert/folder_walk.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// "relative folder|name" for each file the walk gave, in its order.
std::vector<std::string> Listed(const FolderWalk& walk) {
    std::vector<std::string> listed;
    for (const WalkedFile& file : walk.files)
        listed.push_back(file.relativeFolder + "|" + fs::path(file.path).filename().string());
    return listed;
}

class FolderWalkTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"lib/b/deep", "lib/a", "elsewhere"}) fs::create_directories(dir.path() / folder);
        for (const char* name : {"lib/z.syx", "lib/B.SYX", "lib/a/one.Syx", "lib/b/deep/two.syx",
                                 "lib/b/deep/two.syx.txt", "lib/b/notsyx", "elsewhere/far.syx"})
            WriteBytes(dir / name, Hex("F0 F7"));
        fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "lib/b/link");
        fs::create_directory_symlink(dir.path() / "lib", dir.path() / "lib/a/up");  // a loop
    }
    TempDir dir;
};

TEST_F(FolderWalkTest, GivesTheFilesOfTheExtensionInAnyCaseUnderTheirFolders) {
    const FolderWalk walk = WalkFolder(dir / "lib", {false, ExtensionIs("Syx")});
    EXPECT_EQ(Listed(walk), (std::vector<std::string>{"|B.SYX", "|z.syx", "a|one.Syx", "b/deep|two.syx"}));
    EXPECT_EQ(walk.skippedLinks, 2);
    EXPECT_TRUE(walk.problems.empty());
    EXPECT_EQ(walk.files.front().path, dir / "lib/B.SYX");
}

TEST_F(FolderWalkTest, FollowedLinksAreWalkedOnceWithoutLooping) {
    const FolderWalk walk = WalkFolder(dir / "lib", {true, ExtensionIs("syx")});
    EXPECT_EQ(Listed(walk),
              (std::vector<std::string>{"|B.SYX", "|z.syx", "a|one.Syx", "b/deep|two.syx", "b/link|far.syx"}));
    EXPECT_EQ(walk.skippedLinks, 0);
}

TEST_F(FolderWalkTest, WithoutAnAcceptorEveryFileCounts) {
    const FolderWalk walk = WalkFolder(dir / "lib/b");
    EXPECT_EQ(Listed(walk), (std::vector<std::string>{"|notsyx", "deep|two.syx", "deep|two.syx.txt"}));
}

TEST_F(FolderWalkTest, AFolderThatCannotBeReadIsNamedAndTheWalkGoesOn) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    fs::permissions(dir.path() / "lib/b", fs::perms::none);
    const FolderWalk walk = WalkFolder(dir / "lib", {false, ExtensionIs("syx")});
    fs::permissions(dir.path() / "lib/b", fs::perms::owner_all);
    EXPECT_EQ(Listed(walk), (std::vector<std::string>{"|B.SYX", "|z.syx", "a|one.Syx"}));
    ASSERT_EQ(walk.problems.size(), 1u);
    EXPECT_EQ(walk.problems[0], "Cannot read the folder " + (dir / "lib/b") + " (Permission denied)");
}

TEST(FolderWalk, ExtensionIsNeedsTheDotAndANameBeforeIt) {
    const auto syx = ExtensionIs("syx");
    EXPECT_TRUE(syx("a.SyX"));
    EXPECT_FALSE(syx(".syx"));
    EXPECT_FALSE(syx("asyx"));
    EXPECT_FALSE(syx("a.syx.bak"));
}

}  // namespace
}  // namespace quorvel::test
