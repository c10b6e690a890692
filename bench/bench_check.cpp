// SPDX-License-Identifier: MIT
// The check report, as `quorvel-convert --check FILE` makes it: the file
// opened, read through an InputSource and judged by the part for the form
// its content shows. Measured at 1, 16 and 256 MiB on the shapes that cost
// the most or once cost more than linear time: dumps of F0 bytes alone (a
// problem per byte), the MIDI files of a typical and of an F0-dense dump,
// hex text in lines and in one line, one line of "F0 01 F7 " (once
// quadratic) and one of "F0 01 " (every message lacks its F7). Bytes
// processed count the bytes of the file checked.
//
// As in the conversions' benchmarks, each size is a batch of copies that
// together fill BenchBatch::BatchBytes, so that a small input does not stay
// in the processor's caches from one check to the next.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_batch.h"
#include "bench/bench_inputs.h"
#include "check/check_report.h"
#include "platform/file_io.h"

namespace {

using namespace quorvel::bench;

// Copies of one input in a fresh folder under $TMPDIR (or /tmp), removed
// with the object.
class CheckFiles {
public:
    explicit CheckFiles(std::string_view bytes) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvel-bench-check.XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the benchmark files");
        folder_ = pattern;
        const auto size = static_cast<std::int64_t>(bytes.size());
        const std::int64_t count = size > 0 && size < BenchBatch::BatchBytes ? BenchBatch::BatchBytes / size : 1;
        for (std::int64_t i = 0; i < count; ++i) {
            paths_.push_back(folder_ + "/input" + std::to_string(i));
            std::string reason;
            if (!quorvel::WriteFileAtomically(paths_.back(), bytes.data(), bytes.size(), &reason))
                throw std::runtime_error("cannot write the benchmark input: " + reason);
        }
    }
    ~CheckFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    CheckFiles(const CheckFiles&) = delete;
    CheckFiles& operator=(const CheckFiles&) = delete;

    // Checks the copies in turn, one per iteration; opening a file is left
    // out of the time, reading it is not. A first round runs untimed, as in
    // BenchBatch::Run.
    void Run(benchmark::State& state) {
        for (const std::string& path : paths_) Check(path);
        std::size_t turn = 0;
        for (auto _ : state) {
            const std::string& path = paths_[turn++ % paths_.size()];
            state.PauseTiming();
            quorvel::ReadOnlyFile file;
            if (!file.Open(path)) throw std::runtime_error("cannot open the benchmark input: " + file.Reason());
            state.ResumeTiming();

            quorvel::InputSource input(file);
            const quorvel::CheckReport report = quorvel::CheckInput("input", input, std::nullopt);
            benchmark::DoNotOptimize(report.messages);

            state.PauseTiming();
            file.Close();
            state.ResumeTiming();
        }
    }

private:
    static void Check(const std::string& path) {
        quorvel::ReadOnlyFile file;
        if (!file.Open(path)) throw std::runtime_error("cannot open the benchmark input: " + file.Reason());
        quorvel::InputSource input(file);
        benchmark::DoNotOptimize(quorvel::CheckInput("input", input, std::nullopt).messages);
    }

    std::string folder_;
    std::vector<std::string> paths_;
};

std::string_view AsText(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// One line of text of size characters: the piece over and over, and blanks
// where a whole piece no longer fits.
std::string RepeatedLine(std::string_view piece, std::int64_t size) {
    std::string text;
    text.reserve(static_cast<std::size_t>(size));
    while (static_cast<std::int64_t>(text.size() + piece.size()) <= size) text += piece;
    text.resize(static_cast<std::size_t>(size), ' ');
    return text;
}

void BM_Check(benchmark::State& state, std::string (*make)(std::int64_t)) {
    std::int64_t size = 0;
    std::optional<CheckFiles> files;
    {
        // The input freed before the timing: only the check's own memory is in use.
        const std::string input = make(state.range(0));
        size = static_cast<std::int64_t>(input.size());
        files.emplace(input);
    }
    files->Run(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
    state.counters["input_MiB"] = static_cast<double>(size) / (1 << 20);
}

// 1, 16 and 256 MiB: the goal is linear time, and the sizes sixteen times
// apart show it with three measurements per shape.
void CheckSizes(::benchmark::internal::Benchmark* b) {
    b->Arg(1 << 20)->Arg(16 << 20)->Arg(256 << 20)->Unit(::benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Check, Typical, [](std::int64_t n) { return std::string(AsText(TypicalDump(n))); })
    ->Apply(CheckSizes);
BENCHMARK_CAPTURE(BM_Check, F0Dense, [](std::int64_t n) { return std::string(AsText(F0Dump(n))); })
    ->Apply(CheckSizes);
// The size is that of the dump the MIDI file is made of.
BENCHMARK_CAPTURE(BM_Check, MidiTypical, [](std::int64_t n) { return std::string(AsText(SmfOf(TypicalDump(n)))); })
    ->Apply(CheckSizes);
BENCHMARK_CAPTURE(BM_Check, MidiF0Dense, [](std::int64_t n) { return std::string(AsText(SmfOf(F0Dump(n)))); })
    ->Apply(CheckSizes);
BENCHMARK_CAPTURE(BM_Check, TextLines48, [](std::int64_t n) { return HexText(n, false); })->Apply(CheckSizes);
BENCHMARK_CAPTURE(BM_Check, TextOneLine, [](std::int64_t n) { return HexText(n, true); })->Apply(CheckSizes);
BENCHMARK_CAPTURE(BM_Check, OneLineF0_01_F7, [](std::int64_t n) { return RepeatedLine("F0 01 F7 ", n); })
    ->Apply(CheckSizes);
BENCHMARK_CAPTURE(BM_Check, OneLineF0_01, [](std::int64_t n) { return RepeatedLine("F0 01 ", n); })
    ->Apply(CheckSizes);

}  // namespace
