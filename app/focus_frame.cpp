// SPDX-License-Identifier: MIT
#include "app/focus_frame.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace quorvel {

FocusFrame::FocusFrame(QWidget* window, const QColor& colour) : QWidget(window), colour_(colour) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

void FocusFrame::Follow(QWidget* now) {
    if (target_) target_->removeEventFilter(this);
    target_ = nullptr;
    if (!now || now == parentWidget() || !parentWidget()->isAncestorOf(now) || now->focusPolicy() == Qt::NoFocus) {
        hide();
        return;
    }
    target_ = now;
    target_->installEventFilter(this);
    PlaceAround();
}

void FocusFrame::PlaceAround() {
    if (!target_ || target_->isHidden()) {
        hide();
        return;
    }
    const QPoint topLeft = target_->mapTo(parentWidget(), QPoint(0, 0));
    setGeometry(QRect(topLeft, target_->size()).adjusted(-1, -1, 1, 1));
    // Controls made after the frame would otherwise be drawn over it.
    raise();
    show();
    update();
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            PlaceAround();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect outer = rect();
    for (int i = 0; i < LineWidth; ++i) {
        const QRect ring = outer.adjusted(i, i, -i, -i);
        painter.fillRect(ring.left(), ring.top(), ring.width(), 1, colour_);
        painter.fillRect(ring.left(), ring.bottom(), ring.width(), 1, colour_);
        painter.fillRect(ring.left(), ring.top(), 1, ring.height(), colour_);
        painter.fillRect(ring.right(), ring.top(), 1, ring.height(), colour_);
    }
}

}  // namespace quorvel
