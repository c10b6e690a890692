// SPDX-License-Identifier: MIT
// The Win32 side of the file layer: what Windows does differently from POSIX
// (locks, the read-only attribute, two separators, UTF-16 names, a file
// index for identity, temporary files that the system deletes).

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "platform/file_io.h"
#include "platform/windows_text.h"
#include "tests/support/temp_dir.h"

namespace quorvel {
namespace {

using test::Bytes;
using test::TempDir;

// The folder's own text, UTF-8, with a Windows separator at its end.
std::string FolderText(const TempDir& dir) { return Utf8Text(dir.path().wstring()) + "\\"; }

std::vector<std::wstring> NamesIn(const TempDir& dir) {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename().wstring());
    return names;
}

bool Write(const std::string& path, const std::string& bytes, std::string* reason = nullptr) {
    std::string why;
    const bool ok = WriteFileAtomically(path, bytes.data(), bytes.size(), &why);
    if (reason) *reason = why;
    return ok;
}

std::string Read(const std::string& path) {
    std::string bytes, reason;
    EXPECT_TRUE(ReadWholeFile(path, bytes, reason)) << path << ": " << reason;
    return bytes;
}

// A handle of another program's that shares nothing, as an editor that
// keeps its file open does.
class Lock {
public:
    explicit Lock(const std::string& path)
        : handle_(::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~Lock() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

TEST(WindowsFiles, NamesOfOneFileShareItsIdentity) {
    TempDir dir;
    const std::string folder = FolderText(dir);
    ASSERT_TRUE(Write(folder + "Patch.syx", "\xF0\xF7"));
    ASSERT_TRUE(Write(folder + "other.syx", "\xF0\xF7"));
    const auto identity = IdentifyFile(folder + "Patch.syx");
    ASSERT_TRUE(identity.has_value());
    EXPECT_NE(identity->inode, 0u) << "without a file index every file would be the same";
    struct Spelling {
        std::string path;
        bool same;
    };
    std::string forward = folder + "Patch.syx";
    for (char& c : forward)
        if (c == '\\') c = '/';
    const Spelling spellings[] = {
        {forward, true},
        {folder + "PATCH.SYX", true},
        {folder + ".\\Patch.syx", true},
        {folder + "other.syx", false},
    };
    for (const Spelling& s : spellings) {
        const auto other = IdentifyFile(s.path);
        ASSERT_TRUE(other.has_value()) << s.path;
        EXPECT_EQ(*other == *identity, s.same) << s.path;
    }
    EXPECT_FALSE(IdentifyFile(folder + "missing.syx").has_value());
}

TEST(WindowsFiles, EitherSeparatorReachesTheFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    const std::string folder = FolderText(dir);
    for (const std::string sub : {"sub/", "sub\\"}) {
        const std::string path = folder + sub + "a.syx";
        ASSERT_TRUE(Write(path, "\xF0\x01\xF7")) << path;
        EXPECT_EQ(Read(path), "\xF0\x01\xF7") << path;
    }
}

TEST(WindowsFiles, UnicodeNamesGoToTheSystemAsUtf16) {
    TempDir dir;
    const std::string name = "Pr\xC3\xBC" "fung-\xE2\x82\xAC.syx";  // "Prüfung-€.syx" in UTF-8
    const std::string path = FolderText(dir) + name;
    ASSERT_TRUE(Write(path, "\xF0\x7E\xF7"));
    EXPECT_EQ(Read(path), "\xF0\x7E\xF7");
    EXPECT_EQ(NamesIn(dir), std::vector<std::wstring>{L"Pr\u00FCfung-\u20AC.syx"});
}

TEST(WindowsFiles, BytesOfEveryValueComeBackAsWritten) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    bytes += "\r\n\x1A\n\r";
    const std::string path = FolderText(dir) + "all.bin";
    ASSERT_TRUE(Write(path, bytes));
    EXPECT_EQ(Read(path), bytes);
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "all.bin"), bytes.size());
}

// What the writer refuses, with the file left as it was and nothing left
// beside it.
TEST(WindowsFiles, RefusedTargetsStayAsTheyWere) {
    struct Case {
        const char* name;
        void (*prepare)(const std::string& path);
        bool lock;
        const char* reason;
    };
    const Case cases[] = {
        {"read-only attribute",
         [](const std::string& path) { ::SetFileAttributesW(SystemPath(path).c_str(), FILE_ATTRIBUTE_READONLY); },
         false, "Permission denied"},
        {"held open by another program", [](const std::string&) {}, true, "The file is in use by another program"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = FolderText(dir) + "kept.syx";
        ASSERT_TRUE(Write(path, "old"));
        c.prepare(path);
        std::string reason;
        {
            Lock lock(c.lock ? path : std::string("Z:\\no such file"));
            ASSERT_EQ(lock.Held(), c.lock) << c.name;
            EXPECT_FALSE(Write(path, "new", &reason)) << c.name;
        }
        EXPECT_EQ(reason, c.reason) << c.name;
        ::SetFileAttributesW(SystemPath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(Read(path), "old") << c.name;
        EXPECT_EQ(NamesIn(dir).size(), 1u) << c.name;
    }
}

TEST(WindowsFiles, ReadingRefusesFoldersAndFilesHeldOpenAlone) {
    TempDir dir;
    const std::string folder = FolderText(dir);
    ReadOnlyFile file;
    EXPECT_FALSE(file.Open(folder));
    EXPECT_EQ(file.Reason(), "Is a directory");
    EXPECT_FALSE(file.Open(folder + "missing.syx"));
    EXPECT_EQ(file.Reason(), "No such file or directory");

    ASSERT_TRUE(Write(folder + "held.syx", "\xF0\xF7"));
    {
        Lock lock(folder + "held.syx");
        ASSERT_TRUE(lock.Held());
        EXPECT_FALSE(file.Open(folder + "held.syx"));
        EXPECT_EQ(file.Reason(), "The file is in use by another program");
    }
    // A reader that lets others read is no obstacle.
    const HANDLE reader = ::CreateFileW(SystemPath(folder + "held.syx").c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Read(folder + "held.syx"), "\xF0\xF7");
    ::CloseHandle(reader);
}

TEST(WindowsFiles, WriterDroppedBeforeCommitLeavesNothing) {
    TempDir dir;
    const std::string folder = FolderText(dir);
    ASSERT_TRUE(Write(folder + "old.syx", "old"));
    for (const char* name : {"old.syx", "new.syx"}) {
        AtomicFileWriter writer(folder + name);
        ASSERT_TRUE(writer.Open()) << writer.Reason();
        ASSERT_TRUE(writer.Write("half", 4));
    }
    EXPECT_EQ(NamesIn(dir), std::vector<std::wstring>{L"old.syx"});
    EXPECT_EQ(Read(folder + "old.syx"), "old");
}

TEST(WindowsFiles, ReplacementTakesThePlaceWithItsPatches) {
    TempDir dir;
    const std::string path = FolderText(dir) + "out.mid";
    ASSERT_TRUE(Write(path, "an older and longer file"));
    AtomicFileWriter writer(path);
    ASSERT_TRUE(writer.Open()) << writer.Reason();
    ASSERT_TRUE(writer.Write("MThd????", 8));
    ASSERT_TRUE(writer.WriteAt(4, "\0\0\0\6", 4));
    ASSERT_TRUE(writer.Write("tail", 4));
    ASSERT_TRUE(writer.Commit()) << writer.Reason();
    EXPECT_EQ(Read(path), std::string("MThd\0\0\0\6tail", 12));
    EXPECT_EQ(NamesIn(dir).size(), 1u);
    const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), 0u);
}

// A process that ends in the middle of a write (a crash, a kill from the
// task manager) runs no destructor; the system still removes the file.
TEST(WindowsFiles, ProcessEndedWhileWritingLeavesNoTemporaryFile) {
    // The child process runs this test again from its start: it takes the
    // parent's folder from the environment.
    constexpr char Variable[] = "QUORVEL_TEST_CUT_FOLDER";
    std::optional<TempDir> dir;
    std::string folder;
    if (const char* given = std::getenv(Variable); given && *given) {
        folder = given;
    } else {
        dir.emplace();
        folder = FolderText(*dir);
        ::_putenv_s(Variable, folder.c_str());
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AtomicFileWriter writer(folder + "cut.syx");
            if (!writer.Open() || !writer.Write("part", 4)) std::_Exit(1);
            ::TerminateProcess(::GetCurrentProcess(), 3);
        },
        ::testing::ExitedWithCode(3), "");
    if (!dir) return;
    ::_putenv_s(Variable, "");
    EXPECT_TRUE(NamesIn(*dir).empty());
}

}  // namespace
}  // namespace quorvel
