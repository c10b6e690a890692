// SPDX-License-Identifier: MIT
#include "app/controls.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QStyle>

#include "app/application.h"
#include "app/qt_text.h"
#include "app/text_fit.h"

namespace quorvel {

TLabel::TLabel(QWidget* parent) : QLabel(parent) {}

std::string TLabel::Caption() const { return FromQt(text()); }

void TLabel::SetCaption(const std::string& text) {
    const QString shown = ToQt(text);
    if (rightEdge_ > 0) setFont(FittedFont(design_, shown, rightEdge_ - x()));
    setText(shown);
    adjustSize();
}

void TLabel::SetDesignFont(const QFont& font) {
    design_ = font;
    setFont(font);
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // textEdited comes from the user only; changes made in code go through
    // SetText, which runs the handler itself.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (OnChange) TApplication::Guard(OnChange);
    });
}

std::string TEdit::Text() const { return text() == shown_ ? bytes_ : PathFromQt(text()); }

void TEdit::SetText(const std::string& text) {
    if (text == Text()) return;
    bytes_ = text;
    shown_ = PathToQt(text);
    setText(shown_);
    if (OnChange) OnChange();
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick) TApplication::Guard(OnClick);
    });
}

void TButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter comes with KeypadModifier; any other modifier makes
    // it someone else's shortcut.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A key held down presses once, not at the repeat rate.
        if (!event->isAutoRepeat()) click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TBitBtn::TBitBtn(QWidget* parent) : TButton(parent) {
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (kind_ == Kind::bkClose) window()->close();
    });
}

void TBitBtn::SetKind(Kind kind) {
    kind_ = kind;
    if (kind != Kind::bkClose) return;
    // The platform's own wording of Close, as its dialogs show it.
    const QDialogButtonBox stock(QDialogButtonBox::Close);
    setText(stock.button(QDialogButtonBox::Close)->text());
    setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton, nullptr, this));
}

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick) TApplication::Guard(OnClick);
    });
}

void TSpeedButton::SetGlyph(const QPixmap& glyph) {
    setIcon(QIcon(glyph));
    setIconSize(glyph.size());
}

void TSpeedButton::SetLayout(Layout layout) {
    setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    setLayoutDirection(layout == Layout::blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

}  // namespace quorvel
