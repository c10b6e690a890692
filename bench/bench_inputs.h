#pragma once
// Generated inputs and a silent host for the benchmarks.

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "convert/conversion_job.h"

namespace quorvel::bench {

class NullDialog : public TOpenDialog {
public:
    bool Execute() override { return false; }
};

class NullHost : public BatchHost {
public:
    NullDialog dialog;
    TOpenDialog& OpenDialog() override { return dialog; }
    std::string InputFolderText() override { return {}; }
    std::string OutputFolderText() override { return {}; }
    int ConversionTypeIndex() override { return -1; }
    void SetCaption(const std::string&) override {}
    void EnableTimer() override {}
    void ShowPlainMessage(const std::string&) override {}
    void ShowErrorBox(const std::string&, const std::string&) override {}
};

// A dump of complete messages of 100 to 4000 bytes with random data bytes.
inline std::vector<std::uint8_t> TypicalDump(std::int64_t size, unsigned seed = 1) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> length(100, 4000);
    std::uniform_int_distribution<int> data(0, 0x7F);
    std::vector<std::uint8_t> dump;
    dump.reserve(static_cast<std::size_t>(size));
    while (static_cast<std::int64_t>(dump.size()) < size) {
        const int n = length(rng);
        dump.push_back(0xF0);
        for (int i = 0; i < n - 2; ++i) dump.push_back(static_cast<std::uint8_t>(data(rng)));
        dump.push_back(0xF7);
    }
    dump.resize(static_cast<std::size_t>(size));
    return dump;
}

// Puts bytes into the job as the batch run does after reading a file.
inline void LoadInput(ConversionJob& job, const std::vector<std::uint8_t>& bytes) {
    job.FileSize = static_cast<std::int64_t>(bytes.size());
    job.InBuf.Allocate(job.FileSize + 1);
    if (!bytes.empty()) std::memcpy(job.InBuf.data(), bytes.data(), bytes.size());
    job.InLen = job.FileSize;
    job.OutBuf.Allocate(2 * job.FileSize);
}

}  // namespace quorvel::bench
