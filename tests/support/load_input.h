#pragma once
// Input bytes put into a job as the batch run has a file it read whole, with
// the output buffer of twice their size. Header-only, so that the benchmarks
// share it without the test framework.

#include <cstdint>
#include <cstring>
#include <vector>

#include "convert/conversion_job.h"

namespace quorvel {

inline void LoadInput(ConversionJob& job, const std::vector<std::uint8_t>& bytes) {
    job.FileSize = job.InLen = static_cast<std::int64_t>(bytes.size());
    job.InBuf.Allocate(job.FileSize + 1);
    if (!bytes.empty()) std::memcpy(job.InBuf.data(), bytes.data(), bytes.size());
    job.OutBuf.Allocate(2 * job.FileSize);
}

}  // namespace quorvel
