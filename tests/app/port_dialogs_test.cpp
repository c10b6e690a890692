// SPDX-License-Identifier: MIT
// The send and receive dialogs without a port: what their controls ask of
// the engine, the files' bytes, and the written form. Sends and recordings
// themselves run against JACK (tests/ports_jack/jack_dialogs_test.cpp).

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "app/port_dialogs.h"
#include "app/receive_dialog.h"
#include "app/send_dialog.h"
#include "tests/app/window_fixture.h"

namespace quorvel::test {
namespace {

TEST(SendDialogControls, AskTheEngineForWhatTheyShow) {
    EnsureApplication();
    SendDialog dialog(nullptr, {});
    EXPECT_EQ(dialog.windowTitle().toStdString(), SendDialogTitle);
    // The command line's defaults.
    PortSettings settings = dialog.Settings();
    EXPECT_EQ(settings.pacing.bytesPerSecond, 3125);
    EXPECT_EQ(settings.pacing.pauseMs, 100);
    EXPECT_EQ(settings.pacing.packetBytes, 0);
    EXPECT_FALSE(settings.followFileTiming);
    EXPECT_EQ(settings.fileGapMs, 0);
    EXPECT_FALSE(settings.force);

    dialog.rate->setValue(1500);
    dialog.pause->setValue(300);
    dialog.packet->setValue(256);
    dialog.followTiming->setChecked(true);
    dialog.fileGap->setValue(2000);
    dialog.force->setChecked(true);
    settings = dialog.Settings();
    EXPECT_EQ(settings.pacing.bytesPerSecond, 1500);
    EXPECT_EQ(settings.pacing.pauseMs, 300);
    EXPECT_EQ(settings.pacing.packetBytes, 256);
    EXPECT_TRUE(settings.followFileTiming);
    EXPECT_EQ(settings.fileGapMs, 2000);
    EXPECT_TRUE(settings.force);
}

// A name that is no UTF-8 keeps its bytes from the list to the engine, and
// Remove takes the selected files only.
TEST(SendDialogControls, FilesKeepTheirBytesAndOrder) {
    EnsureApplication();
    const std::vector<std::string> files{"/tmp/b\xFF.syx", "/tmp/a.mid", "/tmp/c.txt"};
    SendDialog dialog(nullptr, files);
    EXPECT_EQ(dialog.Files(), files);
    // No port listed: nothing to send to.
    EXPECT_FALSE(dialog.send->isEnabled());
    EXPECT_FALSE(dialog.removeFiles->isEnabled());
    dialog.files->item(1)->setSelected(true);
    ASSERT_TRUE(dialog.removeFiles->isEnabled());
    dialog.removeFiles->click();
    EXPECT_EQ(dialog.Files(), (std::vector<std::string>{"/tmp/b\xFF.syx", "/tmp/c.txt"}));
}

struct FormCase {
    const char* name;
    const char* file;
    const char* form;
};

class ReceiveDialogForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(ReceiveDialogForm, NamesTheFormTheExtensionChooses) {
    EnsureApplication();
    ReceiveDialog dialog(nullptr);
    dialog.outputFile->setText(GetParam().file);
    EXPECT_EQ(dialog.outputForm->text().toStdString(), GetParam().form);
}

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiveDialogForm,
    ::testing::Values(FormCase{"Dump", "/tmp/x.syx", "written as a sysex dump (.syx)"},
                      FormCase{"MidiFileAnyCase", "/tmp/x.MID", "written as a Standard MIDI File"},
                      FormCase{"HexText", "x.txt", "written as hex text"},
                      FormCase{"AnyOtherNameIsADump", "x.bin", "written as a sysex dump (.syx)"},
                      // The engine writes raw bytes for a name its table does not know.
                      FormCase{"MidiLongExtensionIsADump", "/tmp/x.midi", "written as a sysex dump (.syx)"},
                      FormCase{"HiddenNameIsADump", "/tmp/.mid", "written as a sysex dump (.syx)"},
                      FormCase{"None", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReceiveDialogControls, AskTheEngineForWhatTheyShow) {
    EnsureApplication();
    ReceiveDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle().toStdString(), ReceiveDialogTitle);
    EXPECT_EQ(dialog.Settings().limits.idle, std::chrono::milliseconds(1000));
    EXPECT_EQ(dialog.Settings().limits.timeout, midi::Duration::zero());
    dialog.idle->setValue(250);
    dialog.timeout->setValue(2.5);
    EXPECT_EQ(dialog.Settings().limits.idle, std::chrono::milliseconds(250));
    EXPECT_EQ(dialog.Settings().limits.timeout, std::chrono::milliseconds(2500));
    // Without a port and a file there is nothing to record.
    EXPECT_FALSE(dialog.record->isEnabled());
    EXPECT_FALSE(dialog.stop->isEnabled());
}

}  // namespace
}  // namespace quorvel::test
