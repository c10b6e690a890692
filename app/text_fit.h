// SPDX-License-Identifier: MIT
#pragma once
// Texts that keep within the stored sizes of their controls whatever face
// the system gives for the design font: a face wider than the design's is
// set smaller, never larger than designed.

#include <QFont>
#include <QString>

class QAbstractButton;
class QWidget;

namespace quorvel {

// The design font at the largest pixel size, at most its own, at which text
// is at most room pixels wide; the smallest size tried when none fits.
QFont FittedFont(const QFont& design, const QString& text, int room);

// Pixels of a push or radio button's width that its text may take: what its
// style leaves beside the frame, the indicator and the icon.
int TextRoom(const QAbstractButton& button);

// Sets a button's font so that its text fits its stored width, starting
// from the font it has (sized in pixels, as every font of the window is).
void FitButtonText(QAbstractButton& button);

}  // namespace quorvel
