// SPDX-License-Identifier: MIT
#pragma once
// Ends the program as closing its window does when the session or a user
// sends SIGTERM, SIGINT or SIGHUP, so the settings written at close are kept.

namespace quorvel {

// Installs the handlers; call once, after the application object exists.
void CloseWindowsOnTerminationSignals();

}  // namespace quorvel
