#include "app/Main.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "app/application.h"
#include "app/donate_button.h"
#include "app/qt_text.h"
#include "platform/ini_file.h"
#include "platform/settings_location.h"
#include "platform/settings_keys.h"

namespace quorvel {

namespace {

constexpr const char* SectionDirectory = SettingsKeys::Directory;
constexpr const char* SectionDonate = SettingsKeys::Donate;
constexpr const char* KeySave = SettingsKeys::Save;
constexpr const char* KeyOpen = SettingsKeys::Open;
constexpr const char* KeyConversionType = SettingsKeys::ConversionType;
constexpr const char* KeyButton = SettingsKeys::Button;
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
    const TIniFile ini(IniPath);
    sbDonate->setVisible(ini.ReadBool(SectionDonate, KeyButton, true));
    eOutDir->SetText(ini.ReadString(SectionDirectory, KeySave, DefaultFolder()));
    eInDir->SetText(ini.ReadString(SectionDirectory, KeyOpen, DefaultFolder()));
    rgConversionType->SetItemIndex(ini.ReadInteger(SectionDirectory, KeyConversionType, ctMidiToSysex));
}

void TfMain::rgConversionTypeClick() {
    TIniFile(IniPath).WriteInteger(SectionDirectory, KeyConversionType, rgConversionType->ItemIndex());

    for (TLabel* label : {lTextWarning, lTextWarning2, lMidiData1, lMidiData2, lMidiData3, lMidiData4})
        label->hide();

    const int type = rgConversionType->ItemIndex();
    if (const ConversionTypeRow* row = FindConversionType(type)) BaseCaption = std::string(row->caption);
    switch (type) {
        case ctSysexToText:
            lTextWarning->SetCaption("Each Midi message has a new line.");
            lTextWarning2->SetCaption("If the Midi message is a large sysex message, it is broken up into 32 byte lines.");
            lTextWarning->show();
            lTextWarning2->show();
            break;
        case ctTextToSysex:
            lTextWarning->SetCaption("On each line of text, everything after '.' or ';' or '/' will be ignored");
            lTextWarning2->SetCaption("Format should be.. byte in Hex + space eg F0 42 10 68 12 F7");
            // The one hint that keeps clear of Donate on the rows they share.
            lMidiData1->SetRightEdge(sbDonate->isHidden() ? ContentRight : sbDonate->x());
            lMidiData1->SetCaption("Other white space is ignored.");
            lMidiData1->show();
            lTextWarning->show();
            lTextWarning2->show();
            break;
        case ctTextToMidi:
            lTextWarning->SetCaption("Warning: the data is not validated eg C0 23 12 - will be inserted in the Midi file,");
            lTextWarning2->SetCaption("         but could cause an error in the SMF player. ");
            // Runs on under Donate, which is drawn above it.
            lMidiData1->SetRightEdge(ContentRight);
            lMidiData1->SetCaption("You can mix Sysex and other Midi messages.");
            for (TLabel* label : {lMidiData1, lMidiData2, lMidiData3, lMidiData4, lTextWarning, lTextWarning2})
                label->show();
            break;
        default:
            break;
    }
    SetWindowCaption(BaseCaption);
}

void TfMain::sbDonateClick() {
    if (services_.openUrl) services_.openUrl(QUrl(QString::fromLatin1(DonationPageUrl)));
}

void TfMain::TimerTimer() {
    Timer->SetEnabled(false);
    SetWindowCaption(BaseCaption);
}

void TfMain::FormDestroy() {
    TIniFile ini(IniPath);
    ini.WriteString(SectionDirectory, KeyOpen, eInDir->Text());
    ini.WriteString(SectionDirectory, KeySave, eOutDir->Text());
    ini.WriteInteger(SectionDirectory, KeyConversionType, rgConversionType->ItemIndex());
}

void TfMain::eOutDirChange() { TIniFile(IniPath).WriteString(SectionDirectory, KeySave, eOutDir->Text()); }

void TfMain::eInDirChange() { TIniFile(IniPath).WriteString(SectionDirectory, KeyOpen, eInDir->Text()); }

void TfMain::bOutDirBrowseClick() { BrowseFolder(eOutDir, KeySave, DefaultOutputBrowseFolder()); }

void TfMain::bInDirClick() { BrowseFolder(eInDir, KeyOpen, DefaultFolder()); }

void TfMain::BrowseFolder(TEdit* edit, const char* key, const std::string& defaultFolder) {
    std::string folder = TIniFile(IniPath).ReadString(SectionDirectory, key, defaultFolder);
    if (!services_.selectDirectory || !services_.selectDirectory(folder, FolderHelpContext, this)) return;
    edit->SetText(folder);
    TIniFile(IniPath).WriteString(SectionDirectory, key, edit->Text());
}

std::string TfMain::InputFolderText() { return eInDir->Text(); }

std::string TfMain::OutputFolderText() { return eOutDir->Text(); }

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
    if (services_.plainMessage) services_.plainMessage(this, text);
}

void TfMain::ShowErrorBox(const std::string& text, const std::string& detail) {
    if (services_.errorBox) services_.errorBox(this, text, detail);
}

void TfMain::SetWindowCaption(const std::string& caption) {
    caption_ = caption;
    setWindowTitle(CaptionForQt(caption));
}

// The stored size is the outer one. The frame is known only once the window
// manager has framed the window, which it reports after the window is shown
// (with a move or a resize), so the size and place are set again then.
void TfMain::PlaceOnDesktop() {
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    placedFrame_ = frame;
    resize(OuterWidth - frame.left() - frame.right(), OuterHeight - frame.top() - frame.bottom());
    const QScreen* desktop = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!desktop) return;
    const QRect area = desktop->availableGeometry();
    move(area.left() + (area.width() - OuterWidth) / 2, area.top() + (area.height() - OuterHeight) / 2);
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
