// SPDX-License-Identifier: MIT
#pragma once
// The dialog that records what a synthesizer sends into a file, through the
// same engine as quorvel-convert --receive.

#include <QDialog>

#include <string>

#include "portrun/port_run.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace quorvel {

class PortPicker;
class PortRunner;

class ReceiveDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReceiveDialog(QWidget* parent);

    PortSettings Settings() const;
    bool Receiving() const;

    PortPicker* port;
    QLineEdit* requestFile;
    QPushButton* chooseRequest;
    QComboBox* requestPort;
    QSpinBox* idle;
    QDoubleSpinBox* timeout;
    QLineEdit* outputFile;
    QPushButton* chooseOutput;
    QLabel* outputForm;
    QLabel* receivedText;
    QPlainTextEdit* messages;
    QPushButton* record;
    QPushButton* stop;
    QPushButton* close;

signals:
    void ReceiveEnded(bool ok);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void StartReceive();
    void Ended(bool ok);
    void UpdateButtons();
    void FillRequestPorts();

    PortRunner* runner_;
    QTimer* counter_;
    bool closeWhenDone_ = false;
    // The paths as chosen, with their bytes, until the text is edited.
    std::string requestPath_;
    std::string outputPath_;
};

}  // namespace quorvel
