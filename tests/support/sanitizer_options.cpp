// SPDX-License-Identifier: MIT
// Linked into every program of the sanitizer build: the sanitizers read
// these as their defaults, so a test run by ctest or by hand stops at the
// first report, and leaks that Qt and fontconfig keep on purpose are
// suppressed, without any environment set up. ASAN_OPTIONS and the like
// still override them.

extern "C" {

const char* __asan_default_options() {
    return "abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:"
           "check_initialization_order=1";
}

const char* __ubsan_default_options() { return "halt_on_error=1:abort_on_error=1:print_stacktrace=1"; }

const char* __lsan_default_options() { return "suppressions=" QUORVEL_LSAN_SUPPRESSIONS ":print_suppressions=0"; }

}  // extern "C"
