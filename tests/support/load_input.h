// SPDX-License-Identifier: MIT
#pragma once
// Input bytes into a job as the batch run has them. Header-only, so that the
// benchmarks and the fuzzers share it without the test framework.

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "convert/conversion_job.h"
#include "convert/hex_text_reader.h"
#include "convert/hex_text_writer.h"

namespace quorvel {

inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The work state after the batch run has read a file of these bytes whole,
// with the output kept in memory: for running the converters' steps alone.
inline void LoadInput(ConversionJob& job, std::span<const std::uint8_t> bytes) {
    InputSource input(bytes);
    job.ReadWholeInput(input);
    job.Out.Start(nullptr);
}
inline void LoadInput(ConversionJob& job, const std::vector<std::uint8_t>& bytes) {
    LoadInput(job, std::span<const std::uint8_t>(bytes));
}

// The batch run's per-file path on bytes in memory: read as the type reads
// its input, converted, the output left in OutBuf or sent to output.
inline bool ConvertBytes(ConversionJob& job, TConversionType type, std::span<const std::uint8_t> bytes,
                         AtomicFileWriter* output = nullptr) {
    InputSource input(bytes);
    return job.ConvertInput(Row(type), input, output);
}
inline bool ConvertBytes(ConversionJob& job, TConversionType type, std::string_view text,
                         AtomicFileWriter* output = nullptr) {
    return ConvertBytes(job, type, AsBytes(text), output);
}

// The output a job kept in memory.
inline std::vector<std::uint8_t> OutputOf(const ConversionJob& job) {
    return {job.OutBuf.data(), job.OutBuf.data() + job.OutLen};
}

// Hex text parsed in one feed, as a whole buffer is, into the job's output
// kept in memory: what the text read in pieces must come to. Throws
// EConvertError at a malformed pair.
inline void ParseInOneFeed(ConversionJob& job, std::string_view text) {
    job.Out.Start(nullptr);
    HexTextReader reader(job.Out);
    const auto n = static_cast<std::int64_t>(text.size());
    if (n > 0) std::memcpy(reader.Room(n), text.data(), text.size());
    reader.Feed(n, true);
}

// Bytes formatted as hex text in one feed, into the job's output kept in memory.
inline void FormatInOneFeed(ConversionJob& job, std::span<const std::uint8_t> bytes) {
    job.Out.Start(nullptr);
    HexTextWriter writer(job.Out);
    writer.Feed(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    writer.Finish();
}

}  // namespace quorvel
