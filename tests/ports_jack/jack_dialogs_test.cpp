// SPDX-License-Identifier: MIT
// The send and receive dialogs against the peer on the JACK dummy server,
// driven as a user drives them: fields set, the button clicked, and the
// window's events run while the port engine works on its own thread.

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/port_picker.h"
#include "app/receive_dialog.h"
#include "app/send_dialog.h"
#include "tests/ports_jack/jack_harness.h"

namespace quorvel::test {
namespace {

// Made once and never destroyed, as in the window tests: the program's end
// tears down what Qt's own globals still need.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "jack_window_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    (void)app;
}

// Runs the window's events until done() holds; false after the seconds.
bool RunEventsUntil(const std::function<bool()>& done, int seconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Lists the ports again until the one named is there, and chooses it.
bool ChoosePort(PortPicker& picker, const std::string& name) {
    const QByteArray data = QByteArray::fromStdString(name);
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!RunEventsUntil([&] { return !picker.Listing(); }, 10)) return false;
        picker.systems->setCurrentIndex(picker.systems->findData(QByteArray("jack")));
        if (!RunEventsUntil([&] { return !picker.Listing(); }, 10)) return false;
        const int index = picker.ports->findData(data);
        if (index >= 0) {
            picker.ports->setCurrentIndex(index);
            return true;
        }
        picker.Refresh();
    }
    return false;
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
};

// Two files, a dump and a MIDI file, arrive at the peer as their messages,
// byte for byte; the bar reaches 100 % and the window's own timer kept
// running while the cable's pace took about a second.
TEST_F(Dialogs, SendArrivesByteForByteAndTheBarReachesTheEnd) {
    TempDir dir;
    const std::vector<Bytes> first{Message(1200, 1), Message(300, 2)};
    const Bytes second = Message(1500, 3);
    WriteBytes(dir / "bank.syx", Join(first));
    WriteBytes(dir / "voice.syx", second);
    Peer peer("dialog");
    ASSERT_TRUE(peer.Ready());

    SendDialog dialog(nullptr, {dir / "bank.syx", dir / "voice.syx"});
    dialog.show();
    ASSERT_TRUE(ChoosePort(*dialog.port, "dialog:in"));
    dialog.pause->setValue(20);
    EXPECT_EQ(dialog.rate->value(), 3125);
    int highest = 0;
    QObject::connect(dialog.progress, &QProgressBar::valueChanged, [&](int v) { highest = std::max(highest, v); });
    int ticks = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++ticks; });
    beat.start(50);

    ASSERT_TRUE(dialog.send->isEnabled());
    dialog.send->click();
    EXPECT_TRUE(dialog.Sending());
    EXPECT_TRUE(dialog.stop->isEnabled());
    ASSERT_TRUE(RunEventsUntil([&] { return !dialog.Sending(); }, 60));
    beat.stop();

    EXPECT_EQ(dialog.messages->toPlainText().toStdString(), "");
    EXPECT_EQ(dialog.progress->value(), 100);
    EXPECT_EQ(highest, 100);
    EXPECT_EQ(dialog.progressText->text().toStdString(), "Every message was sent.");
    // 3000 bytes at 3125 a second: about a second, with the window's events
    // delivered all along.
    EXPECT_GE(ticks, 10);
    EXPECT_EQ(peer.Finish().Joined(), Join({first[0], first[1], second}));
}

// Stop ends the send after the message being sent: the peer has whole
// messages only, fewer than all, and the window says how far it got.
TEST_F(Dialogs, StopEndsAfterTheMessageBeingSent) {
    TempDir dir;
    std::vector<Bytes> messages;
    for (std::uint8_t i = 0; i < 20; ++i) messages.push_back(Message(500, i));
    WriteBytes(dir / "long.syx", Join(messages));
    Peer peer("stopped");
    ASSERT_TRUE(peer.Ready());

    SendDialog dialog(nullptr, {dir / "long.syx"});
    dialog.show();
    ASSERT_TRUE(ChoosePort(*dialog.port, "stopped:in"));
    ASSERT_TRUE(dialog.send->isEnabled());
    dialog.send->click();
    ASSERT_TRUE(RunEventsUntil([&] { return dialog.progress->value() >= 10 || !dialog.Sending(); }, 30));
    ASSERT_TRUE(dialog.Sending()) << dialog.messages->toPlainText().toStdString();
    dialog.stop->click();
    ASSERT_TRUE(RunEventsUntil([&] { return !dialog.Sending(); }, 30));

    const std::string text = dialog.messages->toPlainText().toStdString();
    EXPECT_EQ(text.rfind("Stopped after ", 0), 0u) << text;
    EXPECT_LT(dialog.progress->value(), 100);
    const Bytes got = peer.Finish().Joined();
    const Bytes all = Join(messages);
    ASSERT_LT(got.size(), all.size());
    ASSERT_GT(got.size(), 0u);
    EXPECT_EQ(got.size() % 500, 0u) << "a message was cut";
    EXPECT_EQ(got, Bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(got.size())));
}

// A file the check refuses sends nothing, with the command line's words and
// the problem the check names.
TEST_F(Dialogs, ARefusedFileSendsNothingAndSaysWhy) {
    TempDir dir;
    WriteBytes(dir / "cut.syx", Hex("F0 43 10 01"));
    Peer peer("refused");
    ASSERT_TRUE(peer.Ready());
    SendDialog dialog(nullptr, {dir / "cut.syx"});
    dialog.show();
    ASSERT_TRUE(ChoosePort(*dialog.port, "refused:in"));
    dialog.send->click();
    ASSERT_TRUE(RunEventsUntil([&] { return !dialog.Sending(); }, 30));
    EXPECT_EQ(dialog.messages->toPlainText().toStdString(),
              "File " + (dir / "cut.syx") +
                  " holds no well-formed sysex message; nothing was sent\n"
                  "  offset 0: message without F7, runs to the end of the data");
    EXPECT_EQ(dialog.progressText->text().toStdString(), "The send did not go through whole; see below.");
    EXPECT_EQ(peer.Finish().Joined(), Bytes{});
}

// A request sent first starts the peer's dump, which is written whole; the
// window counts the bytes.
TEST_F(Dialogs, ReceiveRecordsTheDumpARequestStarts) {
    TempDir dir;
    const Bytes request = Hex("F0 7E 7F 06 01 F7");
    const Bytes dump = Join({Message(1200, 1), Message(15, 2), Message(3000, 4)});
    WriteBytes(dir / "request.syx", request);
    Peer peer("recorded", dump, 1000, request.size());
    ASSERT_TRUE(peer.Ready());

    ReceiveDialog dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(ChoosePort(*dialog.port, "recorded:out"));
    dialog.requestFile->setText(QString::fromStdString(dir / "request.syx"));
    dialog.outputFile->setText(QString::fromStdString(dir / "got.syx"));
    EXPECT_EQ(dialog.outputForm->text().toStdString(), "written as a sysex dump (.syx)");
    dialog.idle->setValue(500);
    dialog.timeout->setValue(30);
    ASSERT_TRUE(dialog.record->isEnabled());
    dialog.record->click();
    ASSERT_TRUE(RunEventsUntil([&] { return !dialog.Receiving(); }, 60));

    EXPECT_EQ(dialog.messages->toPlainText().toStdString(), "");
    EXPECT_EQ(ReadBytes(dir / "got.syx"), dump);
    EXPECT_EQ(dialog.receivedText->text().toStdString(), "Received 4,215 bytes; the whole dump was written.");
    EXPECT_EQ(peer.Finish().Joined(), request);
}

// Nothing arrives before the timeout: the window shows the command line's
// message, and no file is written.
TEST_F(Dialogs, ReceiveSaysWhenNothingCame) {
    TempDir dir;
    Peer peer("silent");
    ASSERT_TRUE(peer.Ready());
    ReceiveDialog dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(ChoosePort(*dialog.port, "silent:out"));
    dialog.outputFile->setText(QString::fromStdString(dir / "none.mid"));
    EXPECT_EQ(dialog.outputForm->text().toStdString(), "written as a Standard MIDI File");
    dialog.timeout->setValue(1);
    dialog.record->click();
    ASSERT_TRUE(RunEventsUntil([&] { return !dialog.Receiving(); }, 30));
    EXPECT_EQ(dialog.messages->toPlainText().toStdString(),
              "Nothing was received from silent:out before the timeout");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.mid"));
}

}  // namespace
}  // namespace quorvel::test
