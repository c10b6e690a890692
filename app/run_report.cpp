// SPDX-License-Identifier: MIT
#include "app/run_report.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/port_dialogs.h"
#include "app/qt_text.h"

namespace quorvel {
namespace {

QString Joined(const std::vector<std::string>& lines) {
    QStringList texts;
    for (const std::string& line : lines) texts << ToQt(line);
    return texts.join(QStringLiteral("\n"));
}

}  // namespace

RunReportWindow::RunReportWindow(std::function<void(const QUrl&)> openUrl, QWidget* parent)
    : QDialog(parent), openUrl_(std::move(openUrl)) {
    setWindowTitle(QString::fromLatin1(RunReportTitle));
    setModal(false);
    summary_ = new QLabel(this);
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("Result"), QStringLiteral("Output"),
                                       QStringLiteral("Size"), QStringLiteral("Messages"), QStringLiteral("Makers"),
                                       QStringLiteral("Checksums"), QStringLiteral("Notes")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(true);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setStretchLastSection(true);

    openFolder_ = new QPushButton(QStringLiteral("Open output folder"), this);
    send_ = new QPushButton(QStringLiteral("Send these outputs to a synthesizer…"), this);
    close_ = new QPushButton(QStringLiteral("Close"), this);
    connect(openFolder_, &QPushButton::clicked, this, &RunReportWindow::OpenOutputFolder);
    connect(send_, &QPushButton::clicked, this, &RunReportWindow::SendOutputs);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(openFolder_);
    buttons->addWidget(send_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    resize(900, 320);
}

void RunReportWindow::Show(const RunRecord& record) {
    outputFolder_ = record.OutputFolder();
    outputs_ = record.Outputs();
    summary_->setText(ToQt(record.Summary()));
    // The summary in the title too, where a glance at the task bar finds it.
    setWindowTitle(QString::fromLatin1(RunReportTitle) + QStringLiteral(": ") + summary_->text());
    table_->setRowCount(0);
    const auto& rows = record.Rows();
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const RunRow& row = rows[static_cast<std::size_t>(r)];
        const auto set = [&](Column column, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setToolTip(text);
            table_->setItem(r, column, item);
        };
        set(File, row.input.empty() ? QStringLiteral("—") : PathToQt(row.input));
        set(Result, ToQt(OutcomeText(row.outcome)));
        if (row.outcome == RunOutcome::Converted) {
            set(Output, PathToQt(row.output));
            set(Size, ToQt(SizeText(row.size)));
        }
        std::vector<std::string> notes = row.messages;
        if (row.check) {
            set(Messages, QString::number(row.check->messages));
            set(Makers, ToQt(MakersText(*row.check)));
            set(Checksums, ToQt(ChecksumText(*row.check)));
        } else if (!row.checkNote.empty()) {
            notes.push_back(row.checkNote);
        }
        set(Notes, Joined(notes));
    }
    table_->resizeColumnsToContents();
    table_->resizeRowsToContents();
    openFolder_->setEnabled(!outputFolder_.empty());
    send_->setEnabled(!outputs_.empty());
}

void RunReportWindow::OpenOutputFolder() {
    if (openUrl_ && !outputFolder_.empty()) openUrl_(QUrl::fromLocalFile(PathToQt(outputFolder_)));
}

void RunReportWindow::SendOutputs() { ShowSendDialog(this, outputs_); }

}  // namespace quorvel
