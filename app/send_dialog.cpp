// SPDX-License-Identifier: MIT
#include "app/send_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/port_dialogs.h"
#include "app/port_picker.h"
#include "app/port_worker.h"
#include "app/qt_text.h"

namespace quorvel {
namespace {

constexpr int PathRole = Qt::UserRole;
// The command line's limits, so that the window asks nothing it refuses.
constexpr int MostRate = 10'000'000;
constexpr int MostPacket = 1 << 20;
constexpr int DayMs = 86'400'000;
// The engine's defaults, so that a send from the window paces as one from
// the command line does unless the user changes them.
constexpr midi::Pacing DefaultPacing{};

QSpinBox* SpinBox(QWidget* parent, const char* name, int least, int most, int value, const QString& suffix) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(least, most);
    box->setValue(value);
    box->setSuffix(suffix);
    box->setGroupSeparatorShown(true);
    return box;
}

// "12 s", "3 min 20 s": what is left, as a musician reads it.
QString TimeText(qint64 ms) {
    const qint64 seconds = (ms + 999) / 1000;
    if (seconds < 60) return QString("%1 s").arg(seconds);
    return QString("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
}

}  // namespace

SendDialog::SendDialog(QWidget* parent, const std::vector<std::string>& list)
    : QDialog(parent),
      port(new PortPicker(PortPicker::Direction::Outputs, this)),
      files(new QListWidget(this)),
      addFiles(new QPushButton("&Add files...", this)),
      removeFiles(new QPushButton("Re&move", this)),
      rate(SpinBox(this, "rate", 0, MostRate, static_cast<int>(DefaultPacing.bytesPerSecond), " bytes/s")),
      pause(SpinBox(this, "pause", 0, DayMs, static_cast<int>(DefaultPacing.pauseMs), " ms")),
      packet(SpinBox(this, "packet", 0, MostPacket, static_cast<int>(DefaultPacing.packetBytes), " bytes")),
      followTiming(new QCheckBox("&Follow the file's timing (MIDI files)", this)),
      fileGap(SpinBox(this, "fileGap", 0, DayMs, 0, " ms")),
      force(new QCheckBox("Send files with &problems the check finds", this)),
      progress(new QProgressBar(this)),
      progressText(new QLabel(this)),
      messages(new QPlainTextEdit(this)),
      send(new QPushButton("&Send", this)),
      stop(new QPushButton("S&top", this)),
      close(new QPushButton("&Close", this)),
      runner_(new PortRunner(this)) {
    setWindowTitle(SendDialogTitle);
    setObjectName("sendDialog");
    files->setObjectName("files");
    addFiles->setObjectName("addFiles");
    removeFiles->setObjectName("removeFiles");
    followTiming->setObjectName("followTiming");
    force->setObjectName("force");
    progress->setObjectName("progress");
    progressText->setObjectName("progressText");
    messages->setObjectName("messages");
    send->setObjectName("send");
    stop->setObjectName("stop");
    close->setObjectName("close");

    files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    rate->setSpecialValueText("as fast as the port takes them");
    rate->setToolTip("3,125 bytes/s is a MIDI cable's speed");
    pause->setToolTip("After each message (and packet), the last one too");
    packet->setSpecialValueText("whole messages");
    packet->setToolTip("Long messages go in pieces of this many bytes, with the pause after each");
    followTiming->setToolTip("A MIDI file's messages start no sooner than the file's own times, "
                             "in place of the pause between them, and never sooner than the rate allows");
    fileGap->setSpecialValueText("the pause");
    fileGap->setToolTip("At least this long from the last byte of one file to the first of the next");
    progress->setRange(0, 100);
    progress->setValue(0);
    messages->setReadOnly(true);
    messages->setPlaceholderText("What the send reports shows here.");
    messages->setMinimumHeight(90);

    auto* fileButtons = new QVBoxLayout;
    fileButtons->addWidget(addFiles);
    fileButtons->addWidget(removeFiles);
    fileButtons->addStretch(1);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(files, 1);
    fileRow->addLayout(fileButtons);

    auto* form = new QFormLayout;
    form->addRow("&Port:", port);
    form->addRow("&Rate:", rate);
    form->addRow("P&ause:", pause);
    form->addRow("Pac&ket size:", packet);
    form->addRow("", followTiming);
    form->addRow("&Gap between files:", fileGap);
    form->addRow("", force);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(send, QDialogButtonBox::ActionRole);
    buttons->addButton(stop, QDialogButtonBox::ActionRole);
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    send->setDefault(true);

    auto* filesLabel = new QLabel("&Files to send, in order:", this);
    filesLabel->setBuddy(files);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filesLabel);
    layout->addLayout(fileRow, 1);
    layout->addLayout(form);
    layout->addWidget(progress);
    layout->addWidget(progressText);
    layout->addWidget(messages, 1);
    layout->addWidget(buttons);

    connect(addFiles, &QPushButton::clicked, this, [this] {
        const QStringList chosen = QFileDialog::getOpenFileNames(
            this, "Files to send", QString(), "Sysex and MIDI files (*.syx *.SYX *.mid *.MID *.midi *.txt *.TXT);;All files (*)");
        std::vector<std::string> paths;
        for (const QString& path : chosen) paths.push_back(PathFromQt(path));
        AddFiles(paths);
    });
    connect(removeFiles, &QPushButton::clicked, this, [this] {
        qDeleteAll(files->selectedItems());
        UpdateButtons();
    });
    connect(files, &QListWidget::itemSelectionChanged, this, &SendDialog::UpdateButtons);
    connect(port, &PortPicker::ListedAgain, this, &SendDialog::UpdateButtons);
    connect(port->ports, &QComboBox::currentIndexChanged, this, &SendDialog::UpdateButtons);
    connect(port, &PortPicker::Message, messages, &QPlainTextEdit::appendPlainText);
    connect(send, &QPushButton::clicked, this, &SendDialog::StartSend);
    connect(stop, &QPushButton::clicked, this, [this] {
        runner_->Stop();
        progressText->setText("Stopping after the message being sent...");
        stop->setEnabled(false);
    });
    connect(close, &QPushButton::clicked, this, &SendDialog::reject);
    connect(runner_, &PortRunner::Message, messages, &QPlainTextEdit::appendPlainText);
    connect(runner_, &PortRunner::Progress, this, &SendDialog::ShowProgress);
    connect(runner_, &PortRunner::Finished, this, &SendDialog::Ended);

    AddFiles(list);
    resize(560, 600);
}

std::vector<std::string> SendDialog::Files() const {
    std::vector<std::string> paths;
    for (int i = 0; i < files->count(); ++i)
        paths.push_back(files->item(i)->data(PathRole).toByteArray().toStdString());
    return paths;
}

void SendDialog::AddFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        auto* item = new QListWidgetItem(PathToQt(path), files);
        item->setData(PathRole, QByteArray::fromStdString(path));
    }
    UpdateButtons();
}

PortSettings SendDialog::Settings() const {
    PortSettings settings;
    settings.midiApi = port->MidiApi();
    settings.force = force->isChecked();
    settings.pacing = {pause->value(), rate->value(), packet->value()};
    settings.followFileTiming = followTiming->isChecked();
    settings.fileGapMs = fileGap->value();
    return settings;
}

bool SendDialog::Sending() const { return runner_->Busy(); }

void SendDialog::StartSend() {
    if (Sending() || files->count() == 0 || port->Port().empty()) return;
    messages->clear();
    progress->setValue(0);
    progressText->setText("Reading and checking the files...");
    runner_->Send(Settings(), port->Port(), Files());
    UpdateButtons();
}

void SendDialog::ShowProgress(qint64 sent, qint64 total, qint64 msLeft) {
    progress->setValue(total > 0 ? static_cast<int>(sent * 100 / total) : 100);
    if (stop->isEnabled())
        progressText->setText(QString("Sent %L1 of %L2 bytes, %3 left").arg(sent).arg(total).arg(TimeText(msLeft)));
}

void SendDialog::Ended(bool ok) {
    progressText->setText(ok ? "Every message was sent." : "The send did not go through whole; see below.");
    if (ok) progress->setValue(100);
    UpdateButtons();
    emit SendEnded(ok);
    if (closeWhenDone_) QDialog::reject();
}

void SendDialog::UpdateButtons() {
    const bool sending = Sending();
    send->setEnabled(!sending && files->count() > 0 && !port->Port().empty());
    stop->setEnabled(sending);
    addFiles->setEnabled(!sending);
    removeFiles->setEnabled(!sending && !files->selectedItems().isEmpty());
    port->setEnabled(!sending);
    // What a send under way goes by cannot change.
    for (QWidget* setting : std::initializer_list<QWidget*>{files, rate, pause, packet, followTiming, fileGap, force})
        setting->setEnabled(!sending);
}

// A send under way ends after the message being sent before the dialog
// goes: half a message would leave the synthesizer waiting for its end.
void SendDialog::closeEvent(QCloseEvent* event) {
    if (!Sending()) return QDialog::closeEvent(event);
    event->ignore();
    reject();
}

void SendDialog::reject() {
    if (!Sending()) return QDialog::reject();
    closeWhenDone_ = true;
    runner_->Stop();
    progressText->setText("Stopping after the message being sent, then closing...");
    stop->setEnabled(false);
}

}  // namespace quorvel
