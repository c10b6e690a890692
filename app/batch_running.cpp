// SPDX-License-Identifier: MIT
// While a batch runs, the window neither starts a second one nor closes; it
// keeps the run's record, shows a big file's progress, and opens the run
// report when the run is over.

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QScreen>
#include <QTimer>

#include "app/Main.h"
#include "app/application.h"
#include "app/run_progress.h"
#include "app/run_report.h"
#include "platform/exceptions.h"

namespace quorvel {

void TfMain::RunBatch(const std::function<void()>& run) {
    if (batchRunning_) return;
    std::string endingError;
    bool failed = false;
    bool stopped = false;
    {
        struct Running {
            TfMain& window;
            explicit Running(TfMain& w) : window(w) {
                window.batchRunning_ = true;
                // The menu's windows wait too, also where the run lets events in.
                for (QAction* action : window.menuActions_) action->setEnabled(false);
            }
            ~Running() {
                window.HideProgress();
                for (QAction* action : window.menuActions_) action->setEnabled(true);
                window.batchRunning_ = false;
                // A close asked for during the run is carried out once the
                // handler that ran it has returned to the message loop.
                if (window.closeWaiting_) QTimer::singleShot(0, &window, [w = &window] { w->close(); });
            }
        } running{*this};
        lastRun_.Begin(eOutDir->Text());
        if (progress_) progress_->Reset();
        try {
            run();
        } catch (const ERunStopped&) {
            stopped = true;
        } catch (...) {
            // Shown as the event's guard would show it, once the run's record
            // is complete.
            failed = true;
            endingError = CurrentExceptionMessage();
        }
    }
    lastRun_.Finish(endingError, stopped);
    if (failed) {
        try {
            TApplication::ShowException(endingError);
        } catch (...) {
            // The box itself failed (no memory left): there is nobody to tell.
        }
    }
    if (!closeWaiting_ && lastRun_.TookFiles() && Settings(IniPath).RunReportShown()) ShowLastRunReport();
}

void TfMain::ShowLastRunReport() {
    if (!report_) {
        report_ = new RunReportWindow(services_.openUrl, this);
        PlaceReport();
    }
    report_->Show(lastRun_);
    report_->show();
    report_->raise();
    report_->activateWindow();
}

// Where the screen has room, the report opens below the window or beside
// it, so that neither hides the other; elsewhere it opens over the window,
// as a dialog does.
void TfMain::PlaceReport() {
    if (!isVisible() || !screen()) return;
    const QRect area = screen()->availableGeometry();
    const QRect window = frameGeometry();
    // The frame the report will get is taken to be the window's own.
    const QSize outer = report_->size() + (window.size() - size());
    for (const QPoint at : {QPoint(window.left(), window.bottom() + 1), QPoint(window.right() + 1, window.top())}) {
        if (area.contains(QRect(at, outer))) {
            report_->move(at);
            return;
        }
    }
}

RunReportWindow* TfMain::Report() const { return report_; }

RunProgressWindow* TfMain::Progress() const { return progress_; }

void TfMain::FilesTaken(const TStringList& files) { lastRun_.Taken(files); }

void TfMain::FileStarted(std::int64_t index, const std::string& input, const std::string& output) {
    turnClock_.start();
    lastRun_.Started(index, input, output);
}

void TfMain::FileWritten(std::int64_t index, const std::string& output) { lastRun_.Written(index, output); }

void TfMain::FileEnded(std::int64_t index) {
    HideProgress();
    lastRun_.Ended(index);
}

void TfMain::ShowTypeHint(std::int64_t index, const WrongTypeHint& hint) { lastRun_.Hint(index, hint); }

bool TfMain::FileProgress(std::int64_t /*index*/, std::int64_t done, std::int64_t total) {
    if (!progressShown_) {
        if (!turnClock_.isValid() || turnClock_.elapsed() < progressDelay_) return true;
        if (!progress_) progress_ = new RunProgressWindow(this);
        progress_->show();
        progress_->raise();
        progress_->activateWindow();
        progressShown_ = true;
    }
    progress_->ShowProgress(FileName, done, total);
    {
        // As in SetCaption, the caption timer waits for the run's end; and a
        // second run cannot start, since BatchRunning() refuses it.
        const TTimer::Hold hold(*Timer);
        const InputOnlyTo onlyTo(progress_);
        QCoreApplication::processEvents();
    }
    return !progress_ || !progress_->StopAsked();
}

void TfMain::HideProgress() {
    if (progress_) progress_->hide();
    progressShown_ = false;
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
