// SPDX-License-Identifier: MIT
#pragma once
// The window program's help and About box, each a window of its own (not
// modal) reached from the main window's menu.

class QWidget;

namespace quorvel {

// The windows' titles, which tests look for.
inline constexpr const char* HelpTitle = "Quorvel help";
inline constexpr const char* AboutTitle = "About Quorvel";

// A short guide to the window: the five types, dropping files, the run
// report, the check, send and receive.
void ShowHelp(QWidget* parent);
// The version, the licence and where the makers' names come from.
void ShowAbout(QWidget* parent);

}  // namespace quorvel
