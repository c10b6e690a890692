#pragma once
// The open-file dialog of the batch run on QFileDialog.

#include <QStringList>

#include <functional>
#include <string>

#include "platform/open_dialog.h"

class QWidget;

namespace quorvel {

// Qt's name filters for a stored filter "Desc|*.EXT[;*.EXT2][|Desc2|...]":
// each entry keeps its description and matches its patterns without regard
// to letter case.
QStringList QtNameFilters(const std::string& storedFilter);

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
