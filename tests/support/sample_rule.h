// SPDX-License-Identifier: MIT
#pragma once
// The rule for the shared sample files, without the test framework, so that
// test programs of every kind share it: a test that needs them skips when
// they are missing, and fails instead with QUORVEL_REQUIRE_SAMPLES=1.

#include <string>
#include <vector>

namespace quorvel::test {

// The exit status by which CTest counts a test program as skipped.
inline constexpr int SkippedExitCode = 77;

// True when QUORVEL_REQUIRE_SAMPLES=1 is in the environment.
bool SamplesRequired();

// Empty when every folder exists; otherwise one line naming the first missing.
std::string MissingSamplesLine(const std::vector<std::string>& folders);

}  // namespace quorvel::test
