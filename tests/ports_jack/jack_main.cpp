// SPDX-License-Identifier: MIT
// The port tests' main: starts a JACK server on the dummy back end for the
// whole run, or exits with the skip status, naming the reason, when this
// machine cannot run one (QUORVEL_REQUIRE_JACK=1 makes that a failure).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string_view>

#include "tests/ports_jack/jack_harness.h"
#include "tests/support/run_command.h"
#include "tests/support/sample_rule.h"

namespace quorvel::test {

// JACK keeps a few server slots for the whole machine and frees a killed
// server's slot only when a server of the same name starts. So the name is
// the same on every run of this program from this build folder, and differs
// between programs and folders so that they can run side by side.
const std::string& JackServerName() {
    static const std::string name = [] {
        std::error_code error;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        char hash[9];
        std::snprintf(hash, sizeof hash, "%08zx", std::hash<std::string>{}(self.string()) & 0xFFFFFFFFu);
        return "quorvel-test-" + self.filename().string() + "-" + hash;
    }();
    return name;
}

}  // namespace quorvel::test

namespace {

// 48 kHz in periods of 2048 frames (about 43 ms): a server without real-time
// priority on a busy machine misses the end of a short cycle now and then,
// and a missed cycle loses its events.
constexpr const char* SampleRate = "48000";
constexpr const char* PeriodFrames = "2048";

int CannotRun(const std::string& reason) {
    const char* required = std::getenv("QUORVEL_REQUIRE_JACK");
    const bool fail = required && std::string_view(required) == "1";
    std::fprintf(stderr, "%s: %s\n", fail ? "FAILED" : "SKIPPED", reason.c_str());
    return fail ? 1 : quorvel::test::SkippedExitCode;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    using namespace quorvel::test;
    const std::string& server = JackServerName();
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    ::unsetenv("JACK_START_SERVER");
    if (RunCommand("command -v jackd jack_wait >/dev/null", "/").code != 0)
        return CannotRun("jackd and jack_wait (Debian package jackd2) are not installed");

    TempDir scratch;
    Background jackd({"jackd", "--no-realtime", "--name", server, "-d", "dummy", "-r", SampleRate, "-p", PeriodFrames},
                     scratch / "jackd.log");
    if (RunCommand("jack_wait -s " + ShellQuote(server) + " -w -t 10 >/dev/null", "/").code != 0) {
        const std::string log = ReadText(scratch / "jackd.log");
        std::string hint;
        if (log.find("Too many servers") != std::string::npos)
            hint = " (JACK's slots are taken by servers that were killed, of other names: with no JACK server "
                   "running, remove /dev/shm/jack-shm-registry)";
        return CannotRun("the JACK server (jackd -d dummy) did not start: " + log + hint);
    }
    return RUN_ALL_TESTS();
}
