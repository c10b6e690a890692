// SPDX-License-Identifier: MIT
// Runs a fuzz target's checks once on every file named or in the folders
// named, without libFuzzer: the seed corpora become tests of every build, and
// an input a fuzzer found stays a regression test once it is added there.
// Folders after --samples hold the shared sample files: when one is missing
// the run is skipped (exit 77), or fails when the samples are required.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/sample_rule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int RunFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> inputs;
    std::vector<std::string> sampleFolders;
    bool samples = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--samples") samples = true;
        else (samples ? sampleFolders : inputs).push_back(argv[i]);
    }
    if (const std::string missing = quorvel::test::MissingSamplesLine(sampleFolders); !missing.empty()) {
        std::printf("%s\n", missing.c_str());
        return quorvel::test::SamplesRequired() ? 1 : quorvel::test::SkippedExitCode;
    }
    inputs.insert(inputs.end(), sampleFolders.begin(), sampleFolders.end());

    int failures = 0;
    int count = 0;
    for (const std::filesystem::path arg : inputs) {
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg)) {
                if (!entry.is_regular_file()) continue;
                failures += RunFile(entry.path());
                ++count;
            }
        } else {
            failures += RunFile(arg);
            ++count;
        }
    }
    std::printf("%d inputs, every check held\n", count - failures);
    return failures == 0 && count > 0 ? 0 : 1;
}
