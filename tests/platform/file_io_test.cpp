// SPDX-License-Identifier: MIT
// Safe writing: a target appears whole or not at all, and an earlier file of
// that name survives every failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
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

// A large replacement goes to the disk piece by piece while it is written;
// bytes patched after their piece went, and a tail shorter than a piece,
// must still be what Commit puts in place, and dropping the writer must
// still leave the old file alone.
TEST(AtomicFileWriter, LargeReplacementArrivesWholeWithItsPatchedStart) {
    TempDir dir;
    WriteBytes(dir / "big.MID", Hex("01 02 03"));
    Bytes bytes((std::size_t{37} << 20) + 5);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    // Uneven writes, so that the pieces' edges fall inside them.
    constexpr std::size_t Write = (std::size_t{3} << 20) + 7;
    const auto write = [&](bool commit) {
        AtomicFileWriter writer(dir / "big.MID");
        ASSERT_TRUE(writer.Open()) << writer.Reason();
        for (std::size_t at = 0; at < bytes.size(); at += Write)
            ASSERT_TRUE(writer.Write(bytes.data() + at, std::min(Write, bytes.size() - at))) << writer.Reason();
        const std::uint8_t patch = 0xF0;
        ASSERT_TRUE(writer.WriteAt(4, &patch, 1)) << writer.Reason();
        if (commit) {
            ASSERT_TRUE(writer.Commit()) << writer.Reason();
        }
    };
    write(false);
    EXPECT_EQ(ReadBytes(dir / "big.MID"), Hex("01 02 03"));
    write(true);
    bytes[4] = 0xF0;
    EXPECT_TRUE(ReadBytes(dir / "big.MID") == bytes);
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

void PrintTo(const RefusedTarget& c, std::ostream* os) { *os << c.name; }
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

// A file that shrinks or grows between its size and the end of its read
// is not taken for whole.
struct ChangeCase {
    const char* name;
    std::uintmax_t sizeAfter;  // the file's size once its size was taken
};

class ReadOnlyFileChanged : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ReadOnlyFileChanged, SaysSoAsItsReadError) {
    TempDir dir;
    WriteBytes(dir / "a", Bytes(1000, 0x11));
    ReadOnlyFile file;
    ASSERT_TRUE(file.Open(dir / "a"));
    ASSERT_EQ(file.Size(), 1000);
    std::filesystem::resize_file(dir / "a", GetParam().sizeAfter);
    Bytes buf(1000);
    file.Read(buf.data(), 1000);
    EXPECT_EQ(file.ReadError(), ChangedWhileRead);
}

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(Sizes, ReadOnlyFileChanged,
                         ::testing::Values(ChangeCase{"Shrunk", 600}, ChangeCase{"Emptied", 0},
                                           ChangeCase{"Grown", 1500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadOnlyFile, ReadWholeAndUnchangedHasNoReadError) {
    TempDir dir;
    WriteBytes(dir / "a", Bytes(1000, 0x11));
    ReadOnlyFile file;
    ASSERT_TRUE(file.Open(dir / "a"));
    ASSERT_EQ(file.Size(), 1000);
    Bytes buf(1000);
    EXPECT_EQ(file.Read(buf.data(), 1000), 1000);
    EXPECT_EQ(file.ReadError(), "");
}

// Every byte, whatever it is and however many: past the piece size of the
// read that follows the one of the file's size, NULs and line ends kept.
TEST(ReadWholeFile, ReadsEveryByte) {
    TempDir dir;
    Bytes large((std::size_t{48} << 10) + 5);
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
    for (const Bytes& content : {Bytes{}, Hex("00 0D 0A 00 F7"), large}) {
        WriteBytes(dir / "a", content);
        std::string bytes = "left over";
        std::string reason = "left over";
        ASSERT_TRUE(ReadWholeFile(dir / "a", bytes, reason)) << reason;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), content);
        EXPECT_EQ(reason, "");
    }
}

TEST(ReadWholeFile, RefusesWhatIsNoFileWithTheReasonAndNoBytes) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const std::string& path : {dir / "missing", dir.path().string(), dir / "pipe"}) {
        std::string bytes = "left over";
        std::string reason;
        EXPECT_FALSE(ReadWholeFile(path, bytes, reason)) << path;
        EXPECT_EQ(bytes, "") << path;
        EXPECT_NE(reason, "") << path;
    }
}

// Reads of many megabytes are split between two threads; the halves must
// join up whatever the position, the count and the file's size.
TEST(ReadOnlyFile, LargeReadsJoinUpFromThePositionToTheEnd) {
    TempDir dir;
    constexpr std::size_t FileBytes = (std::size_t{40} << 20) + 3;
    Bytes bytes(FileBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    WriteBytes(dir / "big", bytes);

    struct Case {
        std::int64_t skip;   // bytes read first, one small read
        std::int64_t count;  // then one large read of this many
        std::int64_t expected;
    };
    const std::int64_t size = static_cast<std::int64_t>(FileBytes);
    for (const Case c : {Case{0, size, size}, Case{0, size + 1, size}, Case{5, size - 5, size - 5},
                         Case{7, std::int64_t{17} << 20, std::int64_t{17} << 20}, Case{size - 9, size, 9}}) {
        ReadOnlyFile file;
        ASSERT_TRUE(file.Open(dir / "big"));
        Bytes head(static_cast<std::size_t>(c.skip) + 1);
        ASSERT_EQ(file.Read(head.data(), c.skip), c.skip);
        Bytes got(static_cast<std::size_t>(c.count));
        ASSERT_EQ(file.Read(got.data(), c.count), c.expected) << "after " << c.skip;
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + c.expected, bytes.begin() + c.skip)) << "after " << c.skip;
        std::uint8_t after = 0;
        EXPECT_EQ(file.Read(&after, 1), c.skip + c.expected < size ? 1 : 0) << "after " << c.skip;
    }
}

}  // namespace
}  // namespace quorvel::test
