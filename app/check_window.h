#pragma once
// The check of sysex files, as a table in a window of its own.

#include <string>
#include <vector>

class QWidget;

namespace quorvel {

// The window's title, which tests and the desktop's actions look for.
inline constexpr const char* CheckWindowTitle = "Check sysex files";

// Opens the check window over parent (not modal) and returns at once; the
// files given, native paths, are checked as soon as it shows. With no files
// the window waits for the user to choose or drop some.
void ShowCheckWindow(QWidget* parent, const std::vector<std::string>& files);

}  // namespace quorvel
