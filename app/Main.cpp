// SPDX-License-Identifier: MIT
#include "app/Main.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#include "app/application.h"
#include "app/donate_button.h"
#include "app/qt_text.h"
#include "platform/settings.h"
#include "platform/settings_location.h"

namespace quorvel {

namespace {

constexpr int FolderHelpContext = 1000;

// "C:\" names a folder only on Windows; elsewhere the home folder stands in.
std::string DefaultFolder() {
#ifdef _WIN32
    return "C:\\";
#else
    return PathFromQt(QDir::homePath());
#endif
}

std::string DefaultOutputBrowseFolder() {
#ifdef _WIN32
    return "C:\\Documents and Settings\\Pellworth\\My Documents\\My Downloads\\Roland\\";
#else
    return PathFromQt(QDir::homePath());
#endif
}

// Qt reads "[*]" in a caption as the modified-document mark; a file name may
// hold it, so it is doubled, which Qt shows as itself.
QString CaptionForQt(const std::string& caption) {
    return ToQt(caption).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

}  // namespace

TfMain::TfMain(WindowServices services, QWidget* parent)
    : QWidget(parent), ConversionJob(static_cast<BatchHost&>(*this)), services_(std::move(services)) {
    CreateControls();
    BindEvents();
    CreateMenu();
    PlaceOnDesktop();
    IniPath = services_.iniPath.empty() ? SettingsPath(PathFromQt(QCoreApplication::applicationDirPath()))
                                        : services_.iniPath;
    ReadSettings();
}

TfMain::~TfMain() {
    TApplication::Guard([this] { FormDestroy(); });
}

// Each control set here runs its handler as the user's change would, so the
// values in force are written straight back.
void TfMain::ReadSettings() {
    const Settings settings(IniPath);
    sbDonate->setVisible(settings.DonateButtonShown());
    eOutDir->SetText(settings.Folder(FolderSetting::Output, DefaultFolder()));
    eInDir->SetText(settings.Folder(FolderSetting::Input, DefaultFolder()));
    rgConversionType->SetItemIndex(settings.ConversionType(ctMidiToSysex));
}

void TfMain::rgConversionTypeClick() {
    Settings(IniPath).SetConversionType(rgConversionType->ItemIndex());

    for (TLabel* label : {lTextWarning, lTextWarning2, lMidiData1, lMidiData2, lMidiData3, lMidiData4})
        label->hide();
    sbDonate->move(donateHome_);

    if (const ConversionTypeRow* row = FindConversionType(rgConversionType->ItemIndex())) {
        BaseCaption = std::string(row->caption);
        ShowHints(row->hints);
    }
    SetWindowCaption(BaseCaption);
}

void TfMain::ShowHints(const TypeHints& hints) {
    if (!hints.warning.empty()) {
        lTextWarning->SetCaption(std::string(hints.warning));
        lTextWarning2->SetCaption(std::string(hints.warning2));
        lTextWarning->show();
        lTextWarning2->show();
    }
    if (!hints.beside.empty()) {
        // A hint that runs past Donate's left edge keeps its stored place and
        // font: the button steps right along its own rows, to the folders'
        // right edge, where nothing stands. Drawn over the button instead,
        // its yellow letters could not be read on the orange face.
        if (hints.besideReach == HintReach::PastDonate) sbDonate->move(ContentRight - sbDonate->width(), donateHome_.y());
        lMidiData1->SetRightEdge(sbDonate->isHidden() ? ContentRight : sbDonate->x());
        lMidiData1->SetCaption(std::string(hints.beside));
        lMidiData1->show();
    }
    if (hints.midiExamples) {
        for (TLabel* label : {lMidiData2, lMidiData3, lMidiData4}) label->show();
    }
}

void TfMain::sbDonateClick() {
    if (services_.openUrl) services_.openUrl(QUrl(QString::fromLatin1(DonationPageUrl)));
}

void TfMain::TimerTimer() {
    Timer->SetEnabled(false);
    SetWindowCaption(BaseCaption);
}

void TfMain::FormDestroy() {
    Settings settings(IniPath);
    settings.SetFolder(FolderSetting::Input, eInDir->Text());
    settings.SetFolder(FolderSetting::Output, eOutDir->Text());
    settings.SetConversionType(rgConversionType->ItemIndex());
}

void TfMain::eOutDirChange() { Settings(IniPath).SetFolder(FolderSetting::Output, eOutDir->Text()); }

void TfMain::eInDirChange() { Settings(IniPath).SetFolder(FolderSetting::Input, eInDir->Text()); }

void TfMain::bOutDirBrowseClick() { BrowseFolder(eOutDir, FolderSetting::Output, DefaultOutputBrowseFolder()); }

void TfMain::bInDirClick() { BrowseFolder(eInDir, FolderSetting::Input, DefaultFolder()); }

void TfMain::BrowseFolder(TEdit* edit, FolderSetting which, const std::string& defaultFolder) {
    std::string folder = Settings(IniPath).Folder(which, defaultFolder);
    if (!services_.selectDirectory || !services_.selectDirectory(folder, FolderHelpContext, this)) return;
    edit->SetText(folder);
    Settings(IniPath).SetFolder(which, edit->Text());
}

std::string TfMain::InputFolderText() { return eInDir->Text(); }

std::string TfMain::OutputFolderText() { return dropOutputFolder_ ? *dropOutputFolder_ : eOutDir->Text(); }

int TfMain::ConversionTypeIndex() { return rgConversionType->ItemIndex(); }

void TfMain::SetCaption(const std::string& caption) {
    SetWindowCaption(caption);
    // The run does not return to the message loop between files: let Qt
    // send the new title now, but keep the user's input and the caption
    // timer waiting until the run is over.
    const TTimer::Hold hold(*Timer);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfMain::EnableTimer() { Timer->SetEnabled(true); }

void TfMain::ShowPlainMessage(const std::string& text) {
    if (BatchRunning()) lastRun_.Message(text);
    if (services_.plainMessage) services_.plainMessage(this, text);
}

void TfMain::ShowErrorBox(const std::string& text, const std::string& detail) {
    if (BatchRunning()) lastRun_.Message(detail.empty() ? text : text + "\n" + detail);
    if (services_.errorBox) services_.errorBox(this, text, detail);
}

void TfMain::SetWindowCaption(const std::string& caption) {
    caption_ = caption;
    setWindowTitle(CaptionForQt(caption));
}

// The stored size is the outer one, and the least and the most: smaller,
// controls would be cut off; larger, they would stand in a corner. The frame
// is known only once the window manager has framed the window, which it
// reports after the window is shown (with a move or a resize), so the size
// and place are set again then.
void TfMain::PlaceOnDesktop() {
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    placedFrame_ = frame;
    setFixedSize(OuterWidth - frame.left() - frame.right(), OuterHeight - frame.top() - frame.bottom());
    const QScreen* desktop = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!desktop) return;
    const QRect area = desktop->availableGeometry();
    // Centred; on a screen too small for it (ScaleFit's fit could not be
    // made), its top left corner stays on the screen, where the title bar
    // can still be taken to move it.
    move(area.left() + std::max(0, (area.width() - OuterWidth) / 2),
         area.top() + std::max(0, (area.height() - OuterHeight) / 2));
}

// Only the first frame counts: a later change (maximising, say) is the
// user's and the window manager's business.
void TfMain::PlaceOnceFramed() {
    if (placed_ && placedFrame_.isNull() && windowHandle() && !windowHandle()->frameMargins().isNull())
        PlaceOnDesktop();
}

void TfMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placed_) return;
    placed_ = true;
    QTimer::singleShot(0, this, [this] { PlaceOnDesktop(); });
}

void TfMain::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    PlaceOnceFramed();
}

void TfMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceOnceFramed();
}

}  // namespace quorvel
