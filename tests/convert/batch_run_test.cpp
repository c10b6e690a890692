// SPDX-License-Identifier: MIT
// The batch run through a scripted host: dialog settings, captions, output
// names and the failure table.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fake_host.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

const Bytes KorgParameter = Hex("F0 42 10 23 33 00 F7");  // F0 42 ... F7: a 7-byte Korg message

std::vector<std::string> FolderContents(const TempDir& dir, const std::string& sub) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path() / sub)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class BatchRun : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(dir.path() / "in");
        fs::create_directory(dir.path() / "out");
    }
    FakeRun& Prepare(int type) {
        run = std::make_unique<FakeRun>(type);
        run->host.inputFolder = dir / "in";
        run->host.outputFolder = dir / "out";
        return *run;
    }
    std::string In(const std::string& name) { return dir / ("in/" + name); }
    std::string Out(const std::string& name) { return dir / ("out/" + name); }

    TempDir dir;
    std::unique_ptr<FakeRun> run;
};

TEST_F(BatchRun, CancelledDialogShowsTheMessageAndReadsNothing) {
    FakeRun& r = Prepare(ctSysexToMidi);
    r.job.bOpenFilesClick();
    EXPECT_EQ(r.host.events, (std::vector<std::string>{"message: Error opening file to read"}));
    EXPECT_TRUE(FolderContents(dir, "out").empty());
    EXPECT_FALSE(r.host.timerEnabled);
}

struct DialogCase {
    int type;
    const char* filter;
    const char* defaultExt;
    const char* fileName;
};

class BatchRunDialog : public BatchRun, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(BatchRunDialog, IsSetUpForTheTypeWithExactlyTheTwoOptions) {
    const DialogCase c = GetParam();
    FakeRun& r = Prepare(c.type);
    r.host.dialog.Filter = "keep|*.K";
    r.host.dialog.DefaultExt = "K";
    r.host.dialog.FileName = "*.K";
    r.job.bOpenFilesClick();
    EXPECT_EQ(r.host.dialog.InitialDir, dir / "in");
    EXPECT_EQ(r.host.dialog.Filter, c.filter);
    EXPECT_EQ(r.host.dialog.DefaultExt, c.defaultExt);
    EXPECT_EQ(r.host.dialog.FileName, c.fileName);
    EXPECT_EQ(r.host.dialog.Options,
              (TOpenOptions{TOpenOption::ofAllowMultiSelect, TOpenOption::ofFileMustExist}));
}

void PrintTo(const DialogCase& c, std::ostream* os) { *os << "type " << c.type; }
INSTANTIATE_TEST_SUITE_P(
    Types, BatchRunDialog,
    ::testing::Values(DialogCase{ctMidiToSysex, "Midi files (*.mid)|*.MID", "Mid", "*.Mid"},
                      DialogCase{ctSysexToMidi, "System Exclusive files (*.syx)|*.SYX", "Syx", "*.Syx"},
                      DialogCase{ctSysexToText, "System Exclusive files (*.syx)|*.SYX", "Syx", "*.Syx"},
                      DialogCase{ctTextToSysex, "Text files (*.txt)|*.TXT", "Txt", "*.Txt"},
                      DialogCase{ctTextToMidi, "Text files (*.txt)|*.TXT", "Txt", "*.Txt"},
                      // With no type selected the earlier settings stay.
                      DialogCase{-1, "keep|*.K", "K", "*.K"}),
    [](const auto& info) { return "Type" + std::to_string(info.index); });

TEST_F(BatchRun, NoTypeKeepsDialogSettingsAndFailsToWriteEveryFile) {
    FakeRun& r = Prepare(-1);
    r.host.dialog.Filter = "keep|*.K";
    r.host.dialog.DefaultExt = "K";
    r.host.dialog.FileName = "*.K";
    WriteBytes(In("a.syx"), KorgParameter);
    WriteBytes(In("b.syx"), KorgParameter);
    r.host.dialog.choice = {In("a.syx"), In("b.syx")};
    r.job.bOpenFilesClick();
    const std::string box = "error: Failed to Open File to write\n" + Out("");
    EXPECT_EQ(r.host.Boxes(), (std::vector<std::string>{box, box}));
    EXPECT_TRUE(FolderContents(dir, "out").empty());
}

TEST_F(BatchRun, FiveFilesGiveFiveOutputsNamedByTheFirstDotWithCaptionsInOrder) {
    FakeRun& r = Prepare(ctSysexToMidi);
    const std::vector<std::string> names{"patch.syx", "bank.old.syx", "dump", "e.SYX", ".hidden"};
    for (const auto& n : names) {
        WriteBytes(In(n), KorgParameter);
        r.host.dialog.choice.push_back(In(n));
    }
    r.job.bOpenFilesClick();
    EXPECT_EQ(FolderContents(dir, "out"),
              (std::vector<std::string>{".MID", "MID", "bank.MID", "e.MID", "patch.MID"}));
    EXPECT_TRUE(r.host.Boxes().empty());
    EXPECT_TRUE(r.host.timerEnabled);
    ASSERT_GE(r.host.events.size(), 3u);
    EXPECT_EQ(r.host.events[0], "caption: Sysex to Midi (SMF) - Reading patch.syx");
    EXPECT_EQ(r.host.events[1], "caption: Sysex to Midi (SMF) - Writing patch.syx");
    EXPECT_EQ(r.host.events[2], "caption: Sysex to Midi (SMF) - Finished! ");
    EXPECT_EQ(r.host.events.size(), 15u);
    EXPECT_EQ(ReadBytes(Out("patch.MID")).size(), 93u);
}

TEST_F(BatchRun, UnreadableThirdFileEndsTheRunKeepingEarlierOutputs) {
    FakeRun& r = Prepare(ctSysexToMidi);
    for (const char* n : {"1.syx", "2.syx", "4.syx", "5.syx"}) WriteBytes(In(n), KorgParameter);
    r.host.dialog.choice = {In("1.syx"), In("2.syx"), In("3.syx"), In("4.syx"), In("5.syx")};
    r.job.bOpenFilesClick();
    EXPECT_EQ(FolderContents(dir, "out"), (std::vector<std::string>{"1.MID", "2.MID"}));
    EXPECT_EQ(r.host.Boxes(), (std::vector<std::string>{"message: Can't open file to read : " + In("3.syx") + "\nNo such file or directory"}));
    // The caption stays at the file that could not be read.
    EXPECT_EQ(r.host.events.end()[-2], "caption: Sysex to Midi (SMF) - Reading 3.syx");
}

TEST_F(BatchRun, FolderGivenAsInputCannotBeOpened) {
    FakeRun& r = Prepare(ctSysexToMidi);
    fs::create_directory(In("folder.syx"));
    r.host.dialog.choice = {In("folder.syx")};
    r.job.bOpenFilesClick();
    EXPECT_EQ(r.host.Boxes(), (std::vector<std::string>{"message: Can't open file to read : " + In("folder.syx") + "\nIs a directory"}));
}

TEST_F(BatchRun, MissingOutputFolderFailsEachFileAndTheRunGoesThrough) {
    FakeRun& r = Prepare(ctSysexToMidi);
    r.host.outputFolder = dir / "nowhere";
    WriteBytes(In("a.syx"), KorgParameter);
    WriteBytes(In("b.syx"), KorgParameter);
    r.host.dialog.choice = {In("a.syx"), In("b.syx")};
    r.job.bOpenFilesClick();
    EXPECT_EQ(r.host.Boxes(), (std::vector<std::string>{"error: Failed to Open File to write\n" + (dir / "nowhere/a.MID"),
                                                        "error: Failed to Open File to write\n" + (dir / "nowhere/b.MID")}));
    EXPECT_EQ(r.host.events.back(), "caption: Sysex to Midi (SMF) - Finished! ");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(BatchRun, OutputFolderEndingInSeparatorGivesTwoSeparatorsThatStillWork) {
    FakeRun& r = Prepare(ctSysexToMidi);
    r.host.outputFolder = (dir / "out") + "/";
    WriteBytes(In("x.syx"), KorgParameter);
    r.host.dialog.choice = {In("x.syx")};
    r.job.bOpenFilesClick();
    EXPECT_TRUE(r.host.Boxes().empty());
    EXPECT_EQ(ReadBytes(Out("x.MID")).size(), 93u);
}

TEST_F(BatchRun, EmptyInputGivesTheFrameAlone) {
    FakeRun& r = Prepare(ctSysexToMidi);
    WriteBytes(In("empty.syx"), {});
    r.host.dialog.choice = {In("empty.syx")};
    r.job.bOpenFilesClick();
    EXPECT_EQ(r.job.FileSize, 0);
    EXPECT_EQ(r.job.InLen, 0);
    EXPECT_EQ(ReadBytes(Out("empty.MID")).size(), 84u);
}

// Whatever path a type reads its input by, the work state tells the whole
// input's size and what was read; only a type read whole keeps it in InBuf.
TEST(WorkState, EveryTypeLeavesTheInputsSizeAndKeepsOnlyAWholeInput) {
    const std::string text = "F0 41 10 42 12 40 00 7F 00 41 F7\r\n";  // GS reset, as hex text
    for (const auto& row : ConversionTypes()) {
        FakeRun r(row.type);
        ConvertBytes(r.job, row.type, text);
        const auto size = static_cast<std::int64_t>(text.size());
        EXPECT_EQ(r.job.FileSize, size) << row.cliName;
        EXPECT_EQ(r.job.InLen, size) << row.cliName;
        EXPECT_EQ(r.job.InBuf.size(), row.readWhole ? size + 1 : 0) << row.cliName;
    }
}

TEST_F(BatchRun, EarlierOutputSurvivesWhenTheTargetCannotBeReplaced) {
    FakeRun& r = Prepare(ctSysexToMidi);
    WriteBytes(In("x.syx"), KorgParameter);
    // The target name is taken by a folder holding an earlier file.
    fs::create_directory(Out("x.MID"));
    WriteBytes(Out("x.MID/keep"), Hex("01"));
    r.host.dialog.choice = {In("x.syx")};
    r.job.bOpenFilesClick();
    EXPECT_EQ(r.host.Boxes(), (std::vector<std::string>{"error: Failed to Open File to write\n" + Out("x.MID")}));
    EXPECT_EQ(ReadBytes(Out("x.MID/keep")), Hex("01"));
    EXPECT_EQ(FolderContents(dir, "out"), (std::vector<std::string>{"x.MID"}));
}

TEST_F(BatchRun, MidiHeaderTestIsExactAndNeedsFourteenBytes) {
    FakeRun& r = Prepare(ctMidiToSysex);
    Bytes header = Hex("4D 54 68 64 00 00 00 06 00 00 00 01 00");  // "MThd" and 9 more: 13 bytes
    WriteBytes(In("short.mid"), header);
    header.push_back(0x60);
    WriteBytes(In("ok.mid"), header);
    Bytes lower = header;
    lower[1] = 't';  // "Mthd"
    WriteBytes(In("case.mid"), lower);
    r.host.dialog.choice = {In("short.mid"), In("ok.mid"), In("case.mid")};
    r.job.bOpenFilesClick();
    EXPECT_EQ(r.host.Boxes(), (std::vector<std::string>{"error: File short.mid is NOT a Standard Midi File.",
                                                        "error: File case.mid is NOT a Standard Midi File."}));
    EXPECT_EQ(r.job.ErrorText, "File case.mid is NOT a Standard Midi File.");
    // A refused file gets no output; the accepted one does.
    EXPECT_EQ(FolderContents(dir, "out"), (std::vector<std::string>{"ok.SYX"}));
}

TEST_F(BatchRun, FileNameIsTheTextAfterTheLastSeparator) {
    FakeRun& r = Prepare(ctSysexToMidi);
    fs::create_directories(dir.path() / "in/deep/er");
    WriteBytes(In("deep/er/name.syx"), KorgParameter);
    r.host.dialog.choice = {In("deep/er/name.syx")};
    r.job.bOpenFilesClick();
    EXPECT_EQ(r.job.FileName, "name.syx");
    EXPECT_TRUE(fs::exists(Out("name.MID")));
}

}  // namespace
}  // namespace quorvel::test
