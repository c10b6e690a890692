// SPDX-License-Identifier: MIT
// quorvel-convert against faults of the file system that need no mount:
// permissions seen by an ordinary user (as root the program is run as
// nobody, since root ignores permissions) and a write that fails after N
// bytes (the file-size limit of the process, which makes write() fail with
// EFBIG once the file reaches it, as a full disk fails with ENOSPC).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* Nobody = "65534";

// The command line that runs quorvel-convert as a user whom permissions bind.
std::string AsOrdinaryUser(const std::string& args) {
    const std::string program = ShellQuote(std::string(QUORVEL_BIN_DIR) + "/quorvel-convert");
    if (::geteuid() != 0) return program + " " + args;
    return std::string("setpriv --reuid=") + Nobody + " --regid=" + Nobody + " --clear-groups -- " + program + " " +
           args;
}

std::vector<std::string> FolderContents(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PermissionFault : public ::testing::Test {
protected:
    void SetUp() override {
        // The ordinary user may enter the folders and read the inputs.
        fs::permissions(dir.path(), fs::perms::all);
        fs::create_directory(dir.path() / "out");
        WriteBytes(dir / "a.syx", Hex("F0 7E 7F 09 01 F7"));  // GM system on
        WriteBytes(dir / "b.syx", Hex("F0 7E 7F 09 01 F7"));
        WriteBytes(dir / "out/b.MID", Hex("01 02 03"));  // an earlier output
    }
    CommandResult Run(const std::string& args) { return RunCommand(AsOrdinaryUser(args), dir.path().string()); }

    TempDir dir;
};

TEST_F(PermissionFault, UnreadableInputEndsTheRunWithItsPath) {
    fs::permissions(dir.path() / "out", fs::perms::all);
    fs::permissions(dir / "b.syx", fs::perms::owner_write);
    const CommandResult r = Run("-t sysex-to-midi -o out a.syx b.syx");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quorvel-convert: Can't open file to read : " + (dir / "b.syx") + "\n" +
                         "quorvel-convert: Permission denied\n" + "quorvel-convert: not converted: " + (dir / "b.syx") + "\n");
    EXPECT_EQ(FolderContents(dir / "out"), (std::vector<std::string>{"a.MID", "b.MID"}));
    EXPECT_EQ(ReadBytes(dir / "out/b.MID"), Hex("01 02 03"));
}

TEST(PipedInput, IsRefusedRatherThanReadAsAnEmptyFile) {
    TempDir dir;
    // A pipe has no size: read like a file it would give an empty output
    // and exit status 0, the piped bytes lost.
    const CommandResult r = RunCommand("printf '\\360\\001\\367' | " +
                                           ShellQuote(std::string(QUORVEL_BIN_DIR) + "/quorvel-convert") +
                                           " -t sysex-to-text /dev/stdin",
                                       dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quorvel-convert: Can't open file to read : /dev/stdin\n"
                     "quorvel-convert: Is a pipe, not a file\n"
                     "quorvel-convert: not converted: /dev/stdin\n");
    EXPECT_TRUE(FolderContents(dir.path().string()).empty());
}

struct ReadOnlyCase {
    const char* name;
    const char* type;
    const char* output;
};

class ReadOnlyOutput : public PermissionFault, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyOutput, ShowsTheMessageAndKeepsTheEarlierOutput) {
    const std::string output = dir / ("out/" + std::string(GetParam().output));
    WriteBytes(output, Hex("01 02 03"));
    // Root owns the folder and the file, so nobody cannot write there; an
    // ordinary user takes the write permission from both (a file that he may
    // write would be written in place).
    if (::geteuid() != 0) {
        fs::permissions(output, fs::perms::owner_read);
        fs::permissions(dir.path() / "out", fs::perms::owner_read | fs::perms::owner_exec);
    }
    const CommandResult r = Run(std::string("-t ") + GetParam().type + " -o out b.syx");
    EXPECT_EQ(r.code, 1);
    if (std::string(GetParam().type) == "sysex-to-text")
        EXPECT_EQ(r.err, "quorvel-convert: Cannot create file \"" + output + "\". Permission denied\n" +
                             "quorvel-convert: not converted: " + (dir / "b.syx") + "\n");
    else
        EXPECT_EQ(r.err, "quorvel-convert: Failed to Open File to write\nquorvel-convert: " + output +
                             "\nquorvel-convert: Permission denied\n");
    EXPECT_EQ(ReadBytes(output), Hex("01 02 03"));
    std::vector<std::string> kept{"b.MID", GetParam().output};
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    EXPECT_EQ(FolderContents(dir / "out"), kept);
}

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(Types, ReadOnlyOutput,
                         ::testing::Values(ReadOnlyCase{"SysexToMidi", "sysex-to-midi", "b.MID"},
                                           ReadOnlyCase{"SysexToText", "sysex-to-text", "b.TXT"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A user who replaces a file of a group he is not in cannot give the new
// file that group, so the group's rights are not handed to his own.
TEST_F(PermissionFault, ReplacedFileOfAnotherGroupLosesTheGroupsRights) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to lay out a file of another group";
    const std::string output = dir / "out/b.MID";
    fs::permissions(dir.path() / "out", fs::perms::all);
    ASSERT_EQ(::chown(output.c_str(), 65534, 0), 0) << std::strerror(errno);
    ::chmod(output.c_str(), 0660);

    const CommandResult r = Run("-t sysex-to-midi -o out b.syx");
    EXPECT_EQ(r.code, 0) << r.err;
    struct stat after {};
    ASSERT_EQ(::stat(output.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(FolderContents(dir / "out"), (std::vector<std::string>{"b.MID"}));
}

TEST(DanglingLinkOutput, IsRefusedWithTheWriteFailureAndStaysALink) {
    TempDir dir;
    WriteBytes(dir / "b.syx", Hex("F0 7E 7F 09 01 F7"));  // GM system on
    fs::create_symlink("gone/b.MID", dir / "b.MID");
    const CommandResult r = RunCli("-t sysex-to-midi b.syx", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quorvel-convert: Failed to Open File to write\nquorvel-convert: " + (dir / "b.MID") +
                         "\nquorvel-convert: Not writing through dangling symlink\n");
    EXPECT_EQ(fs::read_symlink(dir / "b.MID"), "gone/b.MID");
    EXPECT_EQ(FolderContents(dir.path().string()), (std::vector<std::string>{"b.MID", "b.syx"}));
}

// An output that the user may write, in a folder where he may create no
// file: it is written in place, so it keeps its inode, owner and mode, and
// nothing else appears beside it.
TEST_F(PermissionFault, WritableOutputInAClosedFolderIsWrittenInPlace) {
    const std::string output = dir / "out/b.MID";
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(output.c_str(), 65534, 65534), 0) << std::strerror(errno);
    } else {
        fs::permissions(dir.path() / "out", fs::perms::owner_read | fs::perms::owner_exec);
    }
    ::chmod(output.c_str(), 0640);
    struct stat before {};
    ASSERT_EQ(::stat(output.c_str(), &before), 0);

    const CommandResult r = Run("-t sysex-to-midi -o out b.syx");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const CommandResult reference = RunCli("-t sysex-to-midi b.syx", dir.path().string());
    ASSERT_EQ(reference.code, 0);
    EXPECT_EQ(ReadBytes(output), ReadBytes(dir / "b.MID"));
    struct stat after {};
    ASSERT_EQ(::stat(output.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(FolderContents(dir / "out"), (std::vector<std::string>{"b.MID"}));
}

// Each type's output of one 80000-byte message, written under a limit of
// 8 KiB per file: the write fails part-way, the earlier output of the same
// name keeps its bytes and the half-written file is gone.
struct LimitCase {
    const char* name;
    const char* type;
    const char* input;
    const char* output;
};

class WriteFailsAtByteN : public ::testing::TestWithParam<LimitCase> {
protected:
    static constexpr const char* Limit = "8192";

    void SetUp() override {
        Bytes message(80000, 0x11);  // F0, 79998 data bytes, F7
        message.front() = 0xF0;
        message.back() = 0xF7;
        WriteBytes(dir / "big.syx", message);
        // The other input forms of the same message, made by the program
        // itself without a limit.
        ASSERT_EQ(RunCli("-t sysex-to-midi big.syx", dir.path().string()).code, 0);
        ASSERT_EQ(RunCli("-t sysex-to-text big.syx", dir.path().string()).code, 0);
        fs::rename(dir / "big.MID", dir / "big.mid");
        fs::rename(dir / "big.TXT", dir / "big.txt");
        fs::create_directory(dir.path() / "out");
    }

    TempDir dir;
};

TEST_P(WriteFailsAtByteN, ShowsTheMessageAndKeepsTheEarlierOutput) {
    const LimitCase c = GetParam();
    const std::string output = dir / ("out/" + std::string(c.output));
    WriteBytes(output, Hex("01 02 03"));

    // Ignoring SIGXFSZ makes the write fail with EFBIG instead of killing the
    // process; the ignored disposition survives exec.
    const std::string program = ShellQuote(std::string(QUORVEL_BIN_DIR) + "/quorvel-convert");
    const CommandResult r = RunCommand(std::string("trap '' XFSZ; prlimit --fsize=") + Limit + " -- " + program +
                                           " -t " + c.type + " -o out " + c.input,
                                       dir.path().string());
    EXPECT_EQ(r.code, 1);
    const std::string expected =
        std::string(c.type) == "sysex-to-text"
            ? "quorvel-convert: Cannot create file \"" + output + "\". File too large\nquorvel-convert: not converted: " +
                  (dir / c.input) + "\n"
            : "quorvel-convert: Failed to Open File to write\nquorvel-convert: " + output +
                  "\nquorvel-convert: File too large\n";
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(ReadBytes(output), Hex("01 02 03"));
    EXPECT_EQ(FolderContents(dir / "out"), (std::vector<std::string>{c.output}));
}

// A hard-linked output is written in place; its new bytes wait aside until
// they are whole, so a write that fails there leaves every name of the file
// with its earlier bytes.
TEST_P(WriteFailsAtByteN, HardLinkedOutputKeepsItsBytesUnderEveryName) {
    const LimitCase c = GetParam();
    const std::string output = dir / ("out/" + std::string(c.output));
    WriteBytes(output, Hex("01 02 03"));
    fs::create_hard_link(output, dir / "out/other");

    const std::string program = ShellQuote(std::string(QUORVEL_BIN_DIR) + "/quorvel-convert");
    const CommandResult r = RunCommand(std::string("trap '' XFSZ; prlimit --fsize=") + Limit + " -- " + program +
                                           " -t " + c.type + " -o out " + c.input,
                                       dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(output), Hex("01 02 03"));
    EXPECT_EQ(ReadBytes(dir / "out/other"), Hex("01 02 03"));
    EXPECT_EQ(FolderContents(dir / "out"), (std::vector<std::string>{c.output, "other"}));
}

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(Types, WriteFailsAtByteN,
                         ::testing::Values(LimitCase{"MidiToSysex", "midi-to-sysex", "big.mid", "big.SYX"},
                                           LimitCase{"SysexToMidi", "sysex-to-midi", "big.syx", "big.MID"},
                                           LimitCase{"SysexToText", "sysex-to-text", "big.syx", "big.TXT"},
                                           LimitCase{"TextToSysex", "text-to-sysex", "big.txt", "big.SYX"},
                                           LimitCase{"TextToMidi", "text-to-midi", "big.txt", "big.MID"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MemoryCase {
    const char* name;
    const char* type;
    const char* inputSize;  // of a sparse input of zero bytes
    const char* err;        // after "quorvel-convert: "; "{in}" and "{out}" stand for the paths
};

class MemoryLimit : public ::testing::TestWithParam<MemoryCase> {};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool BuiltWithAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool BuiltWithAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool BuiltWithAddressSanitizer = false;
#endif

// Under a limit of the address space below the input's size, a streamed
// type converts (its output here ends at the file-size limit), while a type
// that reads its input whole says it is out of memory, and which file it was.
TEST_P(MemoryLimit, StreamedTypesNeedNoRoomForTheWholeFile) {
    if (BuiltWithAddressSanitizer) GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
    TempDir dir;
    const MemoryCase c = GetParam();
    const std::string input = dir / "big.syx";
    ASSERT_EQ(RunCommand(std::string("truncate -s ") + c.inputSize + " big.syx", dir.path().string()).code, 0);
    const std::string program = ShellQuote(std::string(QUORVEL_BIN_DIR) + "/quorvel-convert");
    const CommandResult r = RunCommand(std::string("trap '' XFSZ; prlimit --as=671088640 --fsize=1048576 -- ") +
                                           program + " -t " + c.type + " big.syx",
                                       dir.path().string());
    EXPECT_EQ(r.code, 1);
    std::string expected = c.err;
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{in}", input}, {"{out}", dir / "big.TXT"}})
        for (auto at = expected.find(key); at != std::string::npos; at = expected.find(key))
            expected.replace(at, key.size(), value);
    EXPECT_EQ(r.err, expected);
}

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Types, MemoryLimit,
    ::testing::Values(MemoryCase{"SysexToText", "sysex-to-text", "512M",
                                 "quorvel-convert: Cannot create file \"{out}\". File too large\n"
                                 "quorvel-convert: not converted: {in}\n"},
                      MemoryCase{"SysexToMidi", "sysex-to-midi", "1G",
                                 "quorvel-convert: Out of memory\nquorvel-convert: while converting {in}\n"
                                 "quorvel-convert: not converted: {in}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// --send reads each file whole before it opens a port: a file that does not
// fit is named, and nothing is sent.
TEST(MemoryLimitOfASend, NamesTheFileThatDoesNotFit) {
    if (BuiltWithAddressSanitizer) GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
    TempDir dir;
    ASSERT_EQ(RunCommand("truncate -s 1G big.syx", dir.path().string()).code, 0);
    const std::string program = ShellQuote(std::string(QUORVEL_BIN_DIR) + "/quorvel-convert");
    const CommandResult r =
        RunCommand("prlimit --as=671088640 -- " + program + " --send 0 big.syx", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quorvel-convert: Out of memory while reading big.syx\n");
}

}  // namespace
}  // namespace quorvel::test
