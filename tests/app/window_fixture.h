// SPDX-License-Identifier: MIT
#pragma once
// A main window on scripted services, with its settings file in a fresh
// temporary folder, for tests under QT_QPA_PLATFORM=offscreen.

#include <QObject>

#include <memory>
#include <string>
#include <vector>

#include "app/Main.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {

// The application object every window test needs; made once.
void EnsureApplication();

// Records every caption the window shows, in order.
class CaptionLog : public QObject {
public:
    explicit CaptionLog(QWidget* window);
    std::vector<std::string> captions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class WindowTest {
public:
    WindowTest();
    ~WindowTest();

    // Builds the window; the settings file holds settingsText first when given.
    TfMain& Open(const std::string& settingsText = {});
    std::string Settings() const { return ReadText(iniPath); }

    TempDir dir;
    std::string iniPath;
    WindowServices services;
    std::unique_ptr<TfMain> window;

    // What the scripted services saw, in order: "message: ...", "error: ...
    // | detail", "url: ...", "exception: ...", "confirm: ...".
    std::vector<std::string> events;
    // What the scripted confirmation answers: true for Yes.
    bool confirmAnswer = true;
    // The files the scripted open-file dialog answers with; empty cancels.
    std::vector<std::string> choice;
    // The settings the dialog was run with.
    std::string dialogFilter, dialogInitialDir;
};

}  // namespace quorvel::test
