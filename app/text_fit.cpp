// SPDX-License-Identifier: MIT
#include "app/text_fit.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace quorvel {
namespace {

// Below this a text is no longer legible; it is better clipped than unreadable.
constexpr int SmallestPixelSize = 7;
// The gap QCommonStyle leaves between a push button's icon and its text.
constexpr int IconTextGap = 4;

}  // namespace

QFont FittedFont(const QFont& design, const QString& text, int room) {
    QFont font = design;
    for (int size = design.pixelSize(); size > SmallestPixelSize; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= room) return font;
    }
    font.setPixelSize(std::min(design.pixelSize(), SmallestPixelSize));
    return font;
}

int TextRoom(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle* style = button.style();
    if (qobject_cast<const QRadioButton*>(&button))
        return style->subElementRect(QStyle::SE_RadioButtonContents, &option, &button).width();
    if (const auto* push = qobject_cast<const QPushButton*>(&button); push && push->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
    if (!button.icon().isNull()) room -= button.iconSize().width() + IconTextGap;
    return room;
}

void FitButtonText(QAbstractButton& button) {
    button.setFont(FittedFont(button.font(), button.text(), TextRoom(button)));
}

}  // namespace quorvel
