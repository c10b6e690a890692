// SPDX-License-Identifier: MIT
#pragma once
// A timer with an interval and an on/off switch, calling OnTimer each time
// the interval has passed while it is on.

#include <QObject>
#include <QTimer>

#include <functional>

namespace quorvel {

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent);

    int Interval() const { return interval_; }
    // Milliseconds; a running timer starts its count again.
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    // Switching on a timer that is already on does not restart its count.
    void SetEnabled(bool enabled);

    // While a hold lasts, ticks wait; a waiting tick is delivered when the
    // message loop next runs after the hold. Used where the window lets Qt
    // paint without handing control to the user or to the timer.
    class Hold {
    public:
        explicit Hold(TTimer& timer);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        TTimer& timer_;
    };

    std::function<void()> OnTimer;

private:
    void Tick();

    QTimer timer_;
    int interval_ = 1000;
    bool enabled_ = false;
    int holds_ = 0;
    bool tickWaiting_ = false;
};

}  // namespace quorvel
