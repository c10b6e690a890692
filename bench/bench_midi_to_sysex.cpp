// Midi to Sysex on the files Sysex to Midi makes of a typical dump and of a
// dump of F0 bytes alone; the size is the size of the dump.

#include "bench/bench_inputs.h"

namespace {

using namespace quorvel::bench;

void BM_MidiToSysex(benchmark::State& state, Bytes (*make)(std::int64_t)) {
    NullHost host;
    quorvel::ConversionJob job(host);
    LoadInput(job, SmfOf(make(state.range(0))));
    for (auto _ : state) {
        job.OutBuf.Allocate(2 * job.FileSize);
        job.SkipToFirstSysex();
        job.ExtractSysexFromSmf();
        benchmark::DoNotOptimize(job.OutBuf.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * job.InLen);
}
BENCHMARK_CAPTURE(BM_MidiToSysex, Typical, [](std::int64_t n) { return TypicalDump(n); })->Apply(QuorvelSizes);
BENCHMARK_CAPTURE(BM_MidiToSysex, F0Dense, F0Dump)->Apply(QuorvelSizes);

}  // namespace
