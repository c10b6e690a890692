// Safe writing: a target appears whole or not at all, and an earlier file of
// that name survives every failure.

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/file_io.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

bool RunningAsRoot() { return ::geteuid() == 0; }

TEST(AtomicFileWriter, ReplacesAnEarlierFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    WriteBytes(dir / "x.MID", Hex("01 02 03"));
    std::string reason;
    const Bytes data = Hex("F0 F7");
    ASSERT_TRUE(WriteFileAtomically(dir / "x.MID", data.data(), data.size(), &reason)) << reason;
    EXPECT_EQ(ReadBytes(dir / "x.MID"), data);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(AtomicFileWriter, DroppedBeforeCommitKeepsTheEarlierFile) {
    TempDir dir;
    WriteBytes(dir / "x.SYX", Hex("AA BB"));
    {
        AtomicFileWriter writer(dir / "x.SYX");
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("half", 4));
    }
    EXPECT_EQ(ReadBytes(dir / "x.SYX"), Hex("AA BB"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

struct RefusedTarget {
    const char* name;
    std::string (*make)(const TempDir&);  // returns the target path
};

class AtomicFileWriterRefuses : public ::testing::TestWithParam<RefusedTarget> {};

TEST_P(AtomicFileWriterRefuses, WithTheSystemsReason) {
    TempDir dir;
    const std::string target = GetParam().make(dir);
    if (target.empty()) GTEST_SKIP() << "needs a user without write access everywhere";
    std::string reason;
    EXPECT_FALSE(WriteFileAtomically(target, "x", 1, &reason));
    EXPECT_FALSE(reason.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, AtomicFileWriterRefuses,
    ::testing::Values(
        RefusedTarget{"MissingFolder", [](const TempDir& d) { return d / "missing/x.MID"; }},
        RefusedTarget{"FolderItself", [](const TempDir& d) { return d / ""; }},
        RefusedTarget{"ExistingFolder",
                      [](const TempDir& d) {
                          std::filesystem::create_directory(d / "sub");
                          return d / "sub";
                      }},
        RefusedTarget{"ReadOnlyFile",
                      [](const TempDir& d) {
                          if (RunningAsRoot()) return std::string();
                          WriteBytes(d / "ro.SYX", Hex("01"));
                          std::filesystem::permissions(d / "ro.SYX", std::filesystem::perms::owner_read);
                          return d / "ro.SYX";
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadOnlyFile, RefusesAFolderAndAMissingFile) {
    TempDir dir;
    ReadOnlyFile file;
    EXPECT_FALSE(file.Open(dir.path().string()));
    EXPECT_FALSE(file.Reason().empty());
    EXPECT_FALSE(file.Open(dir / "missing"));
}

TEST(ReadOnlyFile, ReadsTheWholeFile) {
    TempDir dir;
    WriteBytes(dir / "a", Hex("F0 01 02 F7"));
    ReadOnlyFile file;
    ASSERT_TRUE(file.Open(dir / "a"));
    EXPECT_EQ(file.Size(), 4);
    std::uint8_t buf[8] = {};
    EXPECT_EQ(file.Read(buf, 4), 4);
    EXPECT_EQ(buf[3], 0xF7);
}

}  // namespace
}  // namespace quorvel::test
