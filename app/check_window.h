// SPDX-License-Identifier: MIT
#pragma once
// The check of sysex files, as a table in a window of its own.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "check/check_file.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace quorvel {

// The window's title, which tests and the desktop's actions look for.
inline constexpr const char* CheckWindowTitle = "Check sysex files";

// What the window tells about its use, under the table.
inline constexpr const char* CheckWindowHint =
    "Choose files or drop them on the table. In the main window, hold Ctrl while dropping files to check "
    "them here instead of converting them.";

// Opens the check window over parent (not modal) and returns at once; the
// files given, native paths, are checked as soon as it shows. With no files
// the window waits for the user to choose or drop some.
void ShowCheckWindow(QWidget* parent, const std::vector<std::string>& files);

// The table's columns, in order.
enum class CheckColumn : int { File, Form, Messages, Makers, Checksums, Problems, Count };

class CheckWindow : public QWidget {
    Q_OBJECT
public:
    explicit CheckWindow(QWidget* parent = nullptr);
    ~CheckWindow() override;

    // Appends the files (native paths) to the table, each checked in turn
    // off the GUI thread; a big file keeps the window responsive.
    void CheckFiles(const std::vector<std::string>& files);
    // True while some file given is not in the table yet.
    bool Busy() const { return checked_.size() < given_; }

    QTableWidget* Table() const { return table_; }
    // The files checked so far as `quorvel-convert --check --json` with the
    // same paths prints them.
    std::string JsonText() const;
    // Writes JsonText() to path through the safe writer: the file appears
    // whole or not at all. False with the reason.
    bool ExportJson(const std::string& path, std::string& reason) const;

    // The dialogs behind the buttons, replaceable for tests: the files
    // chosen (none when cancelled), and the path to export to (empty when
    // cancelled).
    std::function<std::vector<std::string>(QWidget* parent)> ChooseFiles;
    std::function<std::string(QWidget* parent)> ChooseExportPath;
    // Shows an export's failure; replaceable for tests.
    std::function<void(QWidget* parent, const QString& text)> ShowError;

signals:
    // Every file given so far is in the table.
    void ChecksDone();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Worker;

    void ChooseClick();
    void ExportClick();
    void AddResult(const std::string& name, FileCheck check);
    void ShowStatus();

    QTableWidget* table_;
    QLabel* status_;
    QPushButton* choose_;
    QPushButton* export_;
    std::shared_ptr<Worker> worker_;
    std::vector<std::pair<std::string, FileCheck>> checked_;
    std::size_t given_ = 0;
    std::string lastFolder_;
};

}  // namespace quorvel
