// SPDX-License-Identifier: MIT
#pragma once
// What the main window asks of the desktop: its modal boxes, the file and
// folder dialogs, the browser and the place of the settings file. Tests put
// scripts in place of each, so a batch runs without a modal loop.

#include <QUrl>

#include <functional>
#include <string>

#include "platform/open_dialog.h"

class QWidget;

namespace quorvel {

struct WindowServices {
    // A modal box with one OK button and the application's title.
    std::function<void(QWidget* owner, const std::string& text)> plainMessage;
    // A modal error box captioned "Error"; detail is the system's reason or empty.
    std::function<void(QWidget* owner, const std::string& text, const std::string& detail)> errorBox;
    // A modal question with Yes and No and the application's title: true for Yes.
    std::function<bool(QWidget* owner, const std::string& text)> confirm;
    // Runs the open-file dialog with its settings; true when files were chosen.
    std::function<bool(TOpenDialog& dialog, QWidget* owner)> openFiles;
    // The folder chooser: true, and folder changed, after OK.
    std::function<bool(std::string& folder, int helpContext, QWidget* owner)> selectDirectory;
    // Opens a web page in the default browser; the outcome is not reported.
    std::function<void(const QUrl& url)> openUrl;
    // Full path of the settings file; empty means the usual place (SettingsPath).
    std::string iniPath;
};

// The real boxes, dialogs and browser.
WindowServices DesktopServices();

}  // namespace quorvel
