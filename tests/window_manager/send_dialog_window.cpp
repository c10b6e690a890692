// SPDX-License-Identifier: MIT
// The send dialog on its own, for the tests under a real X server: it
// lists the files given, chooses the MIDI system and the port once the
// port is there, prints "ready" and leaves the rest to the user (or to
// xdotool).
//
//   send_dialog_window MIDI_API PORT FILE...

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "app/port_picker.h"
#include "app/send_dialog.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s MIDI_API PORT FILE...\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const QByteArray api(argv[1]);
    const QByteArray port(argv[2]);
    std::vector<std::string> files(argv + 3, argv + argc);
    quorvel::SendDialog dialog(nullptr, files);
    QObject::connect(&dialog, &QDialog::finished, &app, &QApplication::quit);
    dialog.show();
    quorvel::PortPicker& picker = *dialog.port;
    picker.systems->setCurrentIndex(picker.systems->findData(api));
    // The peer's port may come after the first list: the list is asked
    // for again until it holds the port.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (picker.Listing()) return;
        const int index = picker.ports->findData(port);
        if (index < 0) return picker.Refresh();
        picker.ports->setCurrentIndex(index);
        poll.stop();
        std::printf("ready\n");
        std::fflush(stdout);
    });
    poll.start(100);
    return app.exec();
}
