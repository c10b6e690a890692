#pragma once
// The one main window: its controls, the work state of the batch run, the
// handlers, and the batch run's host on Qt.

#include <QWidget>

#include <string>

#include "app/caption_timer.h"
#include "app/controls.h"
#include "app/open_file_dialog.h"
#include "app/radio_group.h"
#include "app/window_services.h"
#include "convert/conversion_job.h"

namespace quorvel {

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

    // The caption of the window as stored, shown while no type is selected.
    static const char* const StoredCaption;
    // Outer size of the window, frame included.
    static constexpr int OuterWidth = 720;
    static constexpr int OuterHeight = 300;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void BindEvents();
    void ReadSettings();
    void SetWindowCaption(const std::string& caption);
    void PlaceOnDesktop();
    // The Browse handlers: the chooser from the stored folder, then the box.
    void BrowseFolder(TEdit* edit, const char* key, const std::string& defaultFolder);

    WindowServices services_;
    TQtOpenDialog openDialog_;
    std::string caption_;
    bool placed_ = false;
};

// The program's one main window while it exists.
extern TfMain* fMain;

}  // namespace quorvel
