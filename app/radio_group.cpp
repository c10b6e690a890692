// SPDX-License-Identifier: MIT
#include "app/radio_group.h"

#include <QFontMetrics>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

#include "app/application.h"
#include "app/qt_text.h"

namespace quorvel {
namespace {

constexpr int ItemLeft = 8;
constexpr int BottomMargin = 5;

}  // namespace

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {}

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
    for (QRadioButton* b : buttons_) delete b;
    buttons_.clear();
    index_ = -1;
    for (const std::string& text : items) {
        auto* button = new QRadioButton(ToQt(text), this);
        const int index = Count();
        connect(button, &QAbstractButton::toggled, this, [this, index](bool checked) { UserToggled(index, checked); });
        buttons_.push_back(button);
        button->show();
    }
    ArrangeItems();
}

void TRadioGroup::SetItemIndex(int index) {
    index = std::clamp(index, -1, Count() - 1);
    if (index == index_) return;
    if (index < 0) {
        // Exclusive buttons refuse to be all unchecked; lift that for a moment.
        QRadioButton* current = Item(index_);
        const QSignalBlocker block(current);
        current->setAutoExclusive(false);
        current->setChecked(false);
        current->setAutoExclusive(true);
        index_ = -1;
        return;
    }
    {
        const QSignalBlocker block(Item(index));
        Item(index)->setChecked(true);
    }
    index_ = index;
    if (OnClick) OnClick();
}

void TRadioGroup::UserToggled(int index, bool checked) {
    if (!checked || index == index_) return;
    index_ = index;
    if (OnClick) TApplication::Guard(OnClick);
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    ArrangeItems();
}

// The items share the room below the title evenly, top to bottom.
void TRadioGroup::ArrangeItems() {
    if (buttons_.empty()) return;
    const int titleHeight = QFontMetrics(font()).height();
    const int room = std::max(0, height() - titleHeight - BottomMargin);
    const int rows = Count();
    const int rowHeight = room / rows;
    const int top = titleHeight + 1 + (room % rows) / 2;
    for (int i = 0; i < rows; ++i)
        Item(i)->setGeometry(ItemLeft, top + i * rowHeight, std::max(0, width() - 2 * ItemLeft), rowHeight);
}

}  // namespace quorvel
