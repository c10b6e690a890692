// SPDX-License-Identifier: MIT
#pragma once
// Carrying out what the command line asked of the window at its start.

#include "app/program_info.h"

namespace quorvel {

class TfMain;

// Converts the files as a drop on window does, or opens the dialog asked
// for over it. Relative names are taken from the current folder.
void CarryOut(TfMain& window, const StartRequest& request);

}  // namespace quorvel
