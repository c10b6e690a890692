// SPDX-License-Identifier: MIT
#include "cli/stop_on_interrupt.h"

#include <csignal>

namespace quorvel {
namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler sets it");

struct sigaction previous {};

extern "C" void NoteInterrupt(int) { interrupted.store(true); }

}  // namespace

StopOnInterrupt::StopOnInterrupt() {
    interrupted.store(false);
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    // The handler is taken away as it runs: the second Ctrl-C ends the program.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    ::sigaction(SIGINT, &action, &previous);
}

StopOnInterrupt::~StopOnInterrupt() { ::sigaction(SIGINT, &previous, nullptr); }

const std::atomic<bool>& StopOnInterrupt::Flag() const { return interrupted; }

}  // namespace quorvel
