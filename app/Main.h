// SPDX-License-Identifier: MIT
#pragma once
// The one main window: its controls, the work state of the batch run, the
// handlers, and the batch run's host on Qt.

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "app/caption_timer.h"
#include "app/controls.h"
#include "app/open_file_dialog.h"
#include "app/radio_group.h"
#include "app/run_record.h"
#include "app/window_services.h"
#include "convert/conversion_job.h"
#include "convert/conversion_types.h"
#include "platform/settings.h"

class QAction;
class QContextMenuEvent;

namespace quorvel {

class RunProgressWindow;
class RunReportWindow;

class TfMain : public QWidget, public BatchHost, public ConversionJob {
    Q_OBJECT
public:
    // Builds the window as stored, then reads and applies the settings from
    // services.iniPath (beside the executable when empty). Throws when a
    // settings write made while applying them fails.
    explicit TfMain(WindowServices services = DesktopServices(), QWidget* parent = nullptr);
    // Saves the settings (FormDestroy); a failure is shown, not thrown.
    ~TfMain() override;

    // ---- Controls, in the order the window creates them.
    TLabel* Label1;
    TLabel* Label2;
    TSpeedButton* sbDonate;
    TLabel* lTextWarning;
    TLabel* lTextWarning2;
    TLabel* lMidiData1;
    TLabel* lMidiData2;
    TLabel* lMidiData3;
    TLabel* lMidiData4;
    TEdit* eOutDir;
    TButton* bOutDirBrowse;
    TButton* bInDir;
    TEdit* eInDir;
    TButton* bOpenFiles;
    TBitBtn* bbQuit;
    TRadioGroup* rgConversionType;
    TTimer* Timer;

    // Full path of the settings file.
    std::string IniPath;

    // ---- Handlers. Exceptions pass to the caller (the event's guard).
    void rgConversionTypeClick();
    void sbDonateClick();
    void TimerTimer();
    void FormDestroy();
    void eOutDirChange();
    void eInDirChange();
    void bOutDirBrowseClick();
    void bInDirClick();

    // Files dropped on the window, in the order dropped: each local file is
    // converted as if chosen in the open-file dialog; a folder, once the
    // user confirms the count, gives every file under it whose extension
    // fits the type, each output in the same relative folder under the
    // output folder; anything not a local file is skipped with a message
    // naming it. Refused while a batch runs.
    void FilesDropped(const QList<QUrl>& urls);
    // True while a batch run (from the button or a drop) is under way, or a
    // drop has been taken and its batch is about to start.
    bool BatchRunning() const { return batchRunning_ || dropPending_; }

    // The caption as last set (the title bar may show it differently).
    std::string Caption() const { return caption_; }

    // ---- BatchHost.
    TOpenDialog& OpenDialog() override { return openDialog_; }
    std::string InputFolderText() override;
    std::string OutputFolderText() override;
    int ConversionTypeIndex() override;
    void SetCaption(const std::string& caption) override;
    void EnableTimer() override;
    void ShowPlainMessage(const std::string& text) override;
    void ShowErrorBox(const std::string& text, const std::string& detail) override;
    void FilesTaken(const TStringList& files) override;
    void FileStarted(std::int64_t index, const std::string& input, const std::string& output) override;
    void FileWritten(std::int64_t index, const std::string& output) override;
    void FileEnded(std::int64_t index) override;
    void ShowTypeHint(std::int64_t index, const WrongTypeHint& hint) override;
    // Past the progress delay into a file's turn, shows the progress window
    // and lets events in (the user's input only to that window); false once
    // its Stop was pressed.
    bool FileProgress(std::int64_t index, std::int64_t done, std::int64_t total) override;

    // ---- Beyond the stored window: the run report, progress, the menu.

    // What the last batch run did; empty before the first.
    const RunRecord& LastRun() const { return lastRun_; }
    // Opens (or raises) the report of the last run.
    void ShowLastRunReport();
    // The report window and the progress window, once made; nullptr before.
    RunReportWindow* Report() const;
    RunProgressWindow* Progress() const;
    // How long a file's turn runs before its progress shows (tests shorten it).
    void SetProgressDelay(int milliseconds) { progressDelay_ = milliseconds; }
    // The context menu's entries, in the menu's order: Check files…, Send…,
    // Receive…, Last run's report, Help, About Quorvel.
    const QList<QAction*>& MenuActions() const { return menuActions_; }

    // The caption of the window as stored, shown while no type is selected.
    static const char* const StoredCaption;
    // Outer size of the window, frame included.
    static constexpr int OuterWidth = 720;
    static constexpr int OuterHeight = 300;
    // Right edge of the Browse buttons: no hint text runs past it.
    static constexpr int ContentRight = 700;

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateControls();
    void CreateLabelsAndDonate();
    void CreateFoldersAndButtons();
    void CreateTypeChoice();
    void BindEvents();
    void ReadSettings();
    void SetWindowCaption(const std::string& caption);
    void PlaceOnDesktop();
    // Places the window again when its first frame has become known.
    void PlaceOnceFramed();
    // The selected type's notes under the folders; rgConversionTypeClick
    // has hidden every one before.
    void ShowHints(const TypeHints& hints);
    // The Browse handlers: the chooser from the stored folder, then the box.
    void BrowseFolder(TEdit* edit, FolderSetting which, const std::string& defaultFolder);
    // Runs a batch with BatchRunning set, so that no second one starts from
    // inside its message boxes.
    void RunBatch(const std::function<void()>& run);
    bool TakesDrop(const QDropEvent& event) const;
    // Converts files as ConvertFiles does, with their outputs in the folder
    // relativeFolder under the output folder (made when missing).
    bool ConvertFilesInto(const TStringList& files, const std::string& relativeFolder);
    // The context menu's actions, their shortcuts on the window.
    void CreateMenu();
    void HideProgress();
    void PlaceReport();

    WindowServices services_;
    TQtOpenDialog openDialog_;
    std::string caption_;
    bool placed_ = false;
    QMargins placedFrame_;  // the frame the window was last placed with
    QPoint donateHome_;     // Donate's stored place, left while a hint runs past it
    bool batchRunning_ = false;
    bool dropPending_ = false;  // a drop accepted, its batch not yet started
    bool closeWaiting_ = false; // a close asked for while a batch ran
    // While a dropped folder's files convert: the folder their outputs go
    // to, in place of the output folder's text.
    std::optional<std::string> dropOutputFolder_;
    RunRecord lastRun_;
    QPointer<RunReportWindow> report_;
    QPointer<RunProgressWindow> progress_;
    QElapsedTimer turnClock_;   // since the current file's turn began
    int progressDelay_ = 1000;  // milliseconds
    bool progressShown_ = false;
    QList<QAction*> menuActions_;
};

}  // namespace quorvel
