// SPDX-License-Identifier: MIT
#include "tests/app/window_fixture.h"

#include <QEvent>

#include <fstream>

#include "app/application.h"
#include "app/qt_text.h"

namespace quorvel::test {

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static TApplication* app = [] {
        auto* a = new TApplication(argc, argv);
        TApplication::SetTitle("Quorvel");
        return a;
    }();
    (void)app;
}

CaptionLog::CaptionLog(QWidget* window) : QObject(window) { window->installEventFilter(this); }

bool CaptionLog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowTitleChange)
        captions.push_back(FromQt(static_cast<QWidget*>(watched)->windowTitle()));
    return false;
}

WindowTest::WindowTest() : iniPath(dir / "Quorvel.ini") {
    EnsureApplication();
    services.plainMessage = [this](QWidget*, const std::string& text) { events.push_back("message: " + text); };
    services.errorBox = [this](QWidget*, const std::string& text, const std::string& detail) {
        events.push_back("error: " + text + (detail.empty() ? "" : " | detail"));
    };
    services.confirm = [this](QWidget*, const std::string& text) {
        events.push_back("confirm: " + text);
        return confirmAnswer;
    };
    services.openFiles = [this](TOpenDialog& dialog, QWidget*) {
        dialogFilter = dialog.Filter;
        dialogInitialDir = dialog.InitialDir;
        dialog.Files.Clear();
        for (const std::string& f : choice) dialog.Files.Add(f);
        return !choice.empty();
    };
    services.selectDirectory = [](std::string&, int, QWidget*) { return false; };
    services.openUrl = [this](const QUrl& url) { events.push_back("url: " + FromQt(url.toString())); };
    services.iniPath = iniPath;
    TApplication::ExceptionBox = [this](const std::string& m) { events.push_back("exception: " + m); };
}

WindowTest::~WindowTest() {
    window.reset();
    TApplication::ExceptionBox = nullptr;
}

TfMain& WindowTest::Open(const std::string& settingsText) {
    if (!settingsText.empty()) std::ofstream(iniPath, std::ios::binary) << settingsText;
    window = std::make_unique<TfMain>(services);
    return *window;
}

}  // namespace quorvel::test
