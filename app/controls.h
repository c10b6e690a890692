// SPDX-License-Identifier: MIT
#pragma once
// Qt stand-ins for the window's simple controls. Each carries its event as a
// plain callable: set in code, a control calls it directly, so an exception
// reaches the code that set it; moved by the user, the control calls it under
// TApplication::Guard, so no exception crosses Qt's event loop.

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <string>

namespace quorvel {

// A label that sizes itself to its text, its top left corner staying put.
// Its text ends at its right edge: where the face in use is wider than the
// design font, the text is set smaller until it does.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent);
    std::string Caption() const;
    void SetCaption(const std::string& text);
    // The font of the design, used wherever the text fits at its size.
    void SetDesignFont(const QFont& font);
    // Where the text must end, in the parent's coordinates (0: anywhere);
    // takes effect with the next caption.
    void SetRightEdge(int right) { rightEdge_ = right; }
    int RightEdge() const { return rightEdge_; }

private:
    QFont design_;
    int rightEdge_ = 0;
};

// A one-line edit box. OnChange runs whenever the text changes, whether the
// user typed or code set it. A text set in code keeps its bytes, even where
// they are not UTF-8 and the box can only show replacement marks, until the
// box's text is edited.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent);
    std::string Text() const;
    // Sets the text; runs OnChange (exceptions pass to the caller) only when
    // the text differs from the current one.
    void SetText(const std::string& text);

    std::function<void()> OnChange;

private:
    std::string bytes_;  // as last set in code
    QString shown_;      // how the box showed bytes_
};

// A push button that Enter and Return press as Space does, as a musician
// used to other desktops' buttons expects.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent);
    std::function<void()> OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A push button of a stock kind; the close kind shows the platform's Close
// text and icon and closes its window when clicked.
class TBitBtn : public TButton {
    Q_OBJECT
public:
    enum class Kind { bkCustom, bkClose };
    explicit TBitBtn(QWidget* parent);
    void SetKind(Kind kind);

private:
    Kind kind_ = Kind::bkCustom;
};

// A button that never takes the focus and shows a picture (Glyph).
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    enum class Layout { blGlyphLeft, blGlyphRight };
    explicit TSpeedButton(QWidget* parent);
    void SetGlyph(const QPixmap& glyph);
    // Where the picture stands beside a caption; without one it is centred.
    void SetLayout(Layout layout);

    std::function<void()> OnClick;
};

}  // namespace quorvel
