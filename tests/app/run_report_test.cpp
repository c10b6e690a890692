// SPDX-License-Identifier: MIT
// The run report: one row per file of a run, in order, whatever ended each
// file's turn; the setting that keeps it closed; its buttons; and the stop
// of a big file's run from its progress window.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <filesystem>
#include <optional>

#include "app/check_window.h"
#include "app/help_window.h"
#include "app/port_dialogs.h"
#include "app/qt_text.h"
#include "app/run_progress.h"
#include "app/run_report.h"
#include "tests/app/window_fixture.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// A Yamaha parameter change: F0 43 10 4C (XG) 00 00 7E 00 F7.
constexpr const char* XgText = "F0 43 10 4C 00 00 7E 00 F7\r\n";

std::string Binary(const char* hex) {
    const Bytes bytes = Hex(hex);
    return std::string(bytes.begin(), bytes.end());
}

// A MIDI file of one track: MThd, format 0, 96 ticks; MTrk with the XG
// message as a sysex event (F0 08 43 10 4C 00 00 7E 00 F7), then the end.
const std::string Song = Binary("4D 54 68 64 00 00 00 06 00 00 00 01 00 60 4D 54 72 6B 00 00 00 0F "
                                "00 F0 08 43 10 4C 00 00 7E 00 F7 00 FF 2F 00");
const std::string XgDump = Binary("F0 43 10 4C 00 00 7E 00 F7");

struct RowWanted {
    const char* file;     // the input's name; "" for an item that is no file
    RunOutcome outcome;
    const char* note;     // a part of the row's messages; "" for none
};

struct ReportCase {
    const char* name;
    int type;
    // Inputs in run order under in/ with their bytes; none: no such file.
    std::vector<std::pair<const char*, std::optional<std::string>>> inputs;
    std::vector<RowWanted> rows;
    const char* summary;
};

class RunReport : public ::testing::TestWithParam<ReportCase> {
protected:
    void SetUp() override {
        for (const char* folder : {"in", "out"}) fs::create_directory(t.dir.path() / folder);
        TfMain& w = t.Open();
        w.eInDir->SetText(t.dir / "in");
        w.eOutDir->SetText(t.dir / "out");
    }
    TfMain& Run(const std::vector<std::pair<const char*, std::optional<std::string>>>& inputs) {
        for (const auto& [name, text] : inputs) {
            // An output in place of its own input: the run refuses it.
            const std::string path = std::string(name).ends_with(".SYX") ? t.dir / ("out/" + std::string(name))
                                                                       : t.dir / ("in/" + std::string(name));
            if (text) WriteBytes(path, Bytes(text->begin(), text->end()));
            t.choice.push_back(path);
        }
        t.window->bOpenFiles->click();
        return *t.window;
    }
    WindowTest t;
};

TEST_P(RunReport, ListsEveryFileInOrder) {
    const ReportCase& c = GetParam();
    t.window->rgConversionType->SetItemIndex(c.type);
    TfMain& w = Run(c.inputs);

    const std::vector<RunRow>& rows = w.LastRun().Rows();
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const std::string name = rows[i].input.empty() ? "" : fs::path(rows[i].input).filename().string();
        EXPECT_EQ(name, c.rows[i].file);
        EXPECT_EQ(OutcomeText(rows[i].outcome), OutcomeText(c.rows[i].outcome));
        std::string messages;
        for (const std::string& m : rows[i].messages) messages += m + "\n";
        if (*c.rows[i].note) {
            EXPECT_NE(messages.find(c.rows[i].note), std::string::npos) << messages;
        }
        if (rows[i].outcome == RunOutcome::Converted) {
            EXPECT_EQ(rows[i].size, static_cast<std::int64_t>(ReadBytes(rows[i].output).size()));
            ASSERT_TRUE(rows[i].check.has_value());
            EXPECT_EQ(rows[i].check->messages, 1);
            EXPECT_EQ(rows[i].check->makers.size(), 1u);
        } else {
            EXPECT_EQ(rows[i].size, -1);
        }
    }
    EXPECT_EQ(w.LastRun().Summary(), c.summary);

    // The window shows the same rows, and the summary above them.
    ASSERT_NE(w.Report(), nullptr);
    EXPECT_TRUE(w.Report()->isVisible());
    EXPECT_EQ(FromQt(w.Report()->summary()->text()), c.summary);
    ASSERT_EQ(w.Report()->table()->rowCount(), static_cast<int>(c.rows.size()));
    for (int r = 0; r < w.Report()->table()->rowCount(); ++r)
        EXPECT_EQ(FromQt(w.Report()->table()->item(r, RunReportWindow::Result)->text()),
                  OutcomeText(c.rows[static_cast<std::size_t>(r)].outcome));
}

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Runs, RunReport,
    ::testing::Values(
        ReportCase{"ConvertedRefusedNotConverted", ctTextToSysex,
                   {{"a.txt", XgText}, {"b.SYX", XgText}, {"c.txt", "F0 4G F7\r\n"}, {"d.txt", XgText}},
                   {{"a.txt", RunOutcome::Converted, ""},
                    {"b.SYX", RunOutcome::Refused, "would replace its own input"},
                    {"c.txt", RunOutcome::Refused, "in c.txt, line 1, column 4"},
                    {"d.txt", RunOutcome::NotConverted, "the run ended at c.txt"}},
                   "1 of 4 converted, 2 refused, 1 not reached"},
        ReportCase{"AFileThatCannotBeOpenedEndsTheRun", ctTextToSysex,
                   {{"a.txt", XgText}, {"gone.txt", std::nullopt}, {"b.txt", XgText}, {"c.txt", XgText}},
                   {{"a.txt", RunOutcome::Converted, ""},
                    {"gone.txt", RunOutcome::Refused, "Can't open file to read : "},
                    {"b.txt", RunOutcome::NotConverted, "the run ended at gone.txt"},
                    {"c.txt", RunOutcome::NotConverted, "the run ended at gone.txt"}},
                   "1 of 4 converted, 1 refused, 2 not reached"},
        ReportCase{"AllConverted", ctTextToSysex,
                   {{"a.txt", XgText}, {"b.txt", XgText}, {"c.txt", XgText}},
                   {{"a.txt", RunOutcome::Converted, ""},
                    {"b.txt", RunOutcome::Converted, ""},
                    {"c.txt", RunOutcome::Converted, ""}},
                   "3 of 3 converted"},
        // Sysex to Text reads a MIDI file all the same, and says what it looks like.
        ReportCase{"AHintStaysWithItsFile", ctSysexToText,
                   {{"song.mid", Song}, {"a.syx", XgDump}},
                   {{"song.mid", RunOutcome::Converted, "song.mid looks like"}, {"a.syx", RunOutcome::Converted, ""}},
                   "2 of 2 converted"}),
    [](const auto& info) { return std::string(info.param.name); });

// Items of a drop that the run never reached are named too.
TEST(RunReportDrop, NamesTheItemsAfterTheEnd) {
    WindowTest t;
    fs::create_directory(t.dir.path() / "out");
    fs::create_directory(t.dir.path() / "folder");
    TfMain& w = t.Open();
    w.eOutDir->SetText(t.dir / "out");
    w.rgConversionType->SetItemIndex(ctTextToSysex);
    WriteBytes(t.dir / "a.txt", Hex("46 30 20 34 33 20 46 37"));  // "F0 43 F7"
    const QList<QUrl> urls{QUrl::fromLocalFile(PathToQt(t.dir / "a.txt")),
                           QUrl::fromLocalFile(PathToQt(t.dir / "missing.txt")),
                           QUrl::fromLocalFile(PathToQt(t.dir / "folder")),
                           QUrl::fromLocalFile(PathToQt(t.dir / "a.txt"))};
    w.FilesDropped(urls);

    std::vector<std::string> seen;
    for (const RunRow& row : w.LastRun().Rows())
        seen.push_back(fs::path(row.input).filename().string() + " " + OutcomeText(row.outcome));
    EXPECT_EQ(seen, (std::vector<std::string>{"a.txt converted", "missing.txt refused", "folder not converted",
                                              "a.txt not converted"}));
}

struct SettingCase {
    const char* name;
    const char* settings;  // the file before the window opens; "" for none
    bool shown;
};

class RunReportSetting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(RunReportSetting, OpensTheReportUnlessTurnedOff) {
    const SettingCase& c = GetParam();
    WindowTest t;
    fs::create_directory(t.dir.path() / "out");
    TfMain& w = t.Open(c.settings);
    w.eOutDir->SetText(t.dir / "out");
    w.rgConversionType->SetItemIndex(ctTextToSysex);
    WriteBytes(t.dir / "a.txt", Hex("46 30 20 34 33 20 46 37"));
    t.choice = {t.dir / "a.txt"};
    w.bOpenFiles->click();

    EXPECT_EQ(w.Report() != nullptr && w.Report()->isVisible(), c.shown);
    // The run is on record either way, for the menu's "Last run's report".
    EXPECT_EQ(w.LastRun().Rows().size(), 1u);
    // Only the key read; the stored keys are written as before.
    EXPECT_EQ(t.Settings().find("RunReport") != std::string::npos, std::string(c.settings).find("RunReport") != std::string::npos);
}

void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Settings, RunReportSetting,
                         ::testing::Values(SettingCase{"NoFile", "", true},
                                           SettingCase{"On", "[Window]\r\nRunReport=1\r\n", true},
                                           SettingCase{"Off", "[Window]\r\nRunReport=0\r\n", false},
                                           SettingCase{"OffBesideTheStoredKeys",
                                                       "[Directory]\r\nConversionType=3\r\n[Window]\r\nRunReport=0\r\n",
                                                       false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The visible window whose title begins with title.
QWidget* TopLevelTitled(const char* title) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle().startsWith(QString::fromUtf8(title))) return widget;
    return nullptr;
}

TEST(RunReportButtons, OpenTheFolderAndSendTheOutputs) {
    WindowTest t;
    fs::create_directory(t.dir.path() / "out");
    TfMain& w = t.Open();
    w.eOutDir->SetText(t.dir / "out");
    w.rgConversionType->SetItemIndex(ctTextToSysex);
    WriteBytes(t.dir / "a.txt", Hex("46 30 20 34 33 20 46 37"));
    t.choice = {t.dir / "a.txt"};
    w.bOpenFiles->click();
    ASSERT_NE(w.Report(), nullptr);

    t.events.clear();
    w.Report()->openFolderButton()->click();
    EXPECT_EQ(t.events, std::vector<std::string>{"url: " + FromQt(QUrl::fromLocalFile(PathToQt(t.dir / "out")).toString())});
    EXPECT_EQ(TopLevelTitled(SendDialogTitle), nullptr);
    w.Report()->sendButton()->click();
    QWidget* send = TopLevelTitled(SendDialogTitle);
    ASSERT_NE(send, nullptr);
    send->close();
    w.Report()->closeButton()->click();
    EXPECT_FALSE(w.Report()->isVisible());
}

struct MenuCase {
    const char* entry;
    const char* keys;   // the shortcut as the menu shows it
    const char* title;  // of the window the entry opens
};

class WindowMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(WindowMenu, EachEntryOpensItsWindow) {
    const MenuCase& c = GetParam();
    WindowTest t;
    TfMain& w = t.Open();
    QAction* found = nullptr;
    for (QAction* action : w.MenuActions())
        if (action->text() == QString::fromUtf8(c.entry)) found = action;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(FromQt(found->shortcut().toString(QKeySequence::NativeText)), c.keys);
    ASSERT_EQ(TopLevelTitled(c.title), nullptr);
    found->trigger();
    QWidget* opened = TopLevelTitled(c.title);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->isModal());
    opened->close();
}

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.entry; }

INSTANTIATE_TEST_SUITE_P(Entries, WindowMenu,
                         ::testing::Values(MenuCase{"Check files…", "Ctrl+K", CheckWindowTitle},
                                           MenuCase{"Send to a synthesizer…", "Ctrl+M", SendDialogTitle},
                                           MenuCase{"Receive from a synthesizer…", "Ctrl+R", ReceiveDialogTitle},
                                           MenuCase{"Last run's report", "Ctrl+L", RunReportTitle},
                                           MenuCase{"Help", "F1", HelpTitle},
                                           MenuCase{"About Quorvel", "", AboutTitle}),
                         [](const auto& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.entry))
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

// How the user stops the run in the progress window.
enum class StopBy { Button, Escape };

void PrintTo(StopBy by, std::ostream* os) { *os << (by == StopBy::Button ? "Button" : "Escape"); }

class StopFromProgress : public ::testing::TestWithParam<StopBy> {};

TEST_P(StopFromProgress, LeavesNothingOfTheStoppedFile) {
    WindowTest t;
    for (const char* folder : {"in", "out"}) fs::create_directory(t.dir.path() / folder);
    TfMain& w = t.Open();
    w.eOutDir->SetText(t.dir / "out");
    w.rgConversionType->SetItemIndex(ctSysexToText);
    w.SetProgressDelay(0);
    WriteBytes(t.dir / "in/small.syx", Hex("F0 43 10 4C 00 00 7E 00 F7"));
    Bytes big(std::size_t{4} << 20, 0x01);
    big.front() = 0xF0;
    big.back() = 0xF7;
    WriteBytes(t.dir / "in/big.syx", big);
    WriteBytes(t.dir / "in/after.syx", Hex("F0 43 10 4C 00 00 7E 00 F7"));
    WriteBytes(t.dir / "out/big.TXT", Hex("6F 6C 64"));  // "old": an earlier run's output
    t.choice = {t.dir / "in/small.syx", t.dir / "in/big.syx", t.dir / "in/after.syx"};

    // The user acts once the progress window shows the big file.
    QTimer press;
    press.setInterval(0);
    QObject::connect(&press, &QTimer::timeout, [&] {
        RunProgressWindow* progress = w.Progress();
        if (!progress || !progress->isVisible() || !progress->line()->text().startsWith(QStringLiteral("big.syx")))
            return;
        press.stop();
        if (GetParam() == StopBy::Button) {
            progress->stopButton()->click();
        } else {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(progress, &escape);
        }
    });
    press.start();
    w.bOpenFiles->click();

    std::vector<std::string> outcomes;
    for (const RunRow& row : w.LastRun().Rows()) outcomes.push_back(OutcomeText(row.outcome));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"converted", "stopped", "not converted"}));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(t.dir.path() / "out")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"big.TXT", "small.TXT"}));
    EXPECT_EQ(ReadText(t.dir / "out/big.TXT"), "old");
    EXPECT_FALSE(w.BatchRunning());
    EXPECT_FALSE(w.Progress()->isVisible());
    // The stop is no error: no exception box.
    for (const std::string& event : t.events) EXPECT_EQ(event.rfind("exception", 0), std::string::npos) << event;
}

INSTANTIATE_TEST_SUITE_P(Ways, StopFromProgress, ::testing::Values(StopBy::Button, StopBy::Escape),
                         [](const auto& info) { return info.param == StopBy::Button ? "Button" : "Escape"; });

}  // namespace
}  // namespace quorvel::test
