// SPDX-License-Identifier: MIT
#include "tests/support/sample_rule.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace quorvel::test {

bool SamplesRequired() {
    const char* value = std::getenv("QUORVEL_REQUIRE_SAMPLES");
    return value && std::string_view(value) == "1";
}

std::string MissingSamplesLine(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        std::error_code ec;
        if (std::filesystem::is_directory(folder, ec)) continue;
        return "sample data not found in " + std::filesystem::path(folder).lexically_normal().string() +
               (SamplesRequired() ? " (required by QUORVEL_REQUIRE_SAMPLES=1)" : "");
    }
    return {};
}

}  // namespace quorvel::test
