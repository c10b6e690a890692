// Quorvel: the window program.

#include <csignal>
#include <iostream>

#include "app/Main.h"
#include "app/application.h"
#include "app/close_on_signal.h"
#include "app/program_info.h"
#include "app/screen_fit.h"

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
    try {
        quorvel::TfMain window;
        window.show();
        app.exec();
    } catch (...) {
        // Start-up failed (a settings write, most likely): say why and end
        // as a normal close does.
        quorvel::TApplication::ShowCurrentException();
    }
    return 0;
}
