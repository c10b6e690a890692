#include "app/open_file_dialog.h"

#include <QDir>
#include <QFileDialog>

#include "app/qt_text.h"

namespace quorvel {
namespace {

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

}  // namespace

QStringList QtNameFilters(const std::string& storedFilter) {
    QStringList filters;
    const QStringList parts = ToQt(storedFilter).split('|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) patterns << CaseFreePattern(p.trimmed());
        // The description is shown alone (HideNameFilterDetails); Qt takes
        // the patterns from the last pair of brackets.
        filters << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return filters;
}

bool ExecuteQtOpenDialog(TOpenDialog& dialog, QWidget* parent) {
    QFileDialog box(parent);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    box.setFileMode(dialog.Options.Contains(TOpenOption::ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                                              : QFileDialog::ExistingFile);
    box.setOption(QFileDialog::HideNameFilterDetails, true);
    box.setOption(QFileDialog::DontUseNativeDialog, true);
    const QString initial = PathToQt(dialog.InitialDir);
    box.setDirectory(!initial.isEmpty() && QDir(initial).exists() ? initial : QDir::currentPath());
    const QStringList filters = QtNameFilters(dialog.Filter);
    if (!filters.isEmpty()) box.setNameFilters(filters);
    box.setDefaultSuffix(ToQt(dialog.DefaultExt));
    if (!dialog.FileName.empty()) box.selectFile(PathToQt(dialog.FileName));

    dialog.Files.Clear();
    if (box.exec() != QDialog::Accepted) return false;
    for (const QString& path : box.selectedFiles()) dialog.Files.Add(PathFromQt(path));
    return dialog.Files.Count() > 0;
}

}  // namespace quorvel
