// Hex text through the batch run: the saved text file, the loaded one, and a
// malformed pair ending the run.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/exceptions.h"
#include "tests/support/fake_host.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

class HexTextBatch : public ::testing::Test {
protected:
    FakeRun& Prepare(int type, std::vector<std::string> names) {
        run = std::make_unique<FakeRun>(type);
        run->host.inputFolder = dir.path().string();
        run->host.outputFolder = dir / "out";
        for (const std::string& name : names) run->host.dialog.choice.push_back(dir / name);
        return *run;
    }
    bool Read(const std::string& name) const {
        const std::string caption = "caption: " + run->job.BaseCaption + " - Reading " + name;
        return std::find(run->host.events.begin(), run->host.events.end(), caption) != run->host.events.end();
    }

    TempDir dir;
    std::unique_ptr<FakeRun> run;
};

TEST_F(HexTextBatch, SysexToTextEndsEveryLineWithCrLf) {
    fs::create_directory(dir.path() / "out");
    WriteBytes(dir / "k.syx", Hex("F0 42 10 23 33 00 F7"));  // Korg parameter change
    WriteBytes(dir / "e.syx", {});
    FakeRun& r = Prepare(ctSysexToText, {"k.syx", "e.syx"});
    r.job.bOpenFilesClick();
    EXPECT_TRUE(r.host.Boxes().empty());
    EXPECT_EQ(ReadText(dir / "out/k.TXT"), "F0 42 10 23 33 00 F7 \r\n\r\n");
    EXPECT_EQ(ReadText(dir / "out/e.TXT"), "\r\n");
}

TEST_F(HexTextBatch, TextToSysexReadsLinesEndedByCrLfLfOrCr) {
    fs::create_directory(dir.path() / "out");
    WriteBytes(dir / "t.txt", {'F', '0', '\r', '\n', '4', '1', '\n', '1', '0', '\r', 'F', '7'});
    WriteBytes(dir / "e.txt", {});
    FakeRun& r = Prepare(ctTextToSysex, {"t.txt", "e.txt"});
    r.job.bOpenFilesClick();
    EXPECT_TRUE(r.host.Boxes().empty());
    EXPECT_EQ(ReadBytes(dir / "out/t.SYX"), Hex("F0 41 10 F7"));
    EXPECT_TRUE(fs::exists(dir / "out/e.SYX"));
    EXPECT_EQ(fs::file_size(dir / "out/e.SYX"), 0u);
}

TEST_F(HexTextBatch, MalformedPairEndsTheRunAfterTheFilesBefore) {
    fs::create_directory(dir.path() / "out");
    WriteBytes(dir / "a.txt", Bytes{'F', '0', ' ', 'F', '7'});
    WriteBytes(dir / "b.txt", Bytes{'F', '0', ' ', 'z', 'z', ' ', 'F', '7'});
    WriteBytes(dir / "c.txt", Bytes{'F', '0', ' ', 'F', '7'});
    FakeRun& r = Prepare(ctTextToSysex, {"a.txt", "b.txt", "c.txt"});
    try {
        r.job.bOpenFilesClick();
        FAIL() << "the run ended normally";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'0xZZ' is not a valid integer value");
    }
    EXPECT_EQ(ReadBytes(dir / "out/a.SYX"), Hex("F0 F7"));
    EXPECT_FALSE(fs::exists(dir / "out/b.SYX"));
    EXPECT_FALSE(fs::exists(dir / "out/c.SYX"));
    EXPECT_TRUE(Read("b.txt"));
    EXPECT_FALSE(Read("c.txt"));
    // The caption keeps its last text: b.txt was being read.
    EXPECT_EQ(r.host.events.back(), "caption: " + r.job.BaseCaption + " - Reading b.txt");
    // The next run starts afresh.
    r.host.dialog.choice = {dir / "c.txt"};
    r.job.bOpenFilesClick();
    EXPECT_EQ(ReadBytes(dir / "out/c.SYX"), Hex("F0 F7"));
}

TEST_F(HexTextBatch, FailedTextSaveRaisesAndLeavesNoFile) {
    WriteBytes(dir / "k.syx", Hex("F0 F7"));
    FakeRun& r = Prepare(ctSysexToText, {"k.syx", "k.syx"});  // the output folder is missing
    EXPECT_THROW(r.job.bOpenFilesClick(), EFCreateError);
    EXPECT_FALSE(fs::exists(dir / "out"));
    const auto writes = std::count_if(r.host.events.begin(), r.host.events.end(),
                                      [](const std::string& e) { return e.find(" - Writing ") != std::string::npos; });
    EXPECT_EQ(writes, 1);  // the run ended at the first file
}

}  // namespace
}  // namespace quorvel::test
