// SPDX-License-Identifier: MIT
#include "app/help_window.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/version.h"

namespace quorvel {
namespace {

constexpr char GuideText[] =
    "<h3>Converting</h3>"
    "<p>Choose a conversion type, the input folder (where the file dialog starts) and the output folder, "
    "then press <b>Open Files (one or many) to convert</b>. Each file's output goes to the output folder, "
    "named after the file with the type's extension.</p>"
    "<ul>"
    "<li><b>Midi To Sysex</b>: the System Exclusive messages of a Standard MIDI File (.mid) as a raw dump (.syx).</li>"
    "<li><b>Sysex To Midi</b>: a raw dump as a Standard MIDI File, one sysex event per message.</li>"
    "<li><b>Sysex To Text</b>: a raw dump as hex text (.txt), one line per message.</li>"
    "<li><b>Text To Sysex</b>: hex text back to a raw dump.</li>"
    "<li><b>Text to Midi</b>: hex text as a Standard MIDI File; other MIDI messages in the text are kept.</li>"
    "</ul>"
    "<p>You can also drop files on the window, or name them when starting it: <tt>quorvel FILE...</tt>. "
    "They are converted with the type selected, as if chosen in the dialog.</p>"
    "<h3>The run report</h3>"
    "<p>When a run ends, the run report lists each file: converted (with its output, size, messages, "
    "makers and checksums), refused (with the reason) or not converted. From there you can open the "
    "output folder or send the outputs to a synthesizer. <b>Ctrl+L</b> shows the last run's report again. "
    "<tt>RunReport=0</tt> in the <tt>[Window]</tt> section of Quorvel.ini keeps it from opening by itself.</p>"
    "<p>A file that takes longer than a second shows its progress; <b>Stop</b> or <b>Esc</b> stops the run. "
    "The stopped file leaves nothing behind, and the outputs written before it stay.</p>"
    "<h3>Checking files</h3>"
    "<p><b>Check files…</b> (Ctrl+K) shows, without converting anything, what each file holds: its form, "
    "messages, makers, checksums and any damage, with its place.</p>"
    "<h3>Send and receive</h3>"
    "<p><b>Send to a synthesizer…</b> (Ctrl+M) sends dumps to a MIDI port at a pace the instrument can take. "
    "<b>Receive from a synthesizer…</b> (Ctrl+R) records what an instrument sends into a file.</p>"
    "<p>All of these are in the menu of a right click on the window.</p>";

QDialog* NewWindow(QWidget* parent, const char* title) {
    auto* window = new QDialog(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QString::fromLatin1(title));
    window->setModal(false);
    return window;
}

void AddCloseButton(QDialog* window, QVBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
    layout->addWidget(buttons);
}

}  // namespace

void ShowHelp(QWidget* parent) {
    QDialog* window = NewWindow(parent, HelpTitle);
    auto* layout = new QVBoxLayout(window);
    auto* text = new QTextBrowser(window);
    text->setHtml(QString::fromUtf8(GuideText));
    layout->addWidget(text);
    AddCloseButton(window, layout);
    window->resize(560, 520);
    window->show();
}

void ShowAbout(QWidget* parent) {
    QDialog* window = NewWindow(parent, AboutTitle);
    auto* layout = new QVBoxLayout(window);
    auto* text = new QLabel(window);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setText(QStringLiteral("<h3>Quorvel %1</h3>"
                                 "<p>Converts MIDI System Exclusive data between Standard MIDI Files, raw sysex "
                                 "dumps and hex text, checks them, and sends and receives them over MIDI ports.</p>"
                                 "<p>Licence: MIT.</p>"
                                 "<p>The makers' names come from the MIDI Association's public list of "
                                 "manufacturer System Exclusive IDs.</p>")
                      .arg(QString::fromLatin1(QuorvelVersion.data(), static_cast<qsizetype>(QuorvelVersion.size()))));
    layout->addWidget(text);
    AddCloseButton(window, layout);
    window->resize(420, 220);
    window->show();
}

}  // namespace quorvel
