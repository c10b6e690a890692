// SPDX-License-Identifier: MIT
#include "midi/library_text.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#ifdef QUORVEL_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif
#ifdef QUORVEL_HAVE_JACK
#include <jack/jack.h>
#endif

namespace quorvel::midi {
namespace {

std::mutex textMutex;
std::string text;

[[maybe_unused]] void Keep(const char* line) {
    const std::lock_guard<std::mutex> lock(textMutex);
    if (!text.empty()) return;
    text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
}

#ifdef QUORVEL_HAVE_ALSA
extern "C" void KeepAlsaText(const char*, int, const char*, int error, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::string kept = line;
    if (error != 0) kept += std::string(": ") + snd_strerror(error);
    Keep(kept.c_str());
}
#endif

#ifdef QUORVEL_HAVE_JACK
extern "C" void KeepJackText(const char* line) { Keep(line); }
extern "C" void DropJackInfo(const char*) {}
#endif

}  // namespace

void QuietLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
#ifdef QUORVEL_HAVE_ALSA
        snd_lib_error_set_handler(KeepAlsaText);
#endif
#ifdef QUORVEL_HAVE_JACK
        jack_set_error_function(KeepJackText);
        jack_set_info_function(DropJackInfo);
#endif
    });
}

std::string TakeLibraryText() {
    const std::lock_guard<std::mutex> lock(textMutex);
    std::string taken;
    taken.swap(text);
    return taken;
}

std::string WithLibraryText(std::string reason) {
    if (const std::string detail = TakeLibraryText(); !detail.empty()) reason += " (" + detail + ")";
    return reason;
}

}  // namespace quorvel::midi
