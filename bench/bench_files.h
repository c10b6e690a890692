#pragma once
// The files around a benchmark's conversion, as the batch run has them: the
// input file, which the hex text types read piece by piece, and the output,
// streamed into a temporary file as it is built. Opening them and dropping
// them again is left out of the time, so that the cost per byte measured is
// the conversion's own, its reading and writing included.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "convert/conversion_job.h"
#include "platform/file_io.h"

namespace quorvel::bench {

class BenchFiles {
public:
    // A fresh folder under $TMPDIR (or /tmp), removed with the object.
    BenchFiles() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvel-bench.XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the benchmark files");
        folder_ = pattern;
    }
    ~BenchFiles() {
        input_.Close();
        output_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    BenchFiles(const BenchFiles&) = delete;
    BenchFiles& operator=(const BenchFiles&) = delete;

    // The input file the conversions read.
    void WriteInput(std::string_view bytes) {
        std::string reason;
        if (!WriteFileAtomically(folder_ + "/input", bytes.data(), bytes.size(), &reason))
            throw std::runtime_error("cannot write the benchmark input: " + reason);
    }
    ReadOnlyFile& Input() { return input_; }
    // The output file of the conversion that runs; none between runs.
    AtomicFileWriter* Output() { return output_ ? &*output_ : nullptr; }

    // Runs convert once per iteration, with the input open from its start and
    // the job's output streamed to a fresh file that is dropped afterwards.
    template <class Convert>
    void Run(benchmark::State& state, ConversionJob& job, Convert convert) {
        for (auto _ : state) {
            state.PauseTiming();
            input_.Open(folder_ + "/input");
            output_.emplace(folder_ + "/output");
            output_->Open();
            job.StreamOutputTo(&*output_);
            state.ResumeTiming();

            convert();

            state.PauseTiming();
            job.StreamOutputTo(nullptr);
            output_.reset();
            input_.Close();
            state.ResumeTiming();
        }
    }

private:
    std::string folder_;
    ReadOnlyFile input_;
    std::optional<AtomicFileWriter> output_;
};

}  // namespace quorvel::bench
