// SPDX-License-Identifier: MIT
#pragma once
// Names of temporary files that must not outlive the process: a signal that
// ends it (SIGINT, SIGTERM, SIGHUP, SIGPIPE) removes them before its default
// action. SIGKILL cannot be caught; only unnamed files survive that cleanly.

#include <string>

namespace quorvel {

// Registers path for removal on those signals and returns its slot, or -1
// when the table is full or the name does not fit. Register before the file
// is created, so that no moment passes with the file there and unregistered.
int RemoveOnSignal(const std::string& path);

// Forgets a slot returned by RemoveOnSignal (nothing for -1).
void ForgetOnSignal(int slot);

}  // namespace quorvel
