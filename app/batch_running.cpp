// While a batch runs, the window neither starts a second one nor closes.

#include <QCloseEvent>
#include <QTimer>

#include "app/Main.h"

namespace quorvel {

void TfMain::RunBatch(const std::function<void()>& run) {
    if (batchRunning_) return;
    struct Running {
        TfMain& window;
        explicit Running(TfMain& w) : window(w) { window.batchRunning_ = true; }
        ~Running() {
            window.batchRunning_ = false;
            // A close asked for during the run is carried out once the
            // handler that ran it has returned to the message loop.
            if (window.closeWaiting_) QTimer::singleShot(0, &window, [w = &window] { w->close(); });
        }
    } running{*this};
    run();
}

// The run's caption updates let events other than the user's input in, so
// the window manager's close request can arrive mid-run: the run goes on to
// its end, and the window closes after it.
void TfMain::closeEvent(QCloseEvent* event) {
    if (BatchRunning()) {
        closeWaiting_ = true;
        event->ignore();
        return;
    }
    closeWaiting_ = false;
    QWidget::closeEvent(event);
}

}  // namespace quorvel
