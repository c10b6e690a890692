// SPDX-License-Identifier: MIT
#pragma once
// The window has one size, in the desktop's scaled pixels. Where the screen
// it opens on is too small for it at the scale in force (QT_SCALE_FACTOR=2
// on a 1280 x 800 screen, say), the program starts again at the largest
// scale that fits, since Qt reads its scale only at start-up.

#include <QSize>

#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// The scale factor to start with so that a window of outer size `window`
// (at scale 1) fits a screen of `screenPixels` device pixels; nothing when
// it fits at `scale`, the factor in force.
std::optional<double> FittingScale(QSize window, QSize screenPixels, double scale);

class ScaleFit {
public:
    // Keeps the command line as given: the application object takes Qt's
    // own arguments out of it.
    ScaleFit(int argc, char** argv);
    // With the application object made: when a window of outer size
    // `window` does not fit the primary screen, runs the program again with
    // QT_SCALE_FACTOR lowered to fit, once; returns only when it fits, or
    // when the new start failed (the window is then placed as well as it
    // can be).
    void RestartIfTooLarge(QSize window) const;

private:
    std::vector<std::string> args_;
};

}  // namespace quorvel
