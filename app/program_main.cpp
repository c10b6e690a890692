// SPDX-License-Identifier: MIT
// Quorvel: the window program.

#include <QTimer>

#include <csignal>
#include <iostream>

#include "app/Main.h"
#include "app/application.h"
#include "app/close_on_signal.h"
#include "app/program_info.h"
#include "app/screen_fit.h"
#include "app/start_request.h"

int main(int argc, char** argv) {
    // Past the file-size limit a write then fails with EFBIG, which the run
    // reports for that output and goes on, instead of the process dying.
    std::signal(SIGXFSZ, SIG_IGN);
    if (const auto status = quorvel::AnswerInfoRequest(argc, argv, std::cout)) return *status;
    const quorvel::ScaleFit scaleFit(argc, argv);
    quorvel::TApplication app(argc, argv);
    scaleFit.RestartIfTooLarge(QSize(quorvel::TfMain::OuterWidth, quorvel::TfMain::OuterHeight));
    quorvel::TApplication::SetTitle("Quorvel");
    quorvel::CloseWindowsOnTerminationSignals();
    // Qt has taken its own options out of argv by now.
    const quorvel::StartRequest request = quorvel::ParseStartRequest(argc, argv);
    for (const std::string& warning : request.warnings) std::cerr << "quorvel: " << warning << '\n';
    try {
        quorvel::TfMain window;
        window.show();
        // Once the window is up, as a drop would come.
        QTimer::singleShot(0, &window, [&window, &request] {
            quorvel::TApplication::Guard([&] { quorvel::CarryOut(window, request); });
        });
        app.exec();
    } catch (...) {
        // Start-up failed (a settings write, most likely): say why and end
        // as a normal close does.
        quorvel::TApplication::ShowCurrentException();
    }
    return 0;
}
