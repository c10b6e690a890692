// SPDX-License-Identifier: MIT
// The check table: each file is checked on a thread of Qt's pool, one after
// the other in the order given, and its row appears when its check is done.
// The window and the checking thread share only the worker below.

#include "app/check_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTableWidget>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <mutex>

#include "app/open_file_dialog.h"
#include "app/qt_text.h"
#include "check/check_json.h"
#include "platform/file_io.h"

namespace quorvel {
namespace {

constexpr const char* FilesFilter =
    "Sysex, MIDI and hex text files (*.syx;*.mid;*.txt)|*.syx;*.mid;*.midi;*.txt|All files (*.*)|*";

std::string MakersText(const CheckReport& report) {
    // Most messages first, as the command line's summary has them.
    std::vector<std::pair<std::string, std::int64_t>> makers(report.makers.begin(), report.makers.end());
    std::stable_sort(makers.begin(), makers.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    for (const auto& [maker, n] : makers) text += (text.empty() ? "" : "\n") + maker + ": " + std::to_string(n);
    return text;
}

std::string MessagesText(const CheckReport& report) {
    if (!report.form) return {};
    std::string text = std::to_string(report.messages);
    if (report.messages > 0)
        text += " (" + std::to_string(report.bytes) + " bytes, smallest " + std::to_string(report.smallest) +
                ", largest " + std::to_string(report.largest) + ")";
    if (report.form == SourceForm::MidiFile) {
        text += "\n" + std::to_string(report.split) + " split over continuation packets";
        if (report.sysexEvents >= 0) text += "\n" + std::to_string(report.sysexEvents) + " sysex events in the file";
        if (report.sysexEventsNotExtracted > 0)
            text += ", " + std::to_string(report.sysexEventsNotExtracted) + " of them not extracted";
    }
    return text;
}

std::string ChecksumsText(const CheckReport& report) {
    if (report.checksumsChecked == 0 && report.checksumsNotCheckable == 0) return {};
    return std::to_string(report.checksumsChecked) + " checked, " + std::to_string(report.checksumsBad) + " bad, " +
           std::to_string(report.checksumsNotCheckable) + " not checkable";
}

std::string FormText(const CheckReport& report) {
    if (report.riffSmfOffset >= 0)
        return "RIFF MIDI file (RMID), Standard MIDI File at offset " + std::to_string(report.riffSmfOffset);
    return std::string(FormName(report.form));
}

// The problem lines of the command line's report, places first.
std::string ProblemsText(const std::string& name, const CheckReport& report) {
    const std::vector<std::string> lines = FormatCheckReport(name, report);
    std::string text;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        text += (text.empty() ? "" : "\n") + line.substr(line.find_first_not_of(' '));
    }
    return text.empty() ? "none" : text;
}

std::vector<std::string> DroppedFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (!data) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.push_back(LocalFilePath(url));
    return files;
}

}  // namespace

struct CheckWindow::Worker {
    std::mutex mutex;
    CheckWindow* window = nullptr;  // null once the window is gone
    std::deque<std::string> queue;
    bool running = false;

    static void Run(const std::shared_ptr<Worker>& self) {
        for (;;) {
            std::string path;
            {
                const std::lock_guard lock(self->mutex);
                if (!self->window || self->queue.empty()) {
                    self->running = false;
                    return;
                }
                path = std::move(self->queue.front());
                self->queue.pop_front();
            }
            FileCheck check = CheckFileAt(path, std::nullopt);
            // Under the lock, so that the window cannot go between the test
            // and the call; a call still queued goes with the window.
            const std::lock_guard lock(self->mutex);
            if (!self->window) {
                self->running = false;
                return;
            }
            CheckWindow* window = self->window;
            QMetaObject::invokeMethod(
                window, [window, path, check = std::move(check)]() mutable { window->AddResult(path, std::move(check)); },
                Qt::QueuedConnection);
        }
    }
};

CheckWindow::CheckWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      table_(new QTableWidget(0, static_cast<int>(CheckColumn::Count), this)),
      status_(new QLabel(this)),
      choose_(new QPushButton(QStringLiteral("Choose files…"), this)),
      export_(new QPushButton(QStringLiteral("Export JSON…"), this)),
      worker_(std::make_shared<Worker>()) {
    setWindowTitle(CheckWindowTitle);
    // Esc closes it, as it closes the program's other tool windows.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    worker_->window = this;
    lastFolder_ = PathFromQt(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));

    table_->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("Form"), QStringLiteral("Messages"),
                                       QStringLiteral("Makers"), QStringLiteral("Checksums"),
                                       QStringLiteral("Problems")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(true);
    // Every column as wide as its texts, the problems taking the rest, and
    // every row as high as its lines.
    for (int column = 0; column < static_cast<int>(CheckColumn::Problems); ++column)
        table_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(static_cast<int>(CheckColumn::Problems), QHeaderView::Stretch);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->verticalHeader()->setVisible(false);
    table_->setAcceptDrops(true);
    table_->viewport()->setAcceptDrops(true);
    table_->viewport()->installEventFilter(this);

    auto* hint = new QLabel(CheckWindowHint, this);
    hint->setWordWrap(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(choose_);
    buttons->addWidget(export_);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addWidget(status_);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    resize(1200, 480);

    ChooseFiles = [this](QWidget* owner) {
        TQtOpenDialog dialog;
        dialog.InitialDir = lastFolder_;
        dialog.Filter = FilesFilter;
        dialog.Options = {TOpenOption::ofAllowMultiSelect, TOpenOption::ofFileMustExist};
        std::vector<std::string> files;
        if (!ExecuteQtOpenDialog(dialog, owner)) return files;
        for (std::int64_t i = 0; i < dialog.Files.Count(); ++i) files.emplace_back(dialog.Files[i]);
        return files;
    };
    ChooseExportPath = [this](QWidget* owner) {
        const QString start = PathToQt((std::filesystem::path(lastFolder_) / "check.json").string());
        return PathFromQt(QFileDialog::getSaveFileName(owner, QStringLiteral("Export JSON"), start,
                                                       QStringLiteral("JSON files (*.json);;All files (*)")));
    };
    ShowError = [](QWidget* owner, const QString& text) {
        QMessageBox::warning(owner, QStringLiteral("Export JSON"), text);
    };

    connect(choose_, &QPushButton::clicked, this, &CheckWindow::ChooseClick);
    connect(export_, &QPushButton::clicked, this, &CheckWindow::ExportClick);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    ShowStatus();
}

CheckWindow::~CheckWindow() {
    // The file being checked is finished, but nothing more is started and
    // its result is dropped.
    const std::lock_guard lock(worker_->mutex);
    worker_->window = nullptr;
    worker_->queue.clear();
}

void CheckWindow::CheckFiles(const std::vector<std::string>& files) {
    if (files.empty()) return;
    given_ += files.size();
    const std::string folder = std::filesystem::path(files.back()).parent_path().string();
    if (!folder.empty()) lastFolder_ = folder;
    bool start = false;
    {
        const std::lock_guard lock(worker_->mutex);
        worker_->queue.insert(worker_->queue.end(), files.begin(), files.end());
        start = !worker_->running;
        worker_->running = true;
    }
    if (start) QThreadPool::globalInstance()->start([worker = worker_] { Worker::Run(worker); });
    ShowStatus();
}

void CheckWindow::AddResult(const std::string& name, FileCheck check) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    const auto put = [&](CheckColumn column, const std::string& text) {
        auto* item = new QTableWidgetItem(ToQt(text));
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        table_->setItem(row, static_cast<int>(column), item);
    };
    put(CheckColumn::File, std::filesystem::path(name).filename().string());
    table_->item(row, static_cast<int>(CheckColumn::File))->setToolTip(PathToQt(name));
    if (check.report) {
        const CheckReport& report = *check.report;
        put(CheckColumn::Form, FormText(report));
        put(CheckColumn::Messages, MessagesText(report));
        put(CheckColumn::Makers, MakersText(report));
        put(CheckColumn::Checksums, ChecksumsText(report));
        put(CheckColumn::Problems, ProblemsText(std::filesystem::path(name).filename().string(), report));
    } else {
        put(CheckColumn::Form, "not read");
        for (CheckColumn column : {CheckColumn::Messages, CheckColumn::Makers, CheckColumn::Checksums}) put(column, {});
        put(CheckColumn::Problems, check.error);
    }
    if (!check.Clean())
        for (int column = 0; column < table_->columnCount(); ++column)
            table_->item(row, column)->setForeground(QColor(0xA0, 0x00, 0x00));
    checked_.emplace_back(name, std::move(check));
    ShowStatus();
    if (!Busy()) emit ChecksDone();
}

void CheckWindow::ShowStatus() {
    if (Busy()) {
        status_->setText(QStringLiteral("Checking file %1 of %2…").arg(checked_.size() + 1).arg(given_));
    } else if (checked_.empty()) {
        status_->setText(QStringLiteral("No files checked yet."));
    } else {
        const auto clean = std::count_if(checked_.begin(), checked_.end(), [](const auto& c) { return c.second.Clean(); });
        status_->setText(QStringLiteral("%1 of %2 files without problems.").arg(clean).arg(checked_.size()));
    }
    export_->setEnabled(!Busy() && !checked_.empty());
}

std::string CheckWindow::JsonText() const {
    CheckJsonDocument document;
    for (const auto& [name, check] : checked_) document.Add(name, check);
    return document.Text();
}

bool CheckWindow::ExportJson(const std::string& path, std::string& reason) const {
    const std::string text = JsonText();
    return WriteFileAtomically(path, text.data(), text.size(), &reason);
}

void CheckWindow::ChooseClick() { CheckFiles(ChooseFiles(this)); }

void CheckWindow::ExportClick() {
    const std::string path = ChooseExportPath(this);
    if (path.empty()) return;
    std::string reason;
    if (!ExportJson(path, reason))
        ShowError(this, ToQt("The check was not saved to " + path + " (" + reason +
                             "). Choose a folder you can write to and export again."));
}

bool CheckWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport()) {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (drag->mimeData() && drag->mimeData()->hasUrls())
                    drag->acceptProposedAction();
                else
                    drag->ignore();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                drop->acceptProposedAction();
                CheckFiles(DroppedFiles(drop->mimeData()));
                return true;
            }
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShowCheckWindow(QWidget* parent, const std::vector<std::string>& files) {
    auto* window = new CheckWindow(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->CheckFiles(files);
}

}  // namespace quorvel
