// SPDX-License-Identifier: MIT
#pragma once
// The shared sample files for GoogleTest tests. Every test that reads them
// starts with REQUIRE_SAMPLES().

#include <gtest/gtest.h>

#include <string>
#include <string_view>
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

// What becomes of a character of a name that is neither a letter nor a digit,
// which GoogleTest does not take in a test name.
enum class OtherCharacters { Underscore, Dropped };

// A sample file's name (or a case's short description) as the last part of a
// parameterised test's name: "ORIGPROG.SYX" gives ORIGPROG_SYX. CI compares
// runs by these names, so they stay as they are.
std::string SampleTestName(std::string_view fileName, OtherCharacters others = OtherCharacters::Underscore);

// The name generator of a parameterised test whose parameter is a sample
// file's name.
struct SampleFileTestName {
    template <class Name>
    std::string operator()(const ::testing::TestParamInfo<Name>& info) const {
        return SampleTestName(info.param);
    }
};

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
