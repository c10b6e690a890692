// Throughput of the Sysex to Midi layout on a 64 MiB dump of typical messages.

#include <benchmark/benchmark.h>

#include <random>

#include "bench/bench_inputs.h"
#include "convert/conversion_job.h"

namespace {

void BM_BuildSmfFromSysex(benchmark::State& state) {
    quorvel::bench::NullHost host;
    quorvel::ConversionJob job(host);
    const auto dump = quorvel::bench::TypicalDump(static_cast<std::int64_t>(state.range(0)));
    quorvel::bench::LoadInput(job, dump);
    for (auto _ : state) {
        job.OutBuf.Allocate(2 * job.FileSize);
        job.IndexSysexStarts(0);
        job.BuildSmfFromSysex();
        benchmark::DoNotOptimize(job.OutBuf.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * job.InLen);
}
BENCHMARK(BM_BuildSmfFromSysex)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
