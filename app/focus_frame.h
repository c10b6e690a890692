// SPDX-License-Identifier: MIT
#pragma once
// A frame drawn around whichever control of a window has the keyboard
// focus, in a colour chosen against the window's background: the styles'
// own focus marks are too faint on the window's blue.

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace quorvel {

class FocusFrame : public QWidget {
    Q_OBJECT
public:
    // Follows the focus among the controls of window, which owns the frame.
    FocusFrame(QWidget* window, const QColor& colour);

    // The control the frame stands around; none while it is hidden.
    QWidget* Target() const { return target_; }
    // Width of the frame's line: one pixel outside the control, the rest
    // over its edge, so that the frame never covers a neighbour a pixel away.
    static constexpr int LineWidth = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(QWidget* now);
    void PlaceAround();

    QColor colour_;
    QPointer<QWidget> target_;
};

}  // namespace quorvel
