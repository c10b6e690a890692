// SPDX-License-Identifier: MIT
#include "app/receive_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "app/port_dialogs.h"
#include "app/port_picker.h"
#include "app/port_worker.h"
#include "app/qt_text.h"
#include "portrun/port_files.h"

namespace quorvel {
namespace {

constexpr int DayMs = 86'400'000;
constexpr double DaySeconds = 86'400;
constexpr int CounterIntervalMs = 200;

// What the engine writes for a file's name, by the engine's own rule.
QString FormOf(const QString& path) {
    if (path.isEmpty()) return {};
    switch (PortFileForm(PathFromQt(path))) {
        case SourceForm::MidiFile: return "written as a Standard MIDI File";
        case SourceForm::HexText: return "written as hex text";
        case SourceForm::SysexDump: break;
    }
    return "written as a sysex dump (.syx)";
}

// The path of a line edit: the bytes chosen in a file dialog while the
// text still shows them, else the text as typed.
std::string PathOf(const QLineEdit* edit, const std::string& chosen) {
    return !chosen.empty() && edit->text() == PathToQt(chosen) ? chosen : PathFromQt(edit->text());
}

}  // namespace

ReceiveDialog::ReceiveDialog(QWidget* parent)
    : QDialog(parent),
      port(new PortPicker(PortPicker::Direction::Inputs, this)),
      requestFile(new QLineEdit(this)),
      chooseRequest(new QPushButton("C&hoose...", this)),
      requestPort(new QComboBox(this)),
      idle(new QSpinBox(this)),
      timeout(new QDoubleSpinBox(this)),
      outputFile(new QLineEdit(this)),
      chooseOutput(new QPushButton("Ch&oose...", this)),
      outputForm(new QLabel(this)),
      receivedText(new QLabel(this)),
      messages(new QPlainTextEdit(this)),
      record(new QPushButton("&Receive", this)),
      stop(new QPushButton("S&top", this)),
      close(new QPushButton("&Close", this)),
      runner_(new PortRunner(this)),
      counter_(new QTimer(this)) {
    setWindowTitle(ReceiveDialogTitle);
    setObjectName("receiveDialog");
    requestFile->setObjectName("requestFile");
    requestPort->setObjectName("requestPort");
    idle->setObjectName("idle");
    timeout->setObjectName("timeout");
    outputFile->setObjectName("outputFile");
    outputForm->setObjectName("outputForm");
    receivedText->setObjectName("receivedText");
    messages->setObjectName("messages");
    record->setObjectName("receive");
    stop->setObjectName("stop");
    close->setObjectName("close");

    requestFile->setPlaceholderText("none: wait for the synthesizer to send");
    requestFile->setToolTip("A file whose messages ask the synthesizer for its dump, sent first");
    idle->setRange(1, DayMs);
    // The engine's default, as the command line has it.
    idle->setValue(static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(midi::RecordLimits{}.idle).count()));
    idle->setSuffix(" ms");
    idle->setGroupSeparatorShown(true);
    idle->setToolTip("The dump is over when nothing came for this long after its first message");
    timeout->setRange(0, DaySeconds);
    timeout->setDecimals(1);
    timeout->setSuffix(" s");
    timeout->setSpecialValueText("none");
    timeout->setToolTip("Stop after this long at most");
    outputFile->setPlaceholderText("dump.syx, dump.mid or dump.txt");
    messages->setReadOnly(true);
    messages->setPlaceholderText("What the recording reports shows here.");
    messages->setMinimumHeight(90);

    auto* requestRow = new QHBoxLayout;
    requestRow->addWidget(requestFile, 1);
    requestRow->addWidget(chooseRequest);
    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(outputFile, 1);
    outputRow->addWidget(chooseOutput);

    auto* form = new QFormLayout;
    form->addRow("&Port:", port);
    auto* requestLabel = new QLabel("Re&quest file:", this);
    requestLabel->setBuddy(requestFile);
    form->addRow(requestLabel, requestRow);
    form->addRow("Request &to:", requestPort);
    form->addRow("&Idle end:", idle);
    form->addRow("Time&out:", timeout);
    auto* outputLabel = new QLabel("&Write to:", this);
    outputLabel->setBuddy(outputFile);
    form->addRow(outputLabel, outputRow);
    form->addRow("", outputForm);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(record, QDialogButtonBox::ActionRole);
    buttons->addButton(stop, QDialogButtonBox::ActionRole);
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    record->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(receivedText);
    layout->addWidget(messages, 1);
    layout->addWidget(buttons);

    connect(chooseRequest, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, "Request file", QString(),
                                                          "Sysex and MIDI files (*.syx *.SYX *.mid *.MID *.txt *.TXT);;All files (*)");
        if (path.isEmpty()) return;
        requestPath_ = PathFromQt(path);
        requestFile->setText(path);
    });
    connect(chooseOutput, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(
            this, "Write what arrives to", QDir::homePath() + "/received.syx",
            "Sysex dump (*.syx);;Standard MIDI File (*.mid);;Hex text (*.txt)");
        if (path.isEmpty()) return;
        outputPath_ = PathFromQt(path);
        outputFile->setText(path);
    });
    connect(outputFile, &QLineEdit::textChanged, this, [this](const QString& text) {
        outputForm->setText(FormOf(text));
        UpdateButtons();
    });
    connect(requestFile, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(port, &PortPicker::ListedAgain, this, [this] {
        FillRequestPorts();
        UpdateButtons();
    });
    connect(port->ports, &QComboBox::currentIndexChanged, this, &ReceiveDialog::UpdateButtons);
    connect(port, &PortPicker::Message, messages, &QPlainTextEdit::appendPlainText);
    connect(record, &QPushButton::clicked, this, &ReceiveDialog::StartReceive);
    connect(stop, &QPushButton::clicked, this, [this] {
        runner_->Stop();
        stop->setEnabled(false);
    });
    connect(close, &QPushButton::clicked, this, &ReceiveDialog::reject);
    connect(runner_, &PortRunner::Message, messages, &QPlainTextEdit::appendPlainText);
    connect(runner_, &PortRunner::Finished, this, &ReceiveDialog::Ended);
    counter_->setInterval(CounterIntervalMs);
    connect(counter_, &QTimer::timeout, this, [this] {
        receivedText->setText(QString("Received %L1 bytes").arg(runner_->BytesReceived()));
    });

    UpdateButtons();
    resize(560, 520);
}

PortSettings ReceiveDialog::Settings() const {
    PortSettings settings;
    settings.midiApi = port->MidiApi();
    settings.limits.idle = std::chrono::milliseconds(idle->value());
    settings.limits.timeout =
        std::chrono::duration_cast<midi::Duration>(std::chrono::duration<double>(timeout->value()));
    return settings;
}

bool ReceiveDialog::Receiving() const { return runner_->Busy(); }

void ReceiveDialog::FillRequestPorts() {
    const QByteArray chosen = requestPort->currentData().toByteArray();
    requestPort->clear();
    requestPort->addItem("The output of the same device", QByteArray());
    for (const std::string& name : port->Listed().outputs) requestPort->addItem(ToQt(name), QByteArray::fromStdString(name));
    const int again = requestPort->findData(chosen);
    requestPort->setCurrentIndex(again >= 0 ? again : 0);
}

void ReceiveDialog::StartReceive() {
    if (Receiving() || port->Port().empty() || outputFile->text().isEmpty()) return;
    std::optional<std::string> request;
    std::optional<std::string> requestTo;
    if (!requestFile->text().isEmpty()) request = PathOf(requestFile, requestPath_);
    const QByteArray to = requestPort->currentData().toByteArray();
    if (request && !to.isEmpty()) requestTo = to.toStdString();
    messages->clear();
    receivedText->setText(request ? "Sending the request..." : "Waiting for the dump...");
    runner_->Receive(Settings(), port->Port(), PathOf(outputFile, outputPath_), request, requestTo);
    counter_->start();
    UpdateButtons();
}

void ReceiveDialog::Ended(bool ok) {
    counter_->stop();
    receivedText->setText(QString("Received %L1 bytes; %2")
                              .arg(runner_->BytesReceived())
                              .arg(ok ? "the whole dump was written." : "see below."));
    UpdateButtons();
    emit ReceiveEnded(ok);
    if (closeWhenDone_) QDialog::reject();
}

void ReceiveDialog::UpdateButtons() {
    const bool receiving = Receiving();
    record->setEnabled(!receiving && !port->Port().empty() && !outputFile->text().isEmpty());
    stop->setEnabled(receiving);
    port->setEnabled(!receiving);
    requestFile->setEnabled(!receiving);
    chooseRequest->setEnabled(!receiving);
    requestPort->setEnabled(!receiving && !requestFile->text().isEmpty());
    outputFile->setEnabled(!receiving);
    chooseOutput->setEnabled(!receiving);
}

// What came so far is written before the dialog goes: nothing received is
// lost by closing it.
void ReceiveDialog::closeEvent(QCloseEvent* event) {
    if (!Receiving()) return QDialog::closeEvent(event);
    event->ignore();
    reject();
}

void ReceiveDialog::reject() {
    if (!Receiving()) return QDialog::reject();
    closeWhenDone_ = true;
    runner_->Stop();
    stop->setEnabled(false);
}

}  // namespace quorvel
