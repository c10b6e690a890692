// SPDX-License-Identifier: MIT
#pragma once
// The progress of a big file's turn, in a small window of its own (not
// modal), with a Stop button; Esc stops too. The window's caption texts are
// the main window's business and stay as they are.

#include <QDialog>

#include <cstdint>
#include <string>

class QEvent;
class QLabel;
class QProgressBar;
class QPushButton;

namespace quorvel {

// The window's title, which tests look for.
inline constexpr const char* RunProgressTitle = "Quorvel progress";

class RunProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit RunProgressWindow(QWidget* parent);

    // Shows how far the file named has come: done of total (0: not known),
    // as the batch run's host is told it.
    void ShowProgress(const std::string& fileName, std::int64_t done, std::int64_t total);
    // True once Stop, Esc or the window's close asked to stop the run.
    bool StopAsked() const { return stopAsked_; }
    // A new run: no stop asked.
    void Reset();

    QPushButton* stopButton() const { return stop_; }
    QProgressBar* bar() const { return bar_; }
    QLabel* line() const { return line_; }

protected:
    // Esc and the close box ask to stop; the window stays until the turn ends.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* line_;
    QProgressBar* bar_;
    QPushButton* stop_;
    bool stopAsked_ = false;
};

// While it lives, the user's input reaches only the window given: the main
// window keeps painting and taking the window manager's requests during a
// run, but its controls and shortcuts wait.
class InputOnlyTo : public QObject {
public:
    explicit InputOnlyTo(QWidget* window);
    ~InputOnlyTo() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};

}  // namespace quorvel
