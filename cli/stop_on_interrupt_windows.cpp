// SPDX-License-Identifier: MIT
#include "cli/stop_on_interrupt.h"

#include <windows.h>

namespace quorvel {
namespace {

std::atomic<bool> interrupted{false};

// Ctrl-C and Ctrl-Break alike: the first is taken, the second goes on to
// the next handler, the system's, which ends the program. The system calls
// this on a thread of its own.
BOOL WINAPI NoteInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    return interrupted.exchange(true) ? FALSE : TRUE;
}

}  // namespace

StopOnInterrupt::StopOnInterrupt() {
    interrupted.store(false);
    ::SetConsoleCtrlHandler(NoteInterrupt, TRUE);
}

StopOnInterrupt::~StopOnInterrupt() { ::SetConsoleCtrlHandler(NoteInterrupt, FALSE); }

const std::atomic<bool>& StopOnInterrupt::Flag() const { return interrupted; }

}  // namespace quorvel
