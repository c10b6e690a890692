// SPDX-License-Identifier: MIT
// Files dropped on the main window: real drop events with file addresses,
// under the offscreen platform. A drop must do what the same files chosen
// in the open-file dialog do, the dialog aside.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>

#include <filesystem>

#include "app/qt_text.h"
#include "tests/app/window_fixture.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

QUrl FileUrl(const std::string& path) { return QUrl::fromLocalFile(PathToQt(path)); }

// Drags urls onto the window and drops them there, as a file manager does,
// then waits until the batch is over. True when the window took the drop.
bool Drop(TfMain& w, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    // Qt hands a drop only to the widget that took the drag when it entered.
    QDragEnterEvent enter(QPoint(300, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    if (!enter.isAccepted()) return false;
    QCoreApplication::postEvent(&w, new QDropEvent(QPointF(300, 150), Qt::CopyAction, &data, Qt::LeftButton,
                                                   Qt::NoModifier));
    QCoreApplication::sendPostedEvents(&w, QEvent::Drop);
    // A drop that was taken has its batch waiting to start.
    const bool taken = w.BatchRunning();
    QElapsedTimer clock;
    clock.start();
    while (w.BatchRunning() && clock.elapsed() < 5000) QCoreApplication::processEvents();
    return taken;
}

// Ten dumps, a General MIDI System On each (F0 7E 7F 09 01 F7), under in/.
class FileDrop : public testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"in", "out", "out2"}) fs::create_directory(t.dir.path() / folder);
        for (int i = 0; i < 10; ++i) {
            const std::string name = "patch" + std::to_string(i) + ".syx";
            WriteBytes(t.dir / ("in/" + name), Hex("F0 7E 7F 09 01 F7"));
            paths.push_back(t.dir / ("in/" + name));
        }
        TfMain& w = t.Open();
        w.eInDir->SetText(t.dir / "in");
        w.eOutDir->SetText(t.dir / "out");
        w.rgConversionType->SetItemIndex(ctSysexToMidi);
    }

    QList<QUrl> Urls(const std::vector<std::string>& list) const {
        QList<QUrl> urls;
        for (const std::string& p : list) urls << FileUrl(p);
        return urls;
    }

    // Captions and boxes of a run from the button on the same files.
    std::vector<std::string> ButtonRun(const std::vector<std::string>& files) {
        TfMain& w = *t.window;
        CaptionLog log(&w);
        t.choice = files;
        t.events.clear();
        w.bOpenFiles->click();
        std::vector<std::string> seen = log.captions;
        seen.insert(seen.end(), t.events.begin(), t.events.end());
        return seen;
    }

    std::vector<std::string> DropRun(const std::vector<std::string>& files) {
        TfMain& w = *t.window;
        CaptionLog log(&w);
        t.events.clear();
        EXPECT_TRUE(Drop(w, Urls(files)));
        std::vector<std::string> seen = log.captions;
        seen.insert(seen.end(), t.events.begin(), t.events.end());
        return seen;
    }

    WindowTest t;
    std::vector<std::string> paths;
};

TEST_F(FileDrop, TenDumpsGiveTenMidiFilesAsFromTheDialog) {
    const std::vector<std::string> dropped = DropRun(paths);
    EXPECT_TRUE(t.dialogFilter.empty()) << "the dialog ran";
    ASSERT_EQ(dropped.size(), 30u);  // Reading, Writing, Finished for each file, no box
    EXPECT_EQ(dropped[0], "Sysex to Midi (SMF) - Reading patch0.syx");
    EXPECT_EQ(dropped[29], "Sysex to Midi (SMF) - Finished! ");
    EXPECT_TRUE(t.window->Timer->Enabled());

    t.window->eOutDir->SetText(t.dir / "out2");
    EXPECT_EQ(ButtonRun(paths), dropped);
    for (int i = 0; i < 10; ++i) {
        const std::string name = "patch" + std::to_string(i) + ".MID";
        ASSERT_TRUE(fs::exists(t.dir / ("out/" + name))) << name;
        EXPECT_EQ(ReadBytes(t.dir / ("out/" + name)), ReadBytes(t.dir / ("out2/" + name)));
    }
}

TEST_F(FileDrop, FilesAreConvertedInTheOrderDropped) {
    const std::vector<std::string> seen = DropRun({paths[2], paths[0]});
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0], "Sysex to Midi (SMF) - Reading patch2.syx");
    EXPECT_EQ(seen[3], "Sysex to Midi (SMF) - Reading patch0.syx");
}

TEST_F(FileDrop, AFileThatCannotBeOpenedEndsTheRunAsFromTheDialog) {
    const std::vector<std::string> files = {paths[0], t.dir / "in/gone.syx", paths[1]};
    const std::vector<std::string> dropped = DropRun(files);
    EXPECT_EQ(dropped.back(), "message: Can't open file to read : " + (t.dir / "in/gone.syx") + "\nNo such file or directory");
    EXPECT_FALSE(fs::exists(t.dir / "out/patch1.MID"));
    t.window->eOutDir->SetText(t.dir / "out2");
    EXPECT_EQ(ButtonRun(files), dropped);
}

TEST_F(FileDrop, FoldersConvertInTheirPlaceAndOtherAddressesAreSkippedByName) {
    // Captions and messages in one sequence, as the user meets them.
    std::unique_ptr<CaptionLog> log;
    t.services.plainMessage = [&](QWidget*, const std::string& text) { log->captions.push_back("message: " + text); };
    t.services.confirm = [&](QWidget*, const std::string& text) {
        log->captions.push_back("confirm: " + text);
        return true;
    };
    t.window.reset();
    TfMain& w = t.Open();  // the folders and the type as SetUp stored them
    log = std::make_unique<CaptionLog>(&w);
    fs::create_directory(t.dir.path() / "one");
    WriteBytes(t.dir / "one/only.SYX", Hex("F0 7E 7F 09 01 F7"));
    WriteBytes(t.dir / "one/readme.txt", Hex("41"));
    const QList<QUrl> urls = {FileUrl(paths[0]), FileUrl(t.dir / "one"), QUrl("https://example.com/bank.syx"),
                              FileUrl(paths[1])};
    EXPECT_TRUE(Drop(w, urls));
    const std::string base = "Sysex to Midi (SMF)";
    EXPECT_EQ(log->captions,
              (std::vector<std::string>{
                  "confirm: Convert 1 file from the dropped folder into the same folders under " + (t.dir / "out") +
                      "?",
                  base + " - Reading patch0.syx", base + " - Writing patch0.syx", base + " - Finished! ",
                  base + " - Reading only.SYX", base + " - Writing only.SYX", base + " - Finished! ",
                  "message: Not a local file, not converted : https://example.com/bank.syx",
                  base + " - Reading patch1.syx", base + " - Writing patch1.syx", base + " - Finished! "}));
    EXPECT_TRUE(fs::exists(t.dir / "out/only.MID"));
    EXPECT_TRUE(fs::exists(t.dir / "out/patch1.MID"));
}

TEST_F(FileDrop, ANestedFolderConvertsIntoTheMirroredTreeOnceConfirmed) {
    for (const char* folder : {"lib/a/b", "lib/c"}) fs::create_directories(t.dir.path() / folder);
    for (const char* name : {"lib/top.syx", "lib/a/b/deep.Syx", "lib/c/side.syx", "lib/c/side.mid"})
        WriteBytes(t.dir / name, Hex("F0 7E 7F 09 01 F7"));
    t.confirmAnswer = false;
    t.events.clear();
    EXPECT_TRUE(Drop(*t.window, {FileUrl(t.dir / "lib")}));
    EXPECT_EQ(t.events, std::vector<std::string>{"confirm: Convert 3 files from the dropped folder into the same "
                                                 "folders under " + (t.dir / "out") + "?"});
    EXPECT_TRUE(fs::is_empty(t.dir.path() / "out"));

    t.confirmAnswer = true;
    t.events.clear();
    EXPECT_TRUE(Drop(*t.window, {FileUrl(t.dir / "lib")}));
    EXPECT_EQ(t.events.size(), 1u) << testing::PrintToString(t.events);
    for (const char* name : {"out/top.MID", "out/a/b/deep.MID", "out/c/side.MID"}) {
        ASSERT_TRUE(fs::exists(t.dir / name)) << name;
        EXPECT_EQ(ReadBytes(t.dir / name), ReadBytes(t.dir / "out/top.MID"));
    }
    EXPECT_FALSE(fs::exists(t.dir / "out/c/side.SYX"));
    // The window's output folder is the user's again after the run.
    EXPECT_EQ(t.window->OutputFolderText(), t.dir / "out");
}

TEST_F(FileDrop, AFolderWithNothingToConvertIsNamed) {
    fs::create_directory(t.dir.path() / "empty");
    WriteBytes(t.dir / "empty/notes.txt", Hex("41"));
    t.events.clear();
    EXPECT_TRUE(Drop(*t.window, {FileUrl(t.dir / "empty")}));
    EXPECT_EQ(t.events, std::vector<std::string>{"message: No file to convert in the folder : " + (t.dir / "empty")});
}

TEST_F(FileDrop, ANameThatIsNotUtf8KeepsItsBytes) {
    const std::string name = "m\xFC" "ller";  // "müller" in Latin-1: byte FC alone
    WriteBytes(t.dir / ("in/" + name + ".syx"), Hex("F0 7E 7F 09 01 F7"));
    // A file manager sends such a name percent-escaped byte by byte.
    const QUrl url = QUrl::fromEncoded(QUrl::fromLocalFile(PathToQt(t.dir / "in")).toEncoded() + "/m%FCller.syx");
    t.events.clear();
    EXPECT_TRUE(Drop(*t.window, {url}));
    EXPECT_EQ(t.events, std::vector<std::string>{});
    const Bytes out = ReadBytes(t.dir / ("out/" + name + ".MID"));
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "MThd");
}

TEST_F(FileDrop, WithNoTypeSelectedADropDoesWhatTheButtonDoes) {
    t.window.reset();
    TfMain& w = t.Open("[Directory]\r\nConversionType=-1\r\n");
    w.eOutDir->SetText(t.dir / "out");
    const std::vector<std::string> dropped = DropRun({paths[0], paths[1]});
    EXPECT_EQ(std::count_if(dropped.begin(), dropped.end(),
                            [](const std::string& e) { return e.rfind("error: Failed to Open File to write", 0) == 0; }),
              2);
    EXPECT_EQ(ButtonRun({paths[0], paths[1]}), dropped);
}

TEST_F(FileDrop, NothingIsTakenWhileABatchRuns) {
    // A message box of the run runs its own message loop: a drop can arrive
    // there. The box here offers the window one and records the answer.
    int boxes = 0;
    bool enterTaken = true;
    bool dropTaken = true;
    TfMain* window = nullptr;
    t.services.errorBox = [&](QWidget*, const std::string&, const std::string&) {
        ++boxes;
        QMimeData data;
        data.setUrls({FileUrl(paths[5])});
        QDragEnterEvent enter(QPoint(300, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        enterTaken = enter.isAccepted();
        QDropEvent drop(QPointF(300, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        dropTaken = drop.isAccepted();
        QCoreApplication::processEvents();
    };
    t.window.reset();
    window = &t.Open();
    window->eOutDir->SetText(t.dir / "no-such-folder");  // every file gets an error box
    window->rgConversionType->SetItemIndex(ctSysexToMidi);

    EXPECT_TRUE(Drop(*window, Urls({paths[0]})));
    EXPECT_EQ(boxes, 1);  // the refused drop started no second batch
    EXPECT_FALSE(enterTaken);
    EXPECT_FALSE(dropTaken);
    EXPECT_FALSE(fs::exists(t.dir / "out/patch5.MID"));

    // Once the run is over the window takes drops again.
    window->eOutDir->SetText(t.dir / "out");
    EXPECT_TRUE(Drop(*window, Urls({paths[5]})));
    EXPECT_TRUE(fs::exists(t.dir / "out/patch5.MID"));
}

TEST_F(FileDrop, TheFolderBoxesLeaveDropsToTheWindow) {
    EXPECT_TRUE(t.window->acceptDrops());
    EXPECT_FALSE(t.window->eInDir->acceptDrops());
    EXPECT_FALSE(t.window->eOutDir->acceptDrops());
}

}  // namespace
}  // namespace quorvel::test
