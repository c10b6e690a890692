// SPDX-License-Identifier: MIT
#include "app/window_services.h"

#include <QDesktopServices>
#include <QMessageBox>

#include "app/application.h"
#include "app/open_file_dialog.h"
#include "app/qt_text.h"
#include "app/select_dir_dialog.h"

namespace quorvel {

WindowServices DesktopServices() {
    WindowServices s;
    s.plainMessage = [](QWidget* owner, const std::string& text) {
        QMessageBox box(QMessageBox::NoIcon, ToQt(TApplication::Title()), ToQt(text), QMessageBox::Ok, owner);
        box.exec();
    };
    s.errorBox = [](QWidget* owner, const std::string& text, const std::string& detail) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), ToQt(text), QMessageBox::Ok, owner);
        if (!detail.empty()) box.setInformativeText(ToQt(detail));
        box.exec();
    };
    s.confirm = [](QWidget* owner, const std::string& text) {
        QMessageBox box(QMessageBox::Question, ToQt(TApplication::Title()), ToQt(text),
                        QMessageBox::Yes | QMessageBox::No, owner);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    };
    s.openFiles = [](TOpenDialog& dialog, QWidget* owner) { return ExecuteQtOpenDialog(dialog, owner); };
    s.selectDirectory = [](std::string& folder, int helpContext, QWidget* owner) {
        return SelectDirectory(folder, helpContext, owner);
    };
    s.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return s;
}

}  // namespace quorvel
