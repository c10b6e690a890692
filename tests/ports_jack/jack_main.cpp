// SPDX-License-Identifier: MIT
// The port tests' main: starts a JACK server on the dummy back end for the
// whole run, or exits with the skip status, naming the reason, when this
// machine cannot run one (QUORVEL_REQUIRE_JACK=1 makes that a failure).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/ports_jack/jack_harness.h"
#include "tests/support/run_command.h"
#include "tests/support/sample_rule.h"

namespace quorvel::test {

const std::string& JackServerName() {
    static const std::string name = "quorvel-test-" + std::to_string(::getpid());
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
    if (RunCommand("jack_wait -s " + ShellQuote(server) + " -w -t 10 >/dev/null", "/").code != 0)
        return CannotRun("the JACK server (jackd -d dummy) did not start: " + ReadText(scratch / "jackd.log"));
    return RUN_ALL_TESTS();
}
