#include "tests/support/sample_data.h"

#include <algorithm>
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

}  // namespace quorvel::test
