// SPDX-License-Identifier: MIT
#include "app/open_file_dialog.h"

#include <QDateTime>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

#include "app/qt_text.h"

namespace quorvel {
namespace {

// Columns of the dialog's detail list.
constexpr int NameColumn = 0;
constexpr int SizeColumn = 1;
constexpr int DateColumn = 3;
// Pixels beyond the text: the sort mark and a little air.
constexpr int ColumnSlack = 16;
// The side panel of places and the dialog's frame beside the list.
constexpr int SidePanelRoom = 240;
// Shown as "1023.99 KiB": as wide as a size text gets.
constexpr qint64 WidestSizeSample = 1023 * 1024 + 1013;

// "*.SYX" -> "*.[sS][yY][xX]": Qt's wildcards are case-sensitive on most
// systems, and the filter must show patch.syx as well as PATCH.SYX.
QString CaseFreePattern(const QString& pattern) {
    QString result;
    for (const QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            result += QStringLiteral("[") + c.toLower() + c.toUpper() + QStringLiteral("]");
        else
            result += c;
    }
    return result;
}

// "*.syx;*.mid" -> each pattern case-free.
QStringList CaseFreePatterns(const QString& list) {
    QStringList patterns;
    for (const QString& p : list.split(';', Qt::SkipEmptyParts)) patterns << CaseFreePattern(p.trimmed());
    return patterns;
}

}  // namespace

QStringList QtNameFilters(const std::string& storedFilter) {
    QStringList filters;
    const QStringList parts = ToQt(storedFilter).split('|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = CaseFreePatterns(parts[i + 1]);
        // The description is shown alone (HideNameFilterDetails); Qt takes
        // the patterns from the last pair of brackets.
        filters << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return filters;
}

TOpenFileBox::TOpenFileBox(const TOpenDialog& settings, QWidget* parent) : QFileDialog(parent) {
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(settings.Options.Contains(TOpenOption::ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                                           : QFileDialog::ExistingFile);
    setOption(QFileDialog::HideNameFilterDetails, true);
    setOption(QFileDialog::DontUseNativeDialog, true);
    const QString initial = PathToQt(settings.InitialDir);
    setDirectory(!initial.isEmpty() && QDir(initial).exists() ? initial : QDir::currentPath());
    const QStringList filters = QtNameFilters(settings.Filter);
    if (!filters.isEmpty()) setNameFilters(filters);
    setDefaultSuffix(ToQt(settings.DefaultExt));
    if (!settings.FileName.empty()) selectFile(PathToQt(settings.FileName));
    if (QLineEdit* box = NameBox()) box->installEventFilter(this);
    WidenColumns();
}

QLineEdit* TOpenFileBox::NameBox() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

QStringList TOpenFileBox::TypedWildcard(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.startsWith('"') || (!text.contains('*') && !text.contains('?'))) return {};
    return CaseFreePatterns(text);
}

bool TOpenFileBox::FilterByTypedWildcard() {
    QLineEdit* box = NameBox();
    const QStringList patterns = box ? TypedWildcard(box->text()) : QStringList();
    if (patterns.isEmpty()) return false;
    // The list's own model, so that the filter choice below keeps its entries.
    if (auto* model = findChild<QFileSystemModel*>()) model->setNameFilters(patterns);
    return true;
}

QString TOpenFileBox::ResolvedNames(const QString& typed) const {
    const QString suffix = defaultSuffix();
    if (suffix.isEmpty()) return typed;
    // One name, or several each in double quotes.
    const bool quoted = typed.trimmed().startsWith('"');
    QStringList names;
    if (quoted) {
        const QStringList parts = typed.split('"');
        for (qsizetype i = 1; i < parts.size(); i += 2) names << parts[i];
    } else {
        names << typed.trimmed();
    }
    bool changed = false;
    for (QString& name : names) {
        const QFileInfo given(QDir(directory()).filePath(name));
        if (name.isEmpty() || given.fileName().contains('.') || given.exists()) continue;
        const QString wanted = given.fileName() + '.' + suffix;
        for (const QString& entry : given.dir().entryList(QDir::Files | QDir::Hidden)) {
            if (entry.compare(wanted, Qt::CaseInsensitive) != 0) continue;
            name.chop(given.fileName().size());
            name += entry;
            changed = true;
            break;
        }
    }
    if (!changed) return typed;
    if (!quoted) return names.front();
    for (QString& name : names) name = '"' + name + '"';
    return names.join(' ');
}

void TOpenFileBox::ResolveNameBox() {
    QLineEdit* box = NameBox();
    if (!box) return;
    const QString resolved = ResolvedNames(box->text());
    if (resolved != box->text()) box->setText(resolved);
}

void TOpenFileBox::accept() {
    if (FilterByTypedWildcard()) return;
    ResolveNameBox();
    QFileDialog::accept();
}

// Enter in the name box: a wildcard filters the list, and a name without
// extension is completed first, so that the dialog's Open button, which
// follows the box's text, is ready for the file it names.
bool TOpenFileBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == NameBox() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (FilterByTypedWildcard()) return true;
            ResolveNameBox();
        }
    }
    return QFileDialog::eventFilter(watched, event);
}

// Wide enough for a size below 1024 of its unit with two decimals, and for
// a date and time of the locale's short form with two-digit parts.
void TOpenFileBox::WidenColumns() {
    auto* view = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    const QLocale locale = QLocale::system();
    const QString samples[] = {QString(), locale.formattedDataSize(WidestSizeSample), QString(),
                               locale.toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat)};
    QHeaderView* header = view->header();
    const QFontMetrics metrics(view->font());
    const int padding = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + ColumnSlack;
    int total = header->sectionSize(NameColumn);
    for (int column : {SizeColumn, DateColumn}) {
        const int wanted = std::max(header->sectionSizeHint(column), metrics.horizontalAdvance(samples[column]) + padding);
        if (header->sectionSize(column) < wanted) header->resizeSection(column, wanted);
    }
    for (int column = NameColumn + 1; column < header->count(); ++column) total += header->sectionSize(column);
    // Room for all columns, the side panel and the frame, as far as the screen allows.
    resize(std::max(width(), total + SidePanelRoom), height());
}

bool ExecuteQtOpenDialog(TOpenDialog& dialog, QWidget* parent) {
    TOpenFileBox box(dialog, parent);
    dialog.Files.Clear();
    if (box.exec() != QDialog::Accepted) return false;
    for (const QString& path : box.selectedFiles()) dialog.Files.Add(PathFromQt(path));
    return dialog.Files.Count() > 0;
}

}  // namespace quorvel
