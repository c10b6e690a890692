// SPDX-License-Identifier: MIT
// The check window: its table shows what `quorvel-convert --check` reports,
// its export is the document `--check --json` prints, and the checking runs
// off the GUI thread.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>

#include <filesystem>

#include "app/check_window.h"
#include "app/qt_text.h"
#include "tests/app/window_fixture.h"
#include "tests/support/run_command.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// Waits, serving events, until every file given is in the table.
bool WaitForChecks(const CheckWindow& window) {
    QElapsedTimer clock;
    clock.start();
    while (window.Busy() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !window.Busy();
}

std::string Cell(const CheckWindow& window, int row, CheckColumn column) {
    const QTableWidgetItem* item = window.Table()->item(row, static_cast<int>(column));
    return item ? FromQt(item->text()) : std::string("(no item)");
}

struct RowCase {
    const char* name;
    const char* file;
    const char* bytes;  // hex pairs
    const char* form;
    const char* messages;
    const char* makers;
    const char* checksums;
    const char* problems;
};

// Named in the tests' list by its name, not its bytes.
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

class CheckWindowRows : public testing::TestWithParam<RowCase> {
protected:
    void SetUp() override { EnsureApplication(); }
    TempDir dir;
};

TEST_P(CheckWindowRows, ShowTheReportOfTheFile) {
    const RowCase& c = GetParam();
    WriteBytes(dir / c.file, Hex(c.bytes));
    CheckWindow window;
    window.CheckFiles({dir / c.file});
    ASSERT_TRUE(WaitForChecks(window));
    ASSERT_EQ(window.Table()->rowCount(), 1);
    EXPECT_EQ(Cell(window, 0, CheckColumn::File), c.file);
    EXPECT_EQ(Cell(window, 0, CheckColumn::Form), c.form);
    EXPECT_EQ(Cell(window, 0, CheckColumn::Messages), c.messages);
    EXPECT_EQ(Cell(window, 0, CheckColumn::Makers), c.makers);
    EXPECT_EQ(Cell(window, 0, CheckColumn::Checksums), c.checksums);
    EXPECT_EQ(Cell(window, 0, CheckColumn::Problems), c.problems);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CheckWindowRows,
    testing::Values(
        RowCase{"GoodGsReset", "gs.syx", "F0 41 10 42 12 40 00 7F 00 41 F7", "sysex dump",
                "1 (11 bytes, smallest 11, largest 11)", "Roland: 1", "1 checked, 0 bad, 0 not checkable", "none"},
        RowCase{"WrongChecksum", "bad.syx", "F0 41 10 42 12 40 00 7F 00 42 F7", "sysex dump",
                "1 (11 bytes, smallest 11, largest 11)", "Roland: 1", "1 checked, 1 bad, 0 not checkable",
                "offset 9: checksum 42, expected 41 (Roland DT1) in the message at offset 0"},
        RowCase{"DamagedAtAnOffset", "cut.syx", "F0 43 10 F7 F0 7E 7F 09", "sysex dump",
                "2 (8 bytes, smallest 4, largest 4)", "Yamaha: 1\nuniversal non-real-time: 1", "0 checked, 0 bad, 2 not checkable",
                "offset 4: message without F7, runs to the end of the data"},
        RowCase{"UnknownMaker", "unknown.syx", "F0 00 7F 7F 01 F7", "sysex dump", "1 (6 bytes, smallest 6, largest 6)",
                "unknown maker 00 7F 7F: 1", "0 checked, 0 bad, 1 not checkable", "none"},
        RowCase{"NoSysexAtAll", "notes.syx", "90 40 7F", "unknown form", "", "", "", "not a MIDI file (MThd), a sysex dump (first byte F0) or hex text; give the conversion type to check it as "
                "one"}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

class CheckWindowTest : public testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        WriteBytes(dir / "good.syx", Hex("F0 41 10 42 12 40 00 7F 00 41 F7"));
        WriteBytes(dir / "bad sum.syx", Hex("F0 41 10 42 12 40 00 7F 00 42 F7"));
        WriteBytes(dir / "cut.syx", Hex("F0 43 10 F7 F0 7E 7F"));
        files = {dir / "good.syx", dir / "bad sum.syx", dir / "cut.syx", dir / "missing.syx"};
    }

    std::string CliJson(const std::vector<std::string>& paths) const {
        std::string args = "--check --json";
        for (const std::string& p : paths) args += " " + ShellQuote(p);
        return RunCli(args, dir.path().string()).out;
    }

    TempDir dir;
    std::vector<std::string> files;
};

// The export is byte for byte what the command line prints for the same
// paths, a file that cannot be read included, and it is written whole.
TEST_F(CheckWindowTest, ExportIsTheCommandLinesJsonDocument) {
    CheckWindow window;
    window.CheckFiles(files);
    ASSERT_TRUE(WaitForChecks(window));
    ASSERT_EQ(window.Table()->rowCount(), 4);
    EXPECT_EQ(Cell(window, 3, CheckColumn::Form), "not read");

    std::string reason;
    ASSERT_TRUE(window.ExportJson(dir / "check.json", reason)) << reason;
    const std::string expected = CliJson(files);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReadText(dir / "check.json"), expected);
}

// The buttons run through their dialogs; the export button waits for a
// table to export, and a folder that cannot be written is said with its
// reason and leaves nothing behind.
TEST_F(CheckWindowTest, ButtonsChooseAndExport) {
    CheckWindow window;
    QPushButton* choose = nullptr;
    QPushButton* exportButton = nullptr;
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("Choose files…")) choose = b;
        if (b->text() == QStringLiteral("Export JSON…")) exportButton = b;
    }
    ASSERT_TRUE(choose && exportButton);
    EXPECT_FALSE(exportButton->isEnabled());

    window.ChooseFiles = [&](QWidget*) { return std::vector<std::string>{files[0], files[2]}; };
    choose->click();
    EXPECT_FALSE(exportButton->isEnabled());
    ASSERT_TRUE(WaitForChecks(window));
    EXPECT_EQ(window.Table()->rowCount(), 2);
    ASSERT_TRUE(exportButton->isEnabled());

    std::vector<std::string> errors;
    window.ShowError = [&](QWidget*, const QString& text) { errors.push_back(FromQt(text)); };
    const std::string nowhere = dir / "no such folder/check.json";
    window.ChooseExportPath = [&](QWidget*) { return nowhere; };
    exportButton->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(nowhere), std::string::npos) << errors[0];
    EXPECT_FALSE(fs::exists(nowhere));

    window.ChooseExportPath = [&](QWidget*) { return dir / "out.json"; };
    exportButton->click();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(ReadText(dir / "out.json"), CliJson({files[0], files[2]}));

    window.ChooseFiles = [](QWidget*) { return std::vector<std::string>{}; };
    choose->click();
    EXPECT_FALSE(window.Busy());
    EXPECT_EQ(window.Table()->rowCount(), 2);
}

// The check comes back through the event loop: the window is free while a
// file is checked, and one closed meanwhile takes no late result.
TEST_F(CheckWindowTest, ChecksOffTheGuiThread) {
    {
        CheckWindow window;
        window.CheckFiles(files);
        EXPECT_TRUE(window.Busy());
        EXPECT_EQ(window.Table()->rowCount(), 0);
        ASSERT_TRUE(WaitForChecks(window));
        EXPECT_EQ(window.Table()->rowCount(), 4);
    }
    for (int i = 0; i < 20; ++i) {
        auto window = std::make_unique<CheckWindow>();
        window->CheckFiles(files);
        if (i % 2) QCoreApplication::processEvents();
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) QCoreApplication::processEvents();
}

QMimeData* UrlData(const std::vector<std::string>& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& p : paths) urls << QUrl::fromLocalFile(PathToQt(p));
    urls << QUrl(QStringLiteral("https://example.com/remote.syx"));
    data->setUrls(urls);
    return data;
}

// Dropped files are checked in the order dropped; an address that is no
// local file is left out.
TEST_F(CheckWindowTest, FilesDroppedOnTheTableAreChecked) {
    CheckWindow window;
    window.show();
    std::unique_ptr<QMimeData> data(UrlData({files[2], files[0]}));
    QWidget* target = window.Table()->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    ASSERT_TRUE(WaitForChecks(window));
    ASSERT_EQ(window.Table()->rowCount(), 2);
    EXPECT_EQ(Cell(window, 0, CheckColumn::File), "cut.syx");
    EXPECT_EQ(Cell(window, 1, CheckColumn::File), "good.syx");
}

CheckWindow* OpenCheckWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* check = qobject_cast<CheckWindow*>(w); check && check->isVisible()) return check;
    return nullptr;
}

// On the main window, a drop with Ctrl held opens the check of the files
// and converts nothing; without it the files are converted as before.
TEST_F(CheckWindowTest, CtrlDropOnTheMainWindowChecksInsteadOfConverting) {
    WindowTest t;
    TfMain& w = t.Open();
    fs::create_directory(t.dir.path() / "out");
    w.eOutDir->SetText(t.dir / "out");
    w.rgConversionType->SetItemIndex(ctSysexToMidi);
    std::unique_ptr<QMimeData> data(UrlData({files[0], files[1]}));
    QDragEnterEvent enter(QPoint(300, 150), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(&w, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(300, 150), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(&w, &drop);
    EXPECT_FALSE(w.BatchRunning());

    CheckWindow* check = OpenCheckWindow();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(FromQt(check->windowTitle()), CheckWindowTitle);
    ASSERT_TRUE(WaitForChecks(*check));
    EXPECT_EQ(check->Table()->rowCount(), 2);
    EXPECT_TRUE(fs::is_empty(t.dir.path() / "out"));
    check->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenCheckWindow(), nullptr);
}

}  // namespace
}  // namespace quorvel::test
