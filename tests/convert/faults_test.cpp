// SPDX-License-Identifier: MIT
// Faults of the file system met by a real batch run in a temporary folder:
// inputs that cannot be read or vanish after the dialog, output folders that
// are missing, read-only or fill up during the write, and a settings file
// that cannot be written. Each must show its message and lose nothing: an
// earlier output keeps its bytes and no temporary file stays behind.
//
// Root ignores permissions, so the permission cases skip as root; the
// read-only and full disks are small tmpfs mounts, which need root (or the
// right to mount) and skip where mounting is refused. The command-line
// tests in tests/cli/faults_cli_test.cpp cover permissions as an ordinary
// user and a write that fails at byte N without any mount.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/exceptions.h"
#include "platform/ini_file.h"
#include "tests/support/fake_host.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FolderContents(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A tmpfs of a few kilobytes mounted on a fresh folder, unmounted when the
// object goes. Read-only mounts are made writable first so that earlier files
// can be put there, then remounted read-only.
class SmallDisk {
public:
    SmallDisk(const std::string& folder, const char* size) : folder_(folder), options_(std::string("size=") + size) {
        fs::create_directory(folder_);
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options_.c_str()) == 0)
            mounted_ = true;
        else
            error_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Error() const { return error_; }
    const std::string& Folder() const { return folder_; }

    bool MakeReadOnly() {
        return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                       options_.c_str()) == 0;
    }

private:
    std::string folder_;
    std::string options_;
    bool mounted_ = false;
    std::string error_;
};

#define REQUIRE_MOUNTED(disk) \
    if (!(disk).Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << (disk).Error()

// One big sysex message (F0, 79998 data bytes 11, F7) in each input form;
// every type's output of it is larger than the 64 KiB disks below.
constexpr std::size_t BigMessageLength = 80000;

Bytes BigMessage() {
    Bytes m(BigMessageLength, 0x11);
    m.front() = 0xF0;
    m.back() = 0xF7;
    return m;
}

// A format-0 file of one track holding the message as one sysex event.
Bytes BigMidiFile() {
    const Bytes m = BigMessage();
    const std::size_t length = m.size() - 1;  // everything after the F0
    Bytes track = {0x00, 0xF0, static_cast<std::uint8_t>(0x80 | (length >> 14)),
                   static_cast<std::uint8_t>(0x80 | ((length >> 7) & 0x7F)), static_cast<std::uint8_t>(length & 0x7F)};
    track.insert(track.end(), m.begin() + 1, m.end());
    for (std::uint8_t b : {0x00, 0xFF, 0x2F, 0x00}) track.push_back(b);  // end of track
    Bytes file = Hex("4D 54 68 64 00 00 00 06 00 00 00 01 00 60 4D 54 72 6B");  // MThd, format 0, 1 track, MTrk
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<std::uint8_t>(track.size() >> shift));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

Bytes BigHexText() {
    std::string text;
    const Bytes m = BigMessage();
    static const char* digits = "0123456789ABCDEF";
    for (std::size_t i = 0; i < m.size(); ++i) {
        text += digits[m[i] >> 4];
        text += digits[m[i] & 15];
        text += (i % 32 == 31) ? "\r\n" : " ";
    }
    return Bytes(text.begin(), text.end());
}

struct TypeCase {
    const char* name;
    int type;
    const char* input;   // input file name
    const char* output;  // its output's name
};

const TypeCase EveryType[] = {
    {"MidiToSysex", ctMidiToSysex, "big.mid", "big.SYX"}, {"SysexToMidi", ctSysexToMidi, "big.syx", "big.MID"},
    {"SysexToText", ctSysexToText, "big.syx", "big.TXT"}, {"TextToSysex", ctTextToSysex, "big.txt", "big.SYX"},
    {"TextToMidi", ctTextToMidi, "big.txt", "big.MID"},
};

std::string TypeName(const ::testing::TestParamInfo<TypeCase>& info) { return info.param.name; }

// A run of one type with the three big inputs in "in/" and the outputs going
// to a folder the test chooses.
class OutputFault : public ::testing::TestWithParam<TypeCase> {
protected:
    void SetUp() override {
        fs::create_directory(dir.path() / "in");
        WriteBytes(dir / "in/big.syx", BigMessage());
        WriteBytes(dir / "in/big.mid", BigMidiFile());
        WriteBytes(dir / "in/big.txt", BigHexText());
        run.emplace(GetParam().type);
        run->host.inputFolder = dir / "in";
    }

    // Runs the batch on the given inputs into folder and returns what the
    // user was shown: the boxes, then the message of an exception that left
    // the run (which the window or the command line would show).
    std::vector<std::string> RunInto(const std::string& folder, std::vector<std::string> inputs) {
        run->host.outputFolder = folder;
        for (std::string& name : inputs) name = dir / ("in/" + name);
        run->host.dialog.choice = inputs;
        try {
            run->job.bOpenFilesClick();
        } catch (const Exception& e) {
            run->host.events.push_back("exception: " + e.Message());
        }
        return run->host.Boxes();
    }

    // The message the user sees when the output of this type cannot be
    // written: the run's error box, or for hex text the string list's own
    // error, which leaves the run.
    std::string WriteFailure(const std::string& path, const std::string& reason) const {
        if (GetParam().type == ctSysexToText) return "exception: Cannot create file \"" + path + "\". " + reason;
        return "error: Failed to Open File to write\n" + path;
    }

    TempDir dir;
    std::optional<FakeRun> run;
};

TEST_P(OutputFault, MissingOutputFolderShowsTheMessageAndCreatesNothing) {
    const std::string folder = dir / "nowhere";
    const std::string path = folder + "/" + GetParam().output;
    EXPECT_EQ(RunInto(folder, {GetParam().input}),
              (std::vector<std::string>{WriteFailure(path, "No such file or directory")}));
    EXPECT_FALSE(fs::exists(folder));
}

TEST_P(OutputFault, ReadOnlyFolderKeepsTheEarlierOutput) {
    const std::string folder = dir / "ro";
    fs::create_directory(folder);
    WriteBytes(folder + "/" + GetParam().output, Hex("01 02 03"));
    // An output that its user may write would be written in place.
    fs::permissions(folder + "/" + GetParam().output, fs::perms::owner_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(folder.c_str(), W_OK) == 0) GTEST_SKIP() << "this user writes into read-only folders (root)";

    const std::string path = folder + "/" + GetParam().output;
    EXPECT_EQ(RunInto(folder, {GetParam().input}), (std::vector<std::string>{WriteFailure(path, "Permission denied")}));
    EXPECT_EQ(ReadBytes(path), Hex("01 02 03"));
    EXPECT_EQ(FolderContents(folder), (std::vector<std::string>{GetParam().output}));
}

TEST_P(OutputFault, ReadOnlyDiskKeepsTheEarlierOutput) {
    SmallDisk disk(dir / "ro-disk", "64k");
    REQUIRE_MOUNTED(disk);
    const std::string path = disk.Folder() + "/" + GetParam().output;
    WriteBytes(path, Hex("01 02 03"));
    ASSERT_TRUE(disk.MakeReadOnly()) << std::strerror(errno);

    const auto shown = RunInto(disk.Folder(), {GetParam().input});
    ASSERT_EQ(shown.size(), 1u);
    // A read-only file system refuses even root; the reason differs by where
    // the write is refused, the message does not.
    EXPECT_EQ(shown[0].substr(0, WriteFailure(path, "").size()), WriteFailure(path, ""));
    EXPECT_EQ(ReadBytes(path), Hex("01 02 03"));
    EXPECT_EQ(FolderContents(disk.Folder()), (std::vector<std::string>{GetParam().output}));
}

TEST_P(OutputFault, DiskFullDuringTheWriteKeepsTheEarlierOutputAndLeavesNoTemporaryFile) {
    SmallDisk disk(dir / "small-disk", "64k");
    REQUIRE_MOUNTED(disk);
    const std::string path = disk.Folder() + "/" + GetParam().output;
    WriteBytes(path, Hex("01 02 03"));

    EXPECT_EQ(RunInto(disk.Folder(), {GetParam().input}),
              (std::vector<std::string>{WriteFailure(path, "No space left on device")}));
    EXPECT_EQ(ReadBytes(path), Hex("01 02 03"));
    EXPECT_EQ(FolderContents(disk.Folder()), (std::vector<std::string>{GetParam().output}));
}

TEST_P(OutputFault, RunGoesOnAfterAFullDiskAndTheSpaceComesBack) {
    if (GetParam().type == ctSysexToText) GTEST_SKIP() << "a failed hex text save ends the run";
    SmallDisk disk(dir / "small-disk", "64k");
    REQUIRE_MOUNTED(disk);
    // A small input of the same form, whose output fits once the failed
    // write has given its space back.
    const std::string input = GetParam().input;
    const std::string small = "small" + input.substr(input.find('.'));
    if (GetParam().type == ctMidiToSysex)
        WriteBytes(dir / ("in/" + small), Hex("4D 54 68 64 00 00 00 06 00 00 00 01 00 60 4D 54 72 6B 00 00 00 07 "
                                              "00 F0 02 7F F7 00 00"));  // header, MTrk of 7: one message F0 7F F7
    else if (GetParam().type == ctSysexToMidi)
        WriteBytes(dir / ("in/" + small), Hex("F0 7F F7"));
    else
        WriteBytes(dir / ("in/" + small), Hex("46 30 20 37 46 20 46 37 0D 0A"));  // "F0 7F F7" CR LF

    const std::string out = std::string(GetParam().output);
    const std::string smallOut = "small" + out.substr(out.find('.'));
    EXPECT_EQ(RunInto(disk.Folder(), {input, small}),
              (std::vector<std::string>{"error: Failed to Open File to write\n" + disk.Folder() + "/" + out}));
    EXPECT_EQ(FolderContents(disk.Folder()), (std::vector<std::string>{smallOut}));
    EXPECT_EQ(run->host.events.back(), "caption: " + run->job.BaseCaption + " - Finished! ");
}

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(Types, OutputFault, ::testing::ValuesIn(EveryType), TypeName);

// A dialog that returns its choice and then removes or replaces the files,
// as another program might between the user's click and the read.
class VanishingDialog : public ScriptedDialog {
public:
    std::vector<std::string> removeAfterChoice;
    bool replaceByFolder = false;
    bool Execute() override {
        const bool chosen = ScriptedDialog::Execute();
        for (const std::string& path : removeAfterChoice) {
            fs::remove(path);
            if (replaceByFolder) fs::create_directory(path);
        }
        return chosen;
    }
};

class VanishingHost : public FakeHost {
public:
    VanishingDialog vanishing;
    TOpenDialog& OpenDialog() override { return vanishing; }
};

class InputFault : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(dir.path() / "in");
        fs::create_directory(dir.path() / "out");
        host.inputFolder = dir / "in";
        host.outputFolder = dir / "out";
        job.BaseCaption = "Sysex to Midi (SMF)";
        for (const char* name : {"a.syx", "b.syx", "c.syx"}) WriteBytes(In(name), Hex("F0 7E 7F 09 01 F7"));  // GM on
        WriteBytes(Out("b.MID"), Hex("01 02 03"));  // an earlier output of b
    }
    std::string In(const std::string& name) const { return dir / ("in/" + name); }
    std::string Out(const std::string& name) const { return dir / ("out/" + name); }

    TempDir dir;
    VanishingHost host;
    ConversionJob job{host};
};

TEST_F(InputFault, FileRemovedAfterTheDialogEndsTheRunThere) {
    host.vanishing.choice = {In("a.syx"), In("b.syx"), In("c.syx")};
    host.vanishing.removeAfterChoice = {In("b.syx")};
    job.bOpenFilesClick();
    EXPECT_EQ(host.Boxes(), (std::vector<std::string>{"message: Can't open file to read : " + In("b.syx") + "\nNo such file or directory"}));
    EXPECT_EQ(FolderContents(dir / "out"), (std::vector<std::string>{"a.MID", "b.MID"}));
    EXPECT_EQ(ReadBytes(Out("b.MID")), Hex("01 02 03"));
}

TEST_F(InputFault, FileReplacedByAFolderAfterTheDialogEndsTheRunThere) {
    host.vanishing.choice = {In("a.syx"), In("b.syx"), In("c.syx")};
    host.vanishing.removeAfterChoice = {In("b.syx")};
    host.vanishing.replaceByFolder = true;
    job.bOpenFilesClick();
    EXPECT_EQ(host.Boxes(), (std::vector<std::string>{"message: Can't open file to read : " + In("b.syx") + "\nIs a directory"}));
    EXPECT_EQ(ReadBytes(Out("b.MID")), Hex("01 02 03"));
    EXPECT_FALSE(fs::exists(Out("c.MID")));
}

TEST_F(InputFault, FileWithoutReadPermissionEndsTheRunThere) {
    fs::permissions(In("b.syx"), fs::perms::owner_write);
    if (::access(In("b.syx").c_str(), R_OK) == 0) GTEST_SKIP() << "this user reads any file (root)";
    host.vanishing.choice = {In("a.syx"), In("b.syx"), In("c.syx")};
    job.bOpenFilesClick();
    EXPECT_EQ(host.Boxes(), (std::vector<std::string>{"message: Can't open file to read : " + In("b.syx") + "\nPermission denied"}));
    EXPECT_EQ(ReadBytes(Out("b.MID")), Hex("01 02 03"));
    EXPECT_FALSE(fs::exists(Out("c.MID")));
}

TEST_F(InputFault, DanglingLinkCannotBeReadEvenByRoot) {
    fs::remove(In("b.syx"));
    fs::create_symlink(dir / "gone.syx", In("b.syx"));
    host.vanishing.choice = {In("a.syx"), In("b.syx")};
    job.bOpenFilesClick();
    EXPECT_EQ(host.Boxes(), (std::vector<std::string>{"message: Can't open file to read : " + In("b.syx") + "\nNo such file or directory"}));
    EXPECT_EQ(ReadBytes(Out("b.MID")), Hex("01 02 03"));
}

TEST_F(InputFault, NamedPipeIsRefusedWithoutWaitingForAWriter) {
    // Nothing writes to the pipe: opening it plainly would wait for ever.
    fs::remove(In("b.syx"));
    ASSERT_EQ(::mkfifo(In("b.syx").c_str(), 0644), 0) << std::strerror(errno);
    host.vanishing.choice = {In("a.syx"), In("b.syx"), In("c.syx")};
    job.bOpenFilesClick();
    EXPECT_EQ(host.Boxes(), (std::vector<std::string>{"message: Can't open file to read : " + In("b.syx") + "\nIs a pipe, not a file"}));
    EXPECT_EQ(ReadBytes(Out("b.MID")), Hex("01 02 03"));
    EXPECT_FALSE(fs::exists(Out("c.MID")));
}

// The settings file on disks that refuse the write: the message names the
// file, and the file keeps every byte it had.
class SettingsFault : public ::testing::Test {
protected:
    static constexpr const char* Earlier = "[Directory]\r\nSave=/keep\r\nOpen=/in\r\nConversionType=2\r\n";

    void ExpectRefusedAndKept(const std::string& path, const std::vector<std::string>& folderAfter) {
        TIniFile ini(path);
        try {
            ini.WriteString("Directory", "Save", std::string(4000, 'x'));
            FAIL() << "the write went through";
        } catch (const EIniFileException& e) {
            EXPECT_EQ(e.Message(), "Unable to write to " + path);
        }
        EXPECT_EQ(ReadText(path), Earlier);
        EXPECT_EQ(FolderContents(fs::path(path).parent_path().string()), folderAfter);
    }

    TempDir dir;
};

TEST_F(SettingsFault, FullDiskKeepsTheEarlierSettings) {
    SmallDisk disk(dir / "disk", "16k");
    REQUIRE_MOUNTED(disk);
    const std::string path = disk.Folder() + "/Quorvel.ini";
    WriteBytes(path, Bytes(Earlier, Earlier + std::strlen(Earlier)));
    // Fill what is left, so that the next write runs out of room.
    {
        std::FILE* filler = std::fopen((disk.Folder() + "/filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const Bytes block(512, 0);
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    ExpectRefusedAndKept(path, {"Quorvel.ini", "filler"});
}

TEST_F(SettingsFault, ReadOnlyDiskKeepsTheEarlierSettings) {
    SmallDisk disk(dir / "disk", "16k");
    REQUIRE_MOUNTED(disk);
    const std::string path = disk.Folder() + "/Quorvel.ini";
    WriteBytes(path, Bytes(Earlier, Earlier + std::strlen(Earlier)));
    ASSERT_TRUE(disk.MakeReadOnly()) << std::strerror(errno);
    ExpectRefusedAndKept(path, {"Quorvel.ini"});
}

TEST_F(SettingsFault, ReadOnlyFolderKeepsTheEarlierSettings) {
    const std::string folder = dir / "ro";
    fs::create_directory(folder);
    const std::string path = folder + "/Quorvel.ini";
    WriteBytes(path, Bytes(Earlier, Earlier + std::strlen(Earlier)));
    // A settings file that its user may write would be written in place.
    fs::permissions(path, fs::perms::owner_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(folder.c_str(), W_OK) == 0) GTEST_SKIP() << "this user writes into read-only folders (root)";
    ExpectRefusedAndKept(path, {"Quorvel.ini"});
}

}  // namespace
}  // namespace quorvel::test
