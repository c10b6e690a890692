// Quorvel: the window program.

#include "app/Main.h"
#include "app/application.h"

int main(int argc, char** argv) {
    quorvel::TApplication app(argc, argv);
    quorvel::TApplication::SetTitle("Quorvel");
    try {
        quorvel::TfMain window;
        window.show();
        app.exec();
    } catch (...) {
        // Start-up failed (a settings write, most likely): say why and end
        // as a normal close does.
        quorvel::fMain = nullptr;
        quorvel::TApplication::ShowCurrentException();
    }
    return 0;
}
