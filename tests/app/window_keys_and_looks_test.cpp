// SPDX-License-Identifier: MIT
// What the window does for the keyboard and the eye: the type-4 hint clear
// of Donate, Enter and Return on buttons, the focus frame, the window's own
// colours under a dark desktop palette, its one size, and the scale it
// starts again with on a screen too small for it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <map>

#include "app/donate_button.h"
#include "app/focus_frame.h"
#include "app/screen_fit.h"
#include "tests/app/window_fixture.h"

namespace quorvel::test {
namespace {

// The rectangle a label's text takes, in the window.
QRect TextRect(const TLabel& label) {
    return QRect(label.pos(), QSize(QFontMetrics(label.font()).horizontalAdvance(label.text()), label.height()));
}

struct HintCase {
    const char* name;
    int type;
    QPoint donate;  // where Donate stands while the type is selected
};

class HintsAndDonate : public ::testing::TestWithParam<HintCase> {};

// Each hint is read in whole (no control stands over any of its text) and
// every pixel of Donate still takes the click. Type 4's third hint runs
// past Donate's stored left edge, so Donate stands aside while it shows.
TEST_P(HintsAndDonate, NoTextUnderAControlAndDonateClickableInWhole) {
    const HintCase& c = GetParam();
    WindowTest t;
    TfMain& w = t.Open("[Directory]\r\nConversionType=" + std::to_string(c.type) + "\r\n");
    EXPECT_EQ(w.sbDonate->pos(), c.donate);
    EXPECT_EQ(w.sbDonate->size(), QSize(97, 31));

    const std::vector<QWidget*> controls = {w.sbDonate, w.eOutDir, w.bOutDirBrowse, w.bInDir,
                                            w.eInDir,   w.bOpenFiles, w.bbQuit, w.rgConversionType};
    for (TLabel* label : {w.lTextWarning, w.lTextWarning2, w.lMidiData1, w.lMidiData2, w.lMidiData3, w.lMidiData4}) {
        if (label->isHidden()) continue;
        for (QWidget* control : controls)
            EXPECT_FALSE(TextRect(*label).intersects(control->geometry()))
                << label->Caption() << " under " << control->metaObject()->className() << " at "
                << control->x() << "," << control->y();
    }
    const QRect donate = w.sbDonate->geometry();
    for (int y = donate.top(); y <= donate.bottom(); ++y)
        for (int x = donate.left(); x <= donate.right(); ++x)
            ASSERT_EQ(w.childAt(x, y), w.sbDonate) << x << "," << y;

    // A click on its top row, the one next to the hint's letters.
    const QPointF inside(donate.width() / 2.0, 1);
    const QPointF global = w.sbDonate->mapToGlobal(inside);
    QMouseEvent press(QEvent::MouseButtonPress, inside, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.sbDonate, &press);
    QApplication::sendEvent(w.sbDonate, &release);
    ASSERT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.events[0].rfind("url: ", 0), 0u) << t.events[0];
}

void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(Window, HintsAndDonate,
                         ::testing::Values(HintCase{"MidiToSysex", ctMidiToSysex, {386, 157}},
                                           HintCase{"SysexToText", ctSysexToText, {386, 157}},
                                           HintCase{"TextToSysex", ctTextToSysex, {386, 157}},
                                           HintCase{"TextToMidi", ctTextToMidi, {603, 157}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HintsAndDonate, DonateGoesBackWhenTheHintGoes) {
    WindowTest t;
    TfMain& w = t.Open();
    w.rgConversionType->SetItemIndex(ctTextToMidi);
    ASSERT_EQ(w.sbDonate->pos(), QPoint(603, 157));
    w.rgConversionType->SetItemIndex(ctTextToSysex);
    EXPECT_EQ(w.sbDonate->pos(), QPoint(386, 157));
    // Type 3's hint stops short of Donate where it stands.
    EXPECT_LE(TextRect(*w.lMidiData1).right(), w.sbDonate->x());
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool pressed;
};

class ButtonKeys : public ::testing::TestWithParam<KeyCase> {};

// Open Files pressed runs the open-file dialog, which the scripted one
// cancels: the cancelled run's message is the press's trace.
TEST_P(ButtonKeys, PressTheFocusedButtonOrNot) {
    const KeyCase& c = GetParam();
    WindowTest t;
    TfMain& w = t.Open();
    QKeyEvent down(QEvent::KeyPress, c.key, c.modifiers);
    QKeyEvent up(QEvent::KeyRelease, c.key, c.modifiers);
    QApplication::sendEvent(w.bOpenFiles, &down);
    QApplication::sendEvent(w.bOpenFiles, &up);
    EXPECT_EQ(t.events.size(), c.pressed ? 1u : 0u);
    if (c.pressed && !t.events.empty()) {
        EXPECT_EQ(t.events[0].rfind("message: ", 0), 0u) << t.events[0];
    }
}

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Window, ButtonKeys,
    ::testing::Values(KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, true},
                      KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, true},
                      KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, true},
                      KeyCase{"ControlReturnIsAShortcut", Qt::Key_Return, Qt::ControlModifier, false},
                      KeyCase{"AltEnterIsAShortcut", Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, false},
                      KeyCase{"LetterPressesNothing", Qt::Key_A, Qt::NoModifier, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonKeys, AHeldReturnPressesOnce) {
    WindowTest t;
    TfMain& w = t.Open();
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(w.bOpenFiles, &first);
    QApplication::sendEvent(w.bOpenFiles, &repeat);
    QApplication::sendEvent(w.bOpenFiles, &repeat);
    EXPECT_EQ(t.events.size(), 1u);
}

TEST(ButtonKeys, ReturnOnCloseClosesTheWindow) {
    WindowTest t;
    TfMain& w = t.Open();
    w.show();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w.bbQuit, &down);
    EXPECT_FALSE(w.isVisible());
}

// WCAG contrast of two colours.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of what is drawn in `area` against the colour most of it has:
// the strongest tenth of the pixels that differ, the cores of the letters.
double InkContrast(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
    const QColor face(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
    std::vector<double> ink;
    for (const auto& [rgb, count] : counts) {
        const double c = Contrast(QColor(rgb), face);
        if (c > 1.1) ink.insert(ink.end(), count, c);
    }
    if (ink.empty()) return 1.0;
    std::sort(ink.begin(), ink.end());
    return ink[std::min(ink.size() - 1, ink.size() * 9 / 10)];
}

// A desktop theme's dark palette, as GTK's Adwaita dark gives it.
QPalette DarkDesktop() {
    QPalette dark(QColor(0x41, 0x41, 0x41), QColor(0x35, 0x35, 0x35));
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) dark.setColor(role, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    return dark;
}

class DarkDesktopPalette : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        saved_ = QApplication::palette();
        QApplication::setPalette(DarkDesktop());
    }
    void TearDown() override { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

struct Region {
    const char* name;
    QRect area;  // in the window, inside the control's rim
    double least;
};

// The window drawn under a dark desktop palette: every text keeps 4.5:1 on
// its face, and the radio circles 3:1 on the blue.
TEST_F(DarkDesktopPalette, EveryTextAndRadioCircleStaysReadable) {
    WindowTest t;
    TfMain& w = t.Open("[Directory]\r\nConversionType=4\r\n");
    const QImage image = w.grab().toImage();
    const QPoint firstItem = w.rgConversionType->Item(0)->mapTo(&w, QPoint(0, 0));
    const std::vector<Region> regions = {
        {"Open Files", QRect(350, 205, 225, 41), 4.5},
        {"Browse", QRect(646, 33, 51, 19), 4.5},
        {"Close", QRect(628, 212, 42, 25), 4.5},
        {"input folder", QRect(20, 33, 200, 18), 4.5},
        {"Output Directory", QRect(17, 56, 116, 20), 4.5},
        {"type items", QRect(95, 127, 105, 115), 4.5},
        {"unchecked radio circle", QRect(firstItem + QPoint(0, 2), QSize(18, 19)), 3.0},
    };
    for (const Region& r : regions) EXPECT_GE(InkContrast(image, r.area), r.least) << r.name;
}

TEST_F(DarkDesktopPalette, TheWindowsColoursAreItsOwn) {
    WindowTest t;
    TfMain& w = t.Open();
    for (const QWidget* control : std::initializer_list<const QWidget*>{w.bOpenFiles, w.bInDir, w.eOutDir})
        for (auto role : {QPalette::Button, QPalette::Base, QPalette::Window, QPalette::Text})
            EXPECT_NE(control->palette().color(role), DarkDesktop().color(role))
                << control->metaObject()->className() << " role " << role;
}

// The window itself and a control inside it, mapped to the window.
QRect InWindow(const QWidget& window, const QWidget& control) {
    return QRect(control.mapTo(&window, QPoint(0, 0)), control.size());
}

// The frame goes with the focus along the tab order, stands one pixel
// outside each control and is drawn in yellow over the blue.
TEST(FocusFrame, FollowsTheFocusAroundEachControl) {
    WindowTest t;
    TfMain& w = t.Open();
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    auto* frame = w.findChild<FocusFrame*>();
    ASSERT_NE(frame, nullptr);
    const std::vector<QWidget*> order = {w.eOutDir, w.bOutDirBrowse, w.bInDir,
                                         w.eInDir,  w.bOpenFiles,    w.bbQuit, w.rgConversionType->Item(0)};
    for (QWidget* control : order) {
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(control->hasFocus()) << control->metaObject()->className();
        EXPECT_EQ(frame->Target(), control);
        EXPECT_TRUE(frame->isVisible());
        const QRect around = InWindow(w, *control).adjusted(-1, -1, 1, 1);
        EXPECT_EQ(frame->geometry(), around);
        const QImage image = w.grab().toImage();
        for (const QPoint& p : {around.topLeft(), around.bottomRight(), QPoint(around.center().x(), around.top())})
            EXPECT_GE(Contrast(image.pixelColor(p), QColor(0, 64, 128)), 3.0) << p.x() << "," << p.y();
    }
    order.back()->clearFocus();
    QApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->Target(), nullptr);
}

TEST(WindowSize, IsTheStoredOneAndCannotBeMaximised) {
    WindowTest t;
    TfMain& w = t.Open();
    EXPECT_EQ(w.minimumSize(), QSize(TfMain::OuterWidth, TfMain::OuterHeight));  // no frame offscreen
    EXPECT_EQ(w.maximumSize(), w.minimumSize());
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

// The lettering asks for the face the package depends on, not one (Verdana)
// that a Debian system lacks and replaces with whatever it has.
TEST(DonateLettering, IsInTheDeclaredFace) {
    EnsureApplication();
    if (!QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
        GTEST_SKIP() << "Liberation Sans is not installed (fonts-liberation2)";
    const QFontInfo face(DonateLetteringFont());
    EXPECT_EQ(face.family().toStdString(), "Liberation Sans");
    EXPECT_TRUE(face.bold());
    EXPECT_TRUE(face.italic());
}

struct ScaleCase {
    const char* name;
    QSize screen;
    double asked;
    double started;  // 0: fits as asked
};

class ScaleForTheScreen : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleForTheScreen, LargestThatFitsOrNoneWhenItFits) {
    const ScaleCase& c = GetParam();
    const QSize window(TfMain::OuterWidth, TfMain::OuterHeight);
    const std::optional<double> scale = FittingScale(window, c.screen, c.asked);
    if (c.started == 0) {
        EXPECT_FALSE(scale.has_value()) << *scale;
        return;
    }
    ASSERT_TRUE(scale.has_value());
    EXPECT_DOUBLE_EQ(*scale, c.started);
    EXPECT_LE(std::ceil(window.width() * *scale), c.screen.width());
    EXPECT_LE(std::ceil(window.height() * *scale), c.screen.height());
}

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Window, ScaleForTheScreen,
    ::testing::Values(ScaleCase{"DoubleOn1280x800", {1280, 800}, 2.0, 1.76},
                      ScaleCase{"DoubleOn1440x600FitsExactly", {1440, 600}, 2.0, 0},
                      ScaleCase{"DoubleOnAWideLowScreen", {2560, 500}, 2.0, 1.65},
                      ScaleCase{"SingleOn1024x600", {1024, 600}, 1.0, 0},
                      ScaleCase{"SingleOnATinyScreen", {640, 480}, 1.0, 0.87}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::test
