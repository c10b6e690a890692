// SPDX-License-Identifier: MIT
// Loaded into a program by the port tests (LD_PRELOAD): it wraps every
// process callback the program gives JACK and ends the program, naming the
// call, when a cycle allocates, frees, locks a mutex or sleeps. With
// QUORVEL_GUARD_LOG set it writes there, at the end, how many cycles it
// watched, so that a test knows it was in place.

#include <dlfcn.h>
#include <fcntl.h>
#include <jack/jack.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}

namespace {

// Initial-exec: reading it must not itself allocate.
__attribute__((tls_model("initial-exec"))) thread_local bool inCycle = false;
std::atomic<unsigned long> cycles{0};

[[noreturn]] void Caught(const char* call) {
    char text[128];
    const int length = std::snprintf(text, sizeof text, "realtime guard: a JACK cycle called %s\n", call);
    if (length > 0) (void)!::write(STDERR_FILENO, text, static_cast<std::size_t>(length));
    ::_exit(99);
}

template <class Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

struct Callback {
    JackProcessCallback function;
    void* arg;
};
// One for each client a program opens; more than enough.
Callback callbacks[16];
std::atomic<int> callbacksUsed{0};

int WatchedCycle(jack_nframes_t frames, void* slot) {
    const Callback& callback = *static_cast<const Callback*>(slot);
    inCycle = true;
    const int result = callback.function(frames, callback.arg);
    inCycle = false;
    ++cycles;
    return result;
}

struct CycleCount {
    ~CycleCount() {
        const char* path = std::getenv("QUORVEL_GUARD_LOG");
        if (!path) return;
        const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0) return;
        char text[32];
        const int length = std::snprintf(text, sizeof text, "%lu\n", cycles.load());
        if (length > 0) (void)!::write(file, text, static_cast<std::size_t>(length));
        ::close(file);
    }
} cycleCount;

}  // namespace

extern "C" {

int jack_set_process_callback(jack_client_t* client, JackProcessCallback function, void* arg) {
    using Set = int (*)(jack_client_t*, JackProcessCallback, void*);
    static const Set next = Next<Set>("jack_set_process_callback");
    const int k = callbacksUsed++;
    if (k >= static_cast<int>(std::size(callbacks))) return next(client, function, arg);
    callbacks[k] = {function, arg};
    return next(client, &WatchedCycle, &callbacks[k]);
}

void* malloc(std::size_t size) noexcept {
    if (inCycle) Caught("malloc");
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    if (inCycle) Caught("calloc");
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
    if (inCycle) Caught("realloc");
    return __libc_realloc(block, size);
}

void free(void* block) noexcept {
    if (inCycle) Caught("free");
    __libc_free(block);
}

int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
    using Lock = int (*)(pthread_mutex_t*);
    static const Lock next = Next<Lock>("pthread_mutex_lock");
    if (inCycle) Caught("pthread_mutex_lock");
    return next(mutex);
}

int nanosleep(const struct timespec* length, struct timespec* left) {
    using Sleep = int (*)(const struct timespec*, struct timespec*);
    static const Sleep next = Next<Sleep>("nanosleep");
    if (inCycle) Caught("nanosleep");
    return next(length, left);
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* length, struct timespec* left) {
    using Sleep = int (*)(clockid_t, int, const struct timespec*, struct timespec*);
    static const Sleep next = Next<Sleep>("clock_nanosleep");
    if (inCycle) Caught("clock_nanosleep");
    return next(clock, flags, length, left);
}

}  // extern "C"
