// SPDX-License-Identifier: MIT
// Replacing a file keeps what its owner set: links, mode, owner, the other
// names of a hard-linked file; a new file takes the umask. Each case runs
// with unnamed temporary files and again with named ones, the way taken
// where a file system has no unnamed files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/exceptions.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// F0 7E 7F 09 01 F7: GM system on, what every case writes.
const Bytes NewBytes = Hex("F0 7E 7F 09 01 F7");
// What the replaced file held before: longer than the new bytes, so that a
// write in place must also cut the old tail.
const Bytes OldBytes = Hex("01 02 03 04 05 06 07 08 09 0A");

constexpr uid_t Nobody = 65534;

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

mode_t ModeOf(const std::string& path) { return StatOf(path).st_mode & 07777; }

std::vector<std::string> FolderContents(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct ReplaceCase {
    const char* name;
    // Lays out the folder and returns the path that is written.
    std::string (*arrange)(const TempDir& dir);
    // Checks the folder after the write, which succeeded or failed with reason.
    void (*check)(const TempDir& dir, bool written, const std::string& reason);
};

void ExpectWritten(bool written, const std::string& reason) { EXPECT_TRUE(written) << reason; }

const ReplaceCase Cases[] = {
    {"SymlinkIsWrittenThroughAndStays",
     [](const TempDir& d) {
         fs::create_directory(d / "real");
         WriteBytes(d / "real/x.MID", OldBytes);
         fs::create_symlink("real/x.MID", d / "x.MID");
         return d / "x.MID";
     },
     [](const TempDir& d, bool written, const std::string& reason) {
         ExpectWritten(written, reason);
         EXPECT_TRUE(fs::is_symlink(d / "x.MID"));
         EXPECT_EQ(fs::read_symlink(d / "x.MID"), "real/x.MID");
         EXPECT_EQ(ReadBytes(d / "real/x.MID"), NewBytes);
         EXPECT_EQ(FolderContents(d / "real"), (std::vector<std::string>{"x.MID"}));
     }},
    {"ChainOfRelativeSymlinksLeadsThroughOtherFolders",
     [](const TempDir& d) {
         for (const char* folder : {"a", "b", "c"}) fs::create_directory(d / folder);
         WriteBytes(d / "c/file", OldBytes);
         fs::create_symlink("../c/file", d / "b/second");
         fs::create_symlink("../b/second", d / "a/first");
         return d / "a/first";
     },
     [](const TempDir& d, bool written, const std::string& reason) {
         ExpectWritten(written, reason);
         EXPECT_TRUE(fs::is_symlink(d / "a/first"));
         EXPECT_TRUE(fs::is_symlink(d / "b/second"));
         EXPECT_EQ(ReadBytes(d / "c/file"), NewBytes);
         EXPECT_EQ(FolderContents(d / "c"), (std::vector<std::string>{"file"}));
     }},
    {"DanglingSymlinkIsRefused",
     [](const TempDir& d) {
         fs::create_symlink("gone.MID", d / "x.MID");
         return d / "x.MID";
     },
     [](const TempDir& d, bool written, const std::string& reason) {
         EXPECT_FALSE(written);
         EXPECT_EQ(reason, "Not writing through dangling symlink");
         EXPECT_EQ(fs::read_symlink(d / "x.MID"), "gone.MID");
         EXPECT_EQ(FolderContents(d.path().string()), (std::vector<std::string>{"x.MID"}));
     }},
    {"PrivateModeIsKept",
     [](const TempDir& d) {
         WriteBytes(d / "x.MID", OldBytes);
         ::chmod((d / "x.MID").c_str(), 0600);
         return d / "x.MID";
     },
     [](const TempDir& d, bool written, const std::string& reason) {
         ExpectWritten(written, reason);
         EXPECT_EQ(ModeOf(d / "x.MID"), 0600u);
     }},
    {"OwnerAndGroupAreKeptWhereTheWriterMaySetThem",
     [](const TempDir& d) {
         WriteBytes(d / "x.MID", OldBytes);
         ::chmod((d / "x.MID").c_str(), 0640);
         // Only root may give a file away; anyone else keeps his own.
         if (::geteuid() == 0 && ::chown((d / "x.MID").c_str(), Nobody, Nobody) != 0) ADD_FAILURE() << "chown";
         return d / "x.MID";
     },
     [](const TempDir& d, bool written, const std::string& reason) {
         ExpectWritten(written, reason);
         const struct stat st = StatOf(d / "x.MID");
         const uid_t owner = ::geteuid() == 0 ? Nobody : ::geteuid();
         EXPECT_EQ(st.st_uid, owner);
         if (::geteuid() == 0) {
             EXPECT_EQ(st.st_gid, Nobody);
         }
         EXPECT_EQ(st.st_mode & 07777, 0640u);
     }},
    {"HardLinkedFileIsWrittenInPlace",
     [](const TempDir& d) {
         WriteBytes(d / "x.MID", OldBytes);
         fs::create_hard_link(d / "x.MID", d / "other.MID");
         return d / "x.MID";
     },
     [](const TempDir& d, bool written, const std::string& reason) {
         ExpectWritten(written, reason);
         EXPECT_EQ(ReadBytes(d / "other.MID"), NewBytes);
         EXPECT_EQ(StatOf(d / "x.MID").st_ino, StatOf(d / "other.MID").st_ino);
         EXPECT_EQ(FolderContents(d.path().string()), (std::vector<std::string>{"other.MID", "x.MID"}));
     }},
    {"NewFileTakesTheUmask",
     [](const TempDir& d) {
         ::umask(027);
         return d / "x.MID";
     },
     [](const TempDir& d, bool written, const std::string& reason) {
         ExpectWritten(written, reason);
         EXPECT_EQ(ModeOf(d / "x.MID"), 0640u);
     }},
};

// The system's temporary folder made a folder of the test, so that what a
// write in place keeps there is seen to go too; with named set, every
// temporary file is a named one. All is put back when the object goes.
class TemporaryFilesOfTheTest {
public:
    explicit TemporaryFilesOfTheTest(bool named) : umask_(::umask(022)) {
        fs::create_directory(spool_.path() / "tmp");
        Set("TMPDIR", Folder());
        if (named) Set("QUORVEL_NAMED_TEMP_FILES", "1");
    }
    ~TemporaryFilesOfTheTest() {
        ::umask(umask_);
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    TemporaryFilesOfTheTest(const TemporaryFilesOfTheTest&) = delete;
    TemporaryFilesOfTheTest& operator=(const TemporaryFilesOfTheTest&) = delete;

    std::string Folder() const { return spool_ / "tmp"; }

private:
    void Set(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    TempDir spool_;
    mode_t umask_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class Replacing : public ::testing::TestWithParam<std::tuple<ReplaceCase, bool>> {
protected:
    TempDir dir;
    TemporaryFilesOfTheTest temporary{std::get<1>(GetParam())};
};

TEST_P(Replacing, KeepsWhatTheOwnerSet) {
    const ReplaceCase& c = std::get<0>(GetParam());
    const std::string target = c.arrange(dir);
    std::string reason;
    const bool written = WriteFileAtomically(target, NewBytes.data(), NewBytes.size(), &reason);
    c.check(dir, written, reason);
    if (written) {
        EXPECT_EQ(ReadBytes(target), NewBytes);
    }
    EXPECT_TRUE(FolderContents(temporary.Folder()).empty());
}

class EitherTemporaryFile : public ::testing::TestWithParam<bool> {
protected:
    TempDir dir;
    TemporaryFilesOfTheTest temporary{GetParam()};
};

// A file written in place is only touched at commit: a writer dropped
// before it leaves every name of the file with its old bytes.
TEST_P(EitherTemporaryFile, HardLinkedFileKeepsItsBytesWhenTheWriterIsDropped) {
    WriteBytes(dir / "x.MID", OldBytes);
    fs::create_hard_link(dir / "x.MID", dir / "other.MID");
    {
        AtomicFileWriter writer(dir / "x.MID");
        ASSERT_TRUE(writer.Open()) << writer.Reason();
        ASSERT_TRUE(writer.Write(NewBytes.data(), NewBytes.size()));
    }
    EXPECT_EQ(ReadBytes(dir / "x.MID"), OldBytes);
    EXPECT_EQ(FolderContents(dir.path().string()), (std::vector<std::string>{"other.MID", "x.MID"}));
    EXPECT_TRUE(FolderContents(temporary.Folder()).empty());
}

// The settings file is written the same way: a settings file that the user
// keeps elsewhere, linked in and private, stays so.
TEST_P(EitherTemporaryFile, SettingsFileThroughALinkStaysALinkAndKeepsItsMode) {
    fs::create_directory(dir.path() / "dotfiles");
    WriteBytes(dir / "dotfiles/Quorvel.ini", Hex("5B 44 5D 0D 0A"));  // "[D]" CR LF
    ::chmod((dir / "dotfiles/Quorvel.ini").c_str(), 0600);
    fs::create_symlink("dotfiles/Quorvel.ini", dir / "Quorvel.ini");

    TIniFile(dir / "Quorvel.ini").WriteString("Directory", "Save", "/out");
    EXPECT_TRUE(fs::is_symlink(dir / "Quorvel.ini"));
    EXPECT_EQ(TIniFile(dir / "dotfiles/Quorvel.ini").ReadString("Directory", "Save", ""), "/out");
    EXPECT_EQ(ModeOf(dir / "dotfiles/Quorvel.ini"), 0600u);
    EXPECT_EQ(FolderContents(dir / "dotfiles"), (std::vector<std::string>{"Quorvel.ini"}));
}

std::string CaseName(const ::testing::TestParamInfo<Replacing::ParamType>& info) {
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Named" : "_Unnamed");
}

void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(Cases, Replacing, ::testing::Combine(::testing::ValuesIn(Cases), ::testing::Bool()),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Temporary, EitherTemporaryFile, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Named" : "Unnamed"); });

}  // namespace
}  // namespace quorvel::test
