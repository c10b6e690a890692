// SPDX-License-Identifier: MIT
#pragma once
// Sending dumps to a synthesizer and recording what it sends, each in a
// dialog of its own on the MIDI port layer.

#include <string>
#include <vector>

class QWidget;

namespace quorvel {

// The dialogs' titles, which tests and the desktop's actions look for.
inline constexpr const char* SendDialogTitle = "Send sysex to a synthesizer";
inline constexpr const char* ReceiveDialogTitle = "Receive sysex from a synthesizer";

// Opens the send dialog over parent (not modal) with files (native paths)
// listed to send, and returns at once.
void ShowSendDialog(QWidget* parent, const std::vector<std::string>& files);
// Opens the receive dialog over parent (not modal) and returns at once.
void ShowReceiveDialog(QWidget* parent);

}  // namespace quorvel
