// SPDX-License-Identifier: MIT
#include "app/application.h"

#include <QMessageBox>

#include <exception>
#include <new>

#include "app/qt_text.h"
#include "platform/exceptions.h"

namespace quorvel {
namespace {

std::string& TitleText() {
    static std::string title;
    return title;
}

void ShowDefaultExceptionBox(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, ToQt(TApplication::Title()), ToQt(message), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

}  // namespace

std::function<void(const std::string&)> TApplication::ExceptionBox;

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

std::string TApplication::Title() { return TitleText(); }

void TApplication::SetTitle(const std::string& title) {
    TitleText() = title;
    // Not the display name: Qt would append that to every window caption.
    setApplicationName(ToQt(title));
}

void TApplication::ShowException(const std::string& message) {
    if (ExceptionBox)
        ExceptionBox(message);
    else
        ShowDefaultExceptionBox(message);
}

void TApplication::ShowCurrentException() {
    const std::string message = CurrentExceptionMessage();
    try {
        ShowException(message);
    } catch (...) {
        // The box itself failed (no memory left): there is nobody to tell.
    }
}

void TApplication::Guard(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        ShowCurrentException();
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

}  // namespace quorvel
