// SPDX-License-Identifier: MIT
#include "tests/support/sample_data.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace quorvel::test {

std::string SampleDataFolder() { return QUORVEL_TESTDATA_DIR; }

std::string SampleFile(const std::string& relative) { return SampleDataFolder() + "/" + relative; }

std::vector<std::string> SampleFileNames(const std::string& folder) {
    if (!MissingSamplesLine({SampleFile(folder)}).empty()) return {"NoSampleData"};
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(SampleFile(folder), ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string SampleTestName(std::string_view fileName, OtherCharacters others) {
    std::string name;
    name.reserve(fileName.size());
    for (const char c : fileName) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (others == OtherCharacters::Underscore)
            name += '_';
    }
    return name;
}

}  // namespace quorvel::test
