// SPDX-License-Identifier: MIT
// The window and its controls as stored: positions, sizes, texts, fonts,
// colours and tab order.

#include <QFont>
#include <QPalette>
#include <QRadioButton>

#include "app/Main.h"
#include "app/donate_button.h"
#include "app/focus_frame.h"
#include "app/qt_text.h"
#include "app/text_fit.h"

namespace quorvel {
namespace {

// 8404992 in blue-green-red byte order.
const QColor WindowColour(0, 64, 128);
constexpr int WindowFontHeight = 11;
constexpr int TimerInterval = 10000;

// "MS Sans Serif" at a character height in pixels; where the system lacks
// it, its sans-serif face at the same size.
QFont DesignFont(int pixelHeight) {
    // Faces of about the same widths come first, so that the texts fit the
    // sizes the window was laid out for. Liberation Sans, which the set-up
    // installs, has Arial's widths and gives the stored label widths exactly;
    // DejaVu Sans, the common desktop face, is wider and shrinks to fit.
    static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Microsoft Sans Serif"),
                                    QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"),
                                    QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")});
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

void SetTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

void Place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(left, top, width, height); }

// Every colour of the window's own, so that a desktop theme, dark or light,
// changes none of them: the controls were coloured for a light face (black
// text on Open Files, white edits, radio dots on the blue) and a theme's dark
// face under them leaves texts and dots unreadable. Every role of every group
// is set, so that none is taken from the desktop.
QPalette WindowPalette() {
    // Qt's own light face, as its Fusion style has it without a desktop theme.
    QPalette light(QColor(239, 239, 239));
    light.setColor(QPalette::Highlight, QColor(48, 140, 198));
    light.setColor(QPalette::Window, WindowColour);
    QPalette own;
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            own.setBrush(g, r, light.brush(g, r));
        }
    return own;
}

// Left edges of the controls that hint labels on their rows must not run under.
constexpr int DonateLeft = 386;
constexpr int OpenFilesLeft = 346;

// A label in the yellow design font, sized first to its designed text,
// whose text ends at rightEdge.
TLabel* YellowLabel(QWidget* parent, int left, int top, int width, int height, int fontHeight,
                    const char* text, bool shown, int rightEdge = TfMain::ContentRight) {
    auto* label = new TLabel(parent);
    label->SetDesignFont(DesignFont(fontHeight));
    SetTextColour(label, Qt::yellow);
    Place(label, left, top, width, height);
    label->SetRightEdge(rightEdge);
    if (text) label->SetCaption(text);
    label->setVisible(shown);
    return label;
}

}  // namespace

const char* const TfMain::StoredCaption = "Text <->Sysex <-> Midi  ";

void TfMain::CreateControls() {
    SetWindowCaption(StoredCaption);
    setFont(DesignFont(WindowFontHeight));
    setPalette(WindowPalette());
    // Maximised, the stored controls would stand in a corner of blue.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    resize(OuterWidth, OuterHeight);

    // The order of creation is the stored one: later controls are drawn on
    // top of earlier ones.
    CreateLabelsAndDonate();
    CreateFoldersAndButtons();
    CreateTypeChoice();
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{bOutDirBrowse, bInDir, bOpenFiles, bbQuit})
        FitButtonText(*button);
    for (int i = 0; i < rgConversionType->Count(); ++i) FitButtonText(*rgConversionType->Item(i));

    Timer = new TTimer(this);
    Timer->SetInterval(TimerInterval);

    setTabOrder(eOutDir, bOutDirBrowse);
    setTabOrder(bOutDirBrowse, bInDir);
    setTabOrder(bInDir, eInDir);
    setTabOrder(eInDir, bOpenFiles);
    setTabOrder(bOpenFiles, bbQuit);
    setTabOrder(bbQuit, rgConversionType);

    // Yellow as the window's texts: about 9.6:1 on the blue.
    new FocusFrame(this, Qt::yellow);
}

void TfMain::CreateLabelsAndDonate() {
    Label1 = YellowLabel(this, 17, 56, 116, 20, 16, "Output Directory", true);
    Label2 = YellowLabel(this, 16, 6, 104, 20, 16, "Input Directory", true);

    sbDonate = new TSpeedButton(this);
    Place(sbDonate, DonateLeft, 157, 97, 31);
    sbDonate->SetGlyph(DonateGlyph());
    sbDonate->SetLayout(TSpeedButton::Layout::blGlyphRight);

    lTextWarning = YellowLabel(this, 222, 112, 378, 16, 13, nullptr, false);
    lTextWarning2 = YellowLabel(this, 223, 129, 432, 16, 13, nullptr, false);
    lMidiData1 = YellowLabel(this, 222, 149, 50, 16, 13, nullptr, false);
    lMidiData2 = YellowLabel(this, 222, 167, 50, 16, 13, "B0 07 60", false, DonateLeft);
    lMidiData3 = YellowLabel(this, 222, 185, 33, 16, 13, "C0 22", false, DonateLeft);
    lMidiData4 = YellowLabel(this, 222, 202, 118, 16, 13, "F0 42 10 23 33 00 F7", false, OpenFilesLeft);
    donateHome_ = sbDonate->pos();
    // No hint runs under the button, but it stays on top of the labels made after it.
    sbDonate->raise();
}

void TfMain::CreateFoldersAndButtons() {
    eOutDir = new TEdit(this);
    eOutDir->setFont(DesignFont(13));
    Place(eOutDir, 17, 77, 625, 24);

    bOutDirBrowse = new TButton(this);
    bOutDirBrowse->setText(QStringLiteral("Browse"));
    Place(bOutDirBrowse, 643, 77, 57, 25);

    bInDir = new TButton(this);
    bInDir->setText(QStringLiteral("Browse"));
    Place(bInDir, 643, 30, 57, 25);

    eInDir = new TEdit(this);
    eInDir->setFont(DesignFont(13));
    Place(eInDir, 17, 30, 625, 24);

    bOpenFiles = new TButton(this);
    bOpenFiles->setText(QStringLiteral("Open Files (one or many) to convert"));
    bOpenFiles->setFont(DesignFont(13));
    SetTextColour(bOpenFiles, Qt::black);
    Place(bOpenFiles, OpenFilesLeft, 201, 233, 49);

    bbQuit = new TBitBtn(this);
    bbQuit->SetKind(TBitBtn::Kind::bkClose);
    Place(bbQuit, 598, 201, 75, 49);
}

void TfMain::CreateTypeChoice() {
    rgConversionType = new TRadioGroup(this);
    rgConversionType->setTitle(QStringLiteral("Conversion Type"));
    rgConversionType->setFont(DesignFont(13));
    SetTextColour(rgConversionType, Qt::yellow);
    Place(rgConversionType, 67, 109, 140, 138);
    std::vector<std::string> items;
    for (const ConversionTypeRow& row : ConversionTypes()) items.emplace_back(row.item);
    rgConversionType->SetItems(items);
}

void TfMain::BindEvents() {
    sbDonate->OnClick = [this] { sbDonateClick(); };
    eOutDir->OnChange = [this] { eOutDirChange(); };
    bOutDirBrowse->OnClick = [this] { bOutDirBrowseClick(); };
    bInDir->OnClick = [this] { bInDirClick(); };
    eInDir->OnChange = [this] { eInDirChange(); };
    bOpenFiles->OnClick = [this] { RunBatch([this] { bOpenFilesClick(); }); };
    rgConversionType->OnClick = [this] { rgConversionTypeClick(); };
    Timer->OnTimer = [this] { TimerTimer(); };
    openDialog_.Runner = [this](TOpenDialog& dialog) { return services_.openFiles(dialog, this); };
    // Files dropped anywhere on the window start a batch; the folder boxes
    // would otherwise take a dropped file's address as text.
    setAcceptDrops(true);
    eOutDir->setAcceptDrops(false);
    eInDir->setAcceptDrops(false);
}

}  // namespace quorvel
