// SPDX-License-Identifier: MIT
#pragma once
// The open-file dialog of the batch run on QFileDialog.

#include <QFileDialog>
#include <QStringList>

#include <functional>
#include <string>

#include "platform/open_dialog.h"

class QLineEdit;
class QWidget;

namespace quorvel {

// Qt's name filters for a stored filter "Desc|*.EXT[;*.EXT2][|Desc2|...]":
// each entry keeps its description and matches its patterns without regard
// to letter case.
QStringList QtNameFilters(const std::string& storedFilter);

// The open-file dialog with the habits of the platform's own: a wildcard
// typed in the name box filters the list; a name typed without extension
// opens the file with the default extension in any letter case; the size
// and date columns are wide enough to read.
class TOpenFileBox : public QFileDialog {
    Q_OBJECT
public:
    TOpenFileBox(const TOpenDialog& settings, QWidget* parent);

    // The name box's text as the dialog will take it: a name without
    // extension becomes the existing file's name with the default one.
    QString ResolvedNames(const QString& typed) const;
    // Patterns of a typed wildcard ("*.txt", "*.syx;*.mid"), or none when
    // the text names files.
    static QStringList TypedWildcard(const QString& typed);

protected:
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the name box held a wildcard, which then filters the list.
    bool FilterByTypedWildcard();
    void ResolveNameBox();
    void WidenColumns();
    QLineEdit* NameBox() const;
};

// Shows the real dialog for the settings of dialog and fills its Files.
// True when at least one file was chosen.
bool ExecuteQtOpenDialog(TOpenDialog& dialog, QWidget* parent);

// The window's OpenDialog: Execute asks Runner, which shows the real dialog
// unless a test put a script in its place.
class TQtOpenDialog : public TOpenDialog {
public:
    std::function<bool(TOpenDialog&)> Runner;
    bool Execute() override { return Runner ? Runner(*this) : false; }
};

}  // namespace quorvel
