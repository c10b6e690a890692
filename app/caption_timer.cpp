// SPDX-License-Identifier: MIT
#include "app/caption_timer.h"

#include "app/application.h"

namespace quorvel {

TTimer::TTimer(QObject* parent) : QObject(parent) {
    // A coarse timer may fire up to 5 % early; the caption must stay 10 s.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(interval_);
    connect(&timer_, &QTimer::timeout, this, &TTimer::Tick);
}

void TTimer::SetInterval(int milliseconds) {
    interval_ = milliseconds;
    timer_.setInterval(milliseconds);
    if (enabled_) timer_.start();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    tickWaiting_ = false;
    if (enabled)
        timer_.start();
    else
        timer_.stop();
}

void TTimer::Tick() {
    if (!enabled_) return;
    if (holds_ > 0) {
        tickWaiting_ = true;
        return;
    }
    tickWaiting_ = false;
    if (OnTimer) TApplication::Guard(OnTimer);
}

TTimer::Hold::Hold(TTimer& timer) : timer_(timer) { ++timer_.holds_; }

TTimer::Hold::~Hold() {
    if (--timer_.holds_ == 0 && timer_.tickWaiting_) QTimer::singleShot(0, &timer_, &TTimer::Tick);
}

}  // namespace quorvel
