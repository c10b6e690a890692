// SPDX-License-Identifier: MIT
#include "platform/signal_cleanup.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace quorvel {
namespace {

// A handful of writers are open at once at most (an output and the
// settings); the table leaves room for threads of a benchmark too.
constexpr int SlotCount = 32;

enum SlotState : int { Free, Filling, Ready };

struct Slot {
    std::atomic<int> state{Free};
    char name[PATH_MAX];
};

// Fixed storage: the handler may run at any moment and can neither allocate
// nor take a lock.
Slot slots[SlotCount];

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots");

constexpr int CleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

extern "C" void RemoveTemporaryFilesAndRaise(int signal) {
    for (Slot& slot : slots)
        if (slot.state.load(std::memory_order_acquire) == Ready) ::unlink(slot.name);
    // The signal is blocked while its handler runs: it ends the process with
    // its default action as soon as the handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

void InstallHandlers() {
    for (int signal : CleanedSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0) continue;
        // A signal that the user ignores (nohup, a shell's trap '') or that
        // the program handles itself is left as it is.
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
        struct sigaction cleanup {};
        cleanup.sa_handler = RemoveTemporaryFilesAndRaise;
        sigemptyset(&cleanup.sa_mask);
        for (int other : CleanedSignals) sigaddset(&cleanup.sa_mask, other);
        ::sigaction(signal, &cleanup, nullptr);
    }
}

}  // namespace

int RemoveOnSignal(const std::string& path) {
    static std::once_flag installed;
    std::call_once(installed, InstallHandlers);
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < SlotCount; ++i) {
        int expected = Free;
        if (!slots[i].state.compare_exchange_strong(expected, Filling, std::memory_order_acquire)) continue;
        std::memcpy(slots[i].name, path.c_str(), path.size() + 1);
        slots[i].state.store(Ready, std::memory_order_release);
        return i;
    }
    return -1;
}

void ForgetOnSignal(int slot) {
    if (slot >= 0 && slot < SlotCount) slots[slot].state.store(Free, std::memory_order_release);
}

}  // namespace quorvel
