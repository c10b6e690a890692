#pragma once
// The shared sample files for GoogleTest tests. Every test that reads them
// starts with REQUIRE_SAMPLES().

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/sample_rule.h"

namespace quorvel::test {

// The folder of the sample data that CMake was given.
std::string SampleDataFolder();
// Path of a file of the sample data, e.g. "syx/RobsColl.syx".
std::string SampleFile(const std::string& relative);
// Names of the files in a folder of the sample data, sorted. Without sample
// data, the one name NoSampleData, so that a parameterised test still shows
// up, and skips, instead of vanishing from the list.
std::vector<std::string> SampleFileNames(const std::string& folder);

}  // namespace quorvel::test

// Skips the test, naming the folder looked in, when the sample data is
// missing; fails it instead when QUORVEL_REQUIRE_SAMPLES=1.
#define REQUIRE_SAMPLES()                                                                       \
    do {                                                                                        \
        const std::string missingSamples =                                                      \
            ::quorvel::test::MissingSamplesLine({::quorvel::test::SampleDataFolder()});         \
        if (!missingSamples.empty()) {                                                          \
            if (::quorvel::test::SamplesRequired()) {                                           \
                FAIL() << missingSamples;                                                       \
            }                                                                                   \
            GTEST_SKIP() << missingSamples;                                                     \
        }                                                                                       \
    } while (false)
