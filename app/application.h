// SPDX-License-Identifier: MIT
#pragma once
// The application object: its title, its exception box, and the one place
// where exceptions raised by event handlers end up.

#include <QApplication>

#include <functional>
#include <string>

namespace quorvel {

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    // Shown on plain message boxes and the exception box ("Quorvel").
    static std::string Title();
    static void SetTitle(const std::string& title);

    // Shows an exception's message in the exception box (a test can replace
    // the box through ExceptionBox).
    static void ShowException(const std::string& message);
    static std::function<void(const std::string&)> ExceptionBox;

    // Shows the exception being handled; call only inside a catch block.
    static void ShowCurrentException();

    // Runs an event handler; an exception leaving it is shown in the
    // exception box instead of crossing Qt's event loop.
    static void Guard(const std::function<void()>& handler);

    // The backstop for exceptions from Qt's own event delivery.
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace quorvel
