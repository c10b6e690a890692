// SPDX-License-Identifier: MIT
// Every text of the window within its control, whatever face stands in for
// the design font. CTest also runs these with one font family installed,
// naming it in QUORVEL_EXPECTED_FACE.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QRadioButton>

#include <cstdlib>

#include "app/text_fit.h"
#include "tests/app/window_fixture.h"

namespace quorvel::test {
namespace {

int TextWidth(const QWidget& w, const QString& text) { return QFontMetrics(w.font()).horizontalAdvance(text); }

bool SharesRows(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }

class TextFit : public ::testing::TestWithParam<int> {};

TEST_P(TextFit, EveryTextFitsItsControl) {
    const int type = GetParam();
    WindowTest t;
    TfMain& w = t.Open("[Directory]\r\nConversionType=" + std::to_string(type) + "\r\n");

    for (TLabel* label : w.findChildren<TLabel*>()) {
        if (label->isHidden()) continue;
        const std::string name = label->text().toStdString();
        const int right = label->x() + TextWidth(*label, label->text());
        EXPECT_LE(TextWidth(*label, label->text()), label->width()) << name;
        EXPECT_LE(right, TfMain::ContentRight) << name;
        // No text runs under a control beside it, but for the one hint that
        // the stored layout puts under Donate.
        for (QWidget* other : {static_cast<QWidget*>(w.sbDonate), static_cast<QWidget*>(w.bOpenFiles)}) {
            if (other == w.sbDonate && label == w.lMidiData1 && type == ctTextToMidi) continue;
            if (SharesRows(label->geometry(), other->geometry()) && label->x() < other->x()) {
                EXPECT_LE(right, other->x()) << name;
            }
        }
    }
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{w.bOutDirBrowse, w.bInDir, w.bOpenFiles, w.bbQuit})
        EXPECT_LE(TextWidth(*button, button->text()), TextRoom(*button)) << button->text().toStdString();
    for (int i = 0; i < w.rgConversionType->Count(); ++i) {
        const QRadioButton& item = *w.rgConversionType->Item(i);
        EXPECT_LE(TextWidth(item, item.text()), TextRoom(item)) << item.text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Window, TextFit, ::testing::Range(0, ConversionTypeCount),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

TEST(TextFitFace, IsTheOneInstalled) {
    const char* expected = std::getenv("QUORVEL_EXPECTED_FACE");
    if (!expected) GTEST_SKIP() << "no single font family installed for this run";
    WindowTest t;
    TfMain& w = t.Open();
    for (const QWidget* control : std::initializer_list<const QWidget*>{w.Label1, w.bOpenFiles, w.rgConversionType->Item(0)})
        EXPECT_EQ(QFontInfo(control->font()).family().toStdString(), expected);
}

TEST(TextFitFace, TextsSmallerThanTheirDesignShrinkOnlyAsFarAsNeeded) {
    EnsureApplication();
    const QFont design = [] {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(13);
        return f;
    }();
    const QString text = QStringLiteral("Open Files (one or many) to convert");
    const int full = QFontMetrics(design).horizontalAdvance(text);
    EXPECT_EQ(FittedFont(design, text, full).pixelSize(), 13);
    EXPECT_EQ(FittedFont(design, text, full + 100).pixelSize(), 13);  // never larger than designed
    const QFont smaller = FittedFont(design, text, full - 1);
    EXPECT_LT(smaller.pixelSize(), 13);
    EXPECT_LE(QFontMetrics(smaller).horizontalAdvance(text), full - 1);
    QFont oneUp = smaller;
    oneUp.setPixelSize(smaller.pixelSize() + 1);
    EXPECT_GT(QFontMetrics(oneUp).horizontalAdvance(text), full - 1);
}

}  // namespace
}  // namespace quorvel::test
