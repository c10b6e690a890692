// SPDX-License-Identifier: MIT
#include "app/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>

#ifdef __unix__
#include <unistd.h>
#endif

namespace quorvel {
namespace {

// Set on the new start, so that a screen that cannot fit the window even
// then does not start the program over and over.
const char* const FittedMark = "QUORVEL_SCALE_FITTED";

double ScaleInForce() {
    const char* text = std::getenv("QT_SCALE_FACTOR");
    if (!text || !*text) return 1.0;
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    return end != text && scale > 0 ? scale : 1.0;
}

}  // namespace

std::optional<double> FittingScale(QSize window, QSize screenPixels, double scale) {
    if (window.isEmpty() || screenPixels.isEmpty() || scale <= 0) return std::nullopt;
    const auto fits = [&](double s) {
        return std::ceil(window.width() * s) <= screenPixels.width() &&
               std::ceil(window.height() * s) <= screenPixels.height();
    };
    if (fits(scale)) return std::nullopt;
    const double largest = std::min(static_cast<double>(screenPixels.width()) / window.width(),
                                    static_cast<double>(screenPixels.height()) / window.height());
    // In hundredths, rounded down, and a hundredth less: the frame's pixels
    // are rounded on their own and may come out one larger.
    return std::floor(largest * 100) / 100 - 0.01;
}

ScaleFit::ScaleFit(int argc, char** argv) : args_(argv, argv + argc) {}

void ScaleFit::RestartIfTooLarge(QSize window) const {
#ifdef __unix__
    if (std::getenv(FittedMark)) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || args_.empty()) return;
    // The window's size at scale 1 is what the scale in force makes of its
    // size in scaled pixels: the factor in QT_SCALE_FACTOR times the screen's
    // own (its dots per inch) is the device pixel ratio.
    const double ratio = screen->devicePixelRatio();
    const double screenOwn = ratio / ScaleInForce();
    const QSize pixels = screen->availableGeometry().size() * ratio;
    const std::optional<double> fitting = FittingScale(window * screenOwn, pixels, ScaleInForce());
    if (!fitting || *fitting <= 0) return;
    // Qt reads the factor with a point, whatever the user's language.
    std::ostringstream factor;
    factor.imbue(std::locale::classic());
    factor << *fitting;
    setenv("QT_SCALE_FACTOR", factor.str().c_str(), 1);
    setenv(FittedMark, "1", 1);
    std::vector<char*> argv;
    for (const std::string& arg : args_) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    // Not started again: go on at the scale asked for.
    unsetenv(FittedMark);
#else
    (void)window;
#endif
}

}  // namespace quorvel
