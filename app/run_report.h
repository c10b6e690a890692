// SPDX-License-Identifier: MIT
#pragma once
// The run report: a window of its own, not modal, that lists what the last
// batch run did with each file, with buttons to open the output folder and
// to send the outputs to a synthesizer.

#include <QDialog>
#include <QUrl>

#include <functional>

#include "app/run_record.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace quorvel {

// The start of the window's title, which tests look for; the run's summary
// follows it.
inline constexpr const char* RunReportTitle = "Quorvel run report";

class RunReportWindow : public QDialog {
    Q_OBJECT
public:
    // The columns of the table, in order.
    enum Column { File, Result, Output, Size, Messages, Makers, Checksums, Notes, ColumnCount };

    // openUrl opens the output folder (the desktop's file manager).
    RunReportWindow(std::function<void(const QUrl&)> openUrl, QWidget* parent);

    // Shows record's rows in place of the ones shown before.
    void Show(const RunRecord& record);

    QLabel* summary() const { return summary_; }
    QTableWidget* table() const { return table_; }
    QPushButton* openFolderButton() const { return openFolder_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* closeButton() const { return close_; }

private:
    void OpenOutputFolder();
    void SendOutputs();

    std::function<void(const QUrl&)> openUrl_;
    std::string outputFolder_;
    std::vector<std::string> outputs_;
    QLabel* summary_;
    QTableWidget* table_;
    QPushButton* openFolder_;
    QPushButton* send_;
    QPushButton* close_;
};

}  // namespace quorvel
