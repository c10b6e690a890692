// SPDX-License-Identifier: MIT
#include "platform/signal_cleanup.h"

#include <windows.h>

#include <array>
#include <mutex>

#include "platform/windows_text.h"

namespace quorvel {
namespace {

// Files written by this process are deleted by the system when their handle
// closes; the table is for a volume that refuses that. Ctrl-C, Ctrl-Break
// and a closed console window end the process through the handler below,
// which runs on a thread of its own and may take the lock.
constexpr int SlotCount = 32;

std::mutex lock;
std::array<std::wstring, SlotCount> names;
std::array<bool, SlotCount> used{};

BOOL WINAPI RemoveTemporaryFiles(DWORD) {
    {
        std::lock_guard<std::mutex> guard(lock);
        for (int i = 0; i < SlotCount; ++i)
            if (used[i]) ::DeleteFileW(names[i].c_str());
    }
    // The next handler (the default one ends the process) still runs.
    return FALSE;
}

}  // namespace

int RemoveOnSignal(const std::string& path) {
    static std::once_flag installed;
    std::call_once(installed, [] { ::SetConsoleCtrlHandler(RemoveTemporaryFiles, TRUE); });
    std::lock_guard<std::mutex> guard(lock);
    for (int i = 0; i < SlotCount; ++i) {
        if (used[i]) continue;
        names[i] = SystemPath(path);
        used[i] = true;
        return i;
    }
    return -1;
}

void ForgetOnSignal(int slot) {
    if (slot < 0 || slot >= SlotCount) return;
    std::lock_guard<std::mutex> guard(lock);
    used[slot] = false;
}

}  // namespace quorvel
