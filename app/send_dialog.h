// SPDX-License-Identifier: MIT
#pragma once
// The dialog that sends dump files to a synthesizer's port at a pace it
// survives, through the same engine as quorvel-convert --send.

#include <QDialog>

#include <string>
#include <vector>

#include "portrun/port_run.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace quorvel {

class PortPicker;
class PortRunner;

class SendDialog : public QDialog {
    Q_OBJECT
public:
    SendDialog(QWidget* parent, const std::vector<std::string>& files);

    // The files listed, native paths with their bytes, in order.
    std::vector<std::string> Files() const;
    void AddFiles(const std::vector<std::string>& files);
    // What the controls ask of a send.
    PortSettings Settings() const;
    bool Sending() const;

    PortPicker* port;
    QListWidget* files;
    QPushButton* addFiles;
    QPushButton* removeFiles;
    QSpinBox* rate;
    QSpinBox* pause;
    QSpinBox* packet;
    QCheckBox* followTiming;
    QSpinBox* fileGap;
    QCheckBox* force;
    QProgressBar* progress;
    QLabel* progressText;
    QPlainTextEdit* messages;
    QPushButton* send;
    QPushButton* stop;
    QPushButton* close;

signals:
    void SendEnded(bool ok);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void StartSend();
    void ShowProgress(qint64 sent, qint64 total, qint64 msLeft);
    void Ended(bool ok);
    void UpdateButtons();

    PortRunner* runner_;
    bool closeWhenDone_ = false;
};

}  // namespace quorvel
