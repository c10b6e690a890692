// SPDX-License-Identifier: MIT
// The main window: type choice with its captions and hints, the batch run
// through the window's host, the caption timer, Close and the donation page.

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QUrlQuery>
#include <QWindow>

#include <filesystem>
#include <fstream>

#include "app/application.h"
#include "app/donate_button.h"
#include "app/open_file_dialog.h"
#include "app/qt_text.h"
#include "tests/app/window_fixture.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

const char* const NoTypeSettings = "[Directory]\r\nConversionType=-1\r\n";

// The hint labels that are shown, by name.
std::vector<std::string> ShownHints(const TfMain& w) {
    const std::vector<std::pair<const char*, const TLabel*>> labels = {
        {"lTextWarning", w.lTextWarning}, {"lTextWarning2", w.lTextWarning2}, {"lMidiData1", w.lMidiData1},
        {"lMidiData2", w.lMidiData2},     {"lMidiData3", w.lMidiData3},       {"lMidiData4", w.lMidiData4}};
    std::vector<std::string> shown;
    for (const auto& [name, label] : labels)
        if (!label->isHidden()) shown.push_back(name);
    return shown;
}

struct IndexCase {
    const char* name;
    int set;
    int selected;
    const char* caption;
    const char* baseCaption;
    std::vector<std::string> shown;
};

class SetItemIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(SetItemIndex, SelectsClampedTypeWithItsTexts) {
    const IndexCase& c = GetParam();
    WindowTest t;
    TfMain& w = t.Open(NoTypeSettings);
    ASSERT_EQ(w.rgConversionType->ItemIndex(), -1);

    w.rgConversionType->SetItemIndex(c.set);

    EXPECT_EQ(w.rgConversionType->ItemIndex(), c.selected);
    EXPECT_EQ(w.Caption(), c.caption);
    EXPECT_EQ(w.BaseCaption, c.baseCaption);
    EXPECT_EQ(ShownHints(w), c.shown);
    // The type is written as the handler's first step; none selected writes nothing.
    const std::string stored = "ConversionType=" + std::to_string(c.selected < 0 ? -1 : c.selected);
    EXPECT_NE(t.Settings().find(stored), std::string::npos) << t.Settings();
}

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Window, SetItemIndex,
    ::testing::Values(IndexCase{"Two", 2, 2, "Sysex to Text", "Sysex to Text", {"lTextWarning", "lTextWarning2"}},
                      IndexCase{"SevenClampsToFour", 7, 4, "Text to Midi (SMF)", "Text to Midi (SMF)",
                                {"lTextWarning", "lTextWarning2", "lMidiData1", "lMidiData2", "lMidiData3", "lMidiData4"}},
                      IndexCase{"MinusThreeSelectsNothing", -3, -1, "Text <->Sysex <-> Midi  ", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindow, TypeFourShowsItsTextsExactly) {
    WindowTest t;
    TfMain& w = t.Open();
    w.rgConversionType->SetItemIndex(ctTextToMidi);
    EXPECT_EQ(w.lTextWarning->Caption(), "Warning: the data is not validated eg C0 23 12 - will be inserted in the Midi file,");
    EXPECT_EQ(w.lTextWarning2->Caption(), "         but could cause an error in the SMF player. ");
    EXPECT_EQ(w.lMidiData1->Caption(), "You can mix Sysex and other Midi messages.");
    EXPECT_EQ(w.lMidiData4->Caption(), "F0 42 10 23 33 00 F7");
}

TEST(MainWindow, SwitchingFromFourToOneHidesAllAndBackToThreeShowsThree) {
    WindowTest t;
    TfMain& w = t.Open();
    w.rgConversionType->SetItemIndex(ctTextToMidi);
    w.rgConversionType->SetItemIndex(ctSysexToMidi);
    EXPECT_TRUE(ShownHints(w).empty());
    EXPECT_EQ(w.Caption(), "Sysex to Midi (SMF)");

    w.rgConversionType->SetItemIndex(ctTextToSysex);
    EXPECT_EQ(ShownHints(w), (std::vector<std::string>{"lTextWarning", "lTextWarning2", "lMidiData1"}));
    EXPECT_EQ(w.lMidiData1->Caption(), "Other white space is ignored.");
    EXPECT_EQ(w.Caption(), "Text to Sysex");
}

TEST(MainWindow, ClickingTheSelectedItemChangesAndWritesNothing) {
    WindowTest t;
    TfMain& w = t.Open();
    w.rgConversionType->Item(ctSysexToText)->click();
    ASSERT_EQ(w.Caption(), "Sysex to Text");
    const std::string handEdited = "[Directory]\r\nConversionType=9\r\n";
    std::ofstream(t.iniPath, std::ios::binary | std::ios::trunc) << handEdited;
    w.BaseCaption = "marker";

    w.rgConversionType->Item(ctSysexToText)->click();

    EXPECT_EQ(w.BaseCaption, "marker");
    EXPECT_EQ(w.Caption(), "Sysex to Text");
    EXPECT_EQ(t.Settings(), handEdited);
}

TEST(MainWindow, FailedSettingsWriteOfAClickIsShownAndKeepsThePreviousTexts) {
    WindowTest t;
    TfMain& w = t.Open();
    w.rgConversionType->SetItemIndex(ctSysexToText);
    w.IniPath = t.dir / "missing-folder/Quorvel.ini";

    w.rgConversionType->Item(ctTextToMidi)->click();

    EXPECT_EQ(t.events, (std::vector<std::string>{"exception: Unable to write to " + w.IniPath}));
    EXPECT_EQ(w.rgConversionType->ItemIndex(), ctTextToMidi);
    EXPECT_EQ(w.Caption(), "Sysex to Text");
    EXPECT_EQ(ShownHints(w), (std::vector<std::string>{"lTextWarning", "lTextWarning2"}));
    w.IniPath = t.iniPath;  // let the window close cleanly
}

class MainWindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(t.dir.path() / "in");
        fs::create_directory(t.dir.path() / "out");
        // F0 7E 7F 09 01 F7: General MIDI System On
        WriteBytes(t.dir / "in/a.syx", Hex("F0 7E 7F 09 01 F7"));
        WriteBytes(t.dir / "in/b.syx", Hex("F0 7E 7F 09 01 F7"));
        TfMain& w = t.Open();
        w.eInDir->SetText(t.dir / "in");
        w.eOutDir->SetText(t.dir / "out");
        w.rgConversionType->SetItemIndex(ctSysexToMidi);
    }
    WindowTest t;
};

TEST_F(MainWindowRun, TwoFilesShowEachStepAndTheTimerRestoresTheCaption) {
    TfMain& w = *t.window;
    t.choice = {t.dir / "in/a.syx", t.dir / "in/b.syx"};
    CaptionLog log(&w);

    w.bOpenFiles->click();

    const std::string base = "Sysex to Midi (SMF)";
    EXPECT_EQ(log.captions, (std::vector<std::string>{
                                base + " - Reading a.syx", base + " - Writing a.syx", base + " - Finished! ",
                                base + " - Reading b.syx", base + " - Writing b.syx", base + " - Finished! "}));
    EXPECT_EQ(t.dialogFilter, "System Exclusive files (*.syx)|*.SYX");
    EXPECT_EQ(t.dialogInitialDir, t.dir / "in");
    EXPECT_TRUE(fs::exists(t.dir / "out/a.MID"));
    EXPECT_TRUE(fs::exists(t.dir / "out/b.MID"));
    EXPECT_TRUE(t.events.empty());

    ASSERT_TRUE(w.Timer->Enabled());
    EXPECT_EQ(w.Timer->Interval(), 10000);
    w.Timer->SetInterval(1);
    QElapsedTimer clock;
    clock.start();
    while (w.Timer->Enabled() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(w.Timer->Enabled());
    EXPECT_EQ(w.Caption(), base);
}

// Counts the close requests that reach the window.
class CloseSpy : public QObject {
public:
    explicit CloseSpy(QWidget* window) { window->installEventFilter(this); }
    int closes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) ++closes;
        return false;
    }
};

TEST_F(MainWindowRun, ACloseDuringARunWaitsForItsEnd) {
    TfMain& w = *t.window;
    w.show();
    CloseSpy spy(&w);
    t.choice = {t.dir / "in/a.syx", t.dir / "in/b.syx"};
    // As a window manager's request: delivered by the first caption update.
    QCoreApplication::postEvent(w.windowHandle(), new QCloseEvent);

    w.bOpenFiles->click();

    EXPECT_EQ(spy.closes, 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(fs::exists(t.dir / "out/b.MID"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowRun, CancelledDialogShowsThePlainMessage) {
    t.window->bOpenFiles->click();
    EXPECT_EQ(t.events, (std::vector<std::string>{"message: Error opening file to read"}));
}

TEST_F(MainWindowRun, UnwritableOutputShowsTheExactTextWithTheSystemsReason) {
    TfMain& w = *t.window;
    w.eOutDir->SetText(t.dir / "no-such-folder");
    t.choice = {t.dir / "in/a.syx"};
    w.bOpenFiles->click();
    EXPECT_EQ(t.events, (std::vector<std::string>{"error: Failed to Open File to write\n" + (t.dir / "no-such-folder") +
                                                  "/a.MID | detail"}));
    EXPECT_EQ(w.Caption(), "Sysex to Midi (SMF) - Finished! ");
}

TEST(MainWindow, EnablingARunningTimerDoesNotRestartIt) {
    WindowTest t;
    TfMain& w = t.Open();
    w.Timer->SetInterval(300);
    w.EnableTimer();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    w.EnableTimer();  // a restart would delay the tick past 400 ms
    w.BaseCaption = "back";
    while (w.Timer->Enabled() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_LT(clock.elapsed(), 450);
    EXPECT_EQ(w.Caption(), "back");
}

TEST(MainWindow, TheCaptionTimerNeverTicksBeforeItsInterval) {
    WindowTest t;
    TfMain& w = t.Open();
    w.Timer->SetInterval(250);
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer clock;
        clock.start();
        w.EnableTimer();
        while (w.Timer->Enabled() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_GE(clock.elapsed(), 250) << round;
    }
}

TEST(MainWindow, CloseButtonClosesTheWindow) {
    WindowTest t;
    TfMain& w = t.Open();
    w.show();
    ASSERT_TRUE(w.isVisible());
    EXPECT_FALSE(w.bbQuit->text().isEmpty());
    w.bbQuit->click();
    EXPECT_FALSE(w.isVisible());
}

TEST(MainWindow, StoredLookAndTabOrder) {
    WindowTest t;
    TfMain& w = t.Open(NoTypeSettings);
    EXPECT_EQ(w.Caption(), "Text <->Sysex <-> Midi  ");
    EXPECT_EQ(w.size(), QSize(720, 300));  // no frame offscreen
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(0, 64, 128));
    EXPECT_EQ(w.bOpenFiles->geometry(), QRect(346, 201, 233, 49));
    EXPECT_EQ(w.rgConversionType->geometry(), QRect(67, 109, 140, 138));
    EXPECT_EQ(w.Label1->palette().color(QPalette::WindowText), QColor(Qt::yellow));

    const std::vector<QWidget*> order = {w.eOutDir, w.bOutDirBrowse, w.bInDir, w.eInDir, w.bOpenFiles, w.bbQuit};
    for (std::size_t i = 0; i + 1 < order.size(); ++i) EXPECT_EQ(order[i]->nextInFocusChain(), order[i + 1]) << i;
    EXPECT_EQ(w.sbDonate->focusPolicy(), Qt::NoFocus);
}

TEST(MainWindow, DonateOpensThePaymentPageWithItsQuery) {
    WindowTest t;
    TfMain& w = t.Open();
    w.sbDonate->click();
    ASSERT_EQ(t.events.size(), 1u);
    const QUrl url(ToQt(t.events[0].substr(std::string("url: ").size())));
    EXPECT_EQ(url.path(), "/cgi-bin/webscr");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("cmd"), "_s-xclick");
    EXPECT_FALSE(query.queryItemValue("hosted_button_id").isEmpty());
}

TEST(MainWindow, DonateGlyphIsAnOrangeFaceOfTheStoredSize) {
    EnsureApplication();
    const QImage glyph = DonateGlyph().toImage();
    EXPECT_EQ(glyph.size(), QSize(93, 27));
    const QColor centre = glyph.pixelColor(8, 13);  // on the face, left of the lettering
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.blue(), 100);
    EXPECT_EQ(glyph.pixelColor(0, 0).alpha(), 0);  // outside the pill
}

TEST(OpenFileDialog, StoredFilterBecomesACaseFreeQtFilter) {
    EXPECT_EQ(QtNameFilters("System Exclusive files (*.syx)|*.SYX"),
              QStringList{"System Exclusive files (*.syx) (*.[sS][yY][xX])"});
    EXPECT_EQ(QtNameFilters("Midi files (*.mid)|*.MID|All|*.*"),
              (QStringList{"Midi files (*.mid) (*.[mM][iI][dD])", "All (*.*)"}));
    EXPECT_TRUE(QtNameFilters("").isEmpty());
}

}  // namespace
}  // namespace quorvel::test
