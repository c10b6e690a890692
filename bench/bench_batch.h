// SPDX-License-Identifier: MIT
#pragma once
// The files around a benchmark's conversions, as a batch run has them: a
// batch of input files converted one after another down the batch run's
// per-file path, each output streamed into a new file and committed.
//
// The inputs of one benchmark are copies of one input, and together they
// fill at least BatchBytes, as do the outputs, which stay on disk until
// their input's next turn. So a conversion of a small input, like one of a
// large input, meets bytes that the processor's caches do not hold: a small
// input converted over and over would stay in the caches and cost less per
// byte than a large one, which says nothing of the conversion's own cost.
// Opening the files and removing old outputs is left out of the time.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_inputs.h"
#include "convert/conversion_job.h"
#include "platform/file_io.h"

namespace quorvel::bench {

class BenchBatch {
public:
    // Bytes of input (and at least as many of output) a batch goes through
    // before it comes back to its first input: more than the caches hold.
    static constexpr std::int64_t BatchBytes = std::int64_t{64} << 20;

    // A batch of inputs of inputSize bytes each, in a fresh folder under
    // $TMPDIR (or /tmp), which is removed with the object.
    explicit BenchBatch(std::int64_t inputSize) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvel-bench.XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the benchmark files");
        folder_ = pattern;
        const std::int64_t count = inputSize > 0 && inputSize < BatchBytes ? BatchBytes / inputSize : 1;
        for (std::int64_t i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            slots_.push_back(std::make_unique<Slot>(host_, folder_ + "/input" + n, folder_ + "/output" + n));
        }
    }
    ~BenchBatch() {
        slots_.clear();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    BenchBatch(const BenchBatch&) = delete;
    BenchBatch& operator=(const BenchBatch&) = delete;

    // Every input as a file of these bytes.
    void WriteInputs(std::string_view bytes) {
        for (auto& slot : slots_) {
            std::string reason;
            if (!WriteFileAtomically(slot->inputPath, bytes.data(), bytes.size(), &reason))
                throw std::runtime_error("cannot write the benchmark input: " + reason);
        }
    }
    void WriteInputs(const Bytes& bytes) {
        WriteInputs(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // The job of the first input, for what the benchmark reports.
    ConversionJob& FirstJob() { return slots_.front()->job; }

    // Converts the inputs in turn, one per iteration, down the batch run's
    // per-file path: the input read from its file, the output streamed into
    // a new file and committed. The previous output of each input is removed
    // before its turn, so every commit makes a new file. The first turn of
    // each input also pays for the first touch of its job's buffers, so a
    // round of the batch runs untimed before the timed ones.
    void Run(benchmark::State& state, TConversionType type) {
        const ConversionTypeRow& row = Row(type);
        for (auto& slot : slots_) {
            Open(*slot);
            Convert(*slot, row);
            Close(*slot);
        }
        std::size_t turn = 0;
        for (auto _ : state) {
            Slot& slot = *slots_[turn++ % slots_.size()];
            state.PauseTiming();
            Open(slot);
            state.ResumeTiming();

            Convert(slot, row);

            state.PauseTiming();
            Close(slot);
            state.ResumeTiming();
        }
    }

private:
    struct Slot {
        Slot(SilentHost& host, std::string in, std::string out)
            : job(host), inputPath(std::move(in)), outputPath(std::move(out)) {}
        ConversionJob job;
        std::string inputPath;
        std::string outputPath;
        ReadOnlyFile input;
        std::optional<AtomicFileWriter> output;
    };

    void Open(Slot& slot) {
        slot.output.reset();
        std::remove(slot.outputPath.c_str());
        slot.input.Open(slot.inputPath);
        slot.output.emplace(slot.outputPath);
        slot.output->Open();
    }
    static void Convert(Slot& slot, const ConversionTypeRow& row) {
        InputSource input(slot.input);
        slot.job.ConvertInput(row, input, &*slot.output);
        if (!slot.output->Commit()) throw std::runtime_error("cannot write the benchmark output: " + slot.output->Reason());
    }
    void Close(Slot& slot) {
        slot.job.Out.Start(nullptr);
        slot.input.Close();
    }

    SilentHost host_;
    std::string folder_;
    std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace quorvel::bench
