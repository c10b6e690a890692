// Throughput of the Midi to Sysex scan on the 64 MiB file that Sysex to Midi
// makes of a dump of typical messages.

#include <benchmark/benchmark.h>

#include "bench/bench_inputs.h"
#include "convert/conversion_job.h"

namespace {

std::vector<std::uint8_t> TypicalSmf(std::int64_t dumpSize) {
    quorvel::bench::NullHost host;
    quorvel::ConversionJob job(host);
    quorvel::bench::LoadInput(job, quorvel::bench::TypicalDump(dumpSize));
    job.IndexSysexStarts(0);
    job.BuildSmfFromSysex();
    return {job.OutBuf.data(), job.OutBuf.data() + job.OutLen};
}

void BM_ExtractSysexFromSmf(benchmark::State& state) {
    quorvel::bench::NullHost host;
    quorvel::ConversionJob job(host);
    quorvel::bench::LoadInput(job, TypicalSmf(static_cast<std::int64_t>(state.range(0))));
    for (auto _ : state) {
        job.SkipToFirstSysex();
        job.ExtractSysexFromSmf();
        benchmark::DoNotOptimize(job.OutBuf.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * job.InLen);
}
BENCHMARK(BM_ExtractSysexFromSmf)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
