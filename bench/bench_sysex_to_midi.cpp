// Sysex to Midi as the batch run calls it, output buffer included: typical
// dumps and dumps of F0 bytes alone (one event per input byte).

#include "bench/bench_inputs.h"

namespace {

using namespace quorvel::bench;

void BM_SysexToMidi(benchmark::State& state, Bytes (*make)(std::int64_t)) {
    NullHost host;
    quorvel::ConversionJob job(host);
    LoadInput(job, make(state.range(0)));
    for (auto _ : state) {
        job.OutBuf.Allocate(2 * job.FileSize);
        job.IndexFirstSysexStart(0);
        job.BuildSmfFromSysex();
        benchmark::DoNotOptimize(job.OutBuf.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * job.InLen);
}
BENCHMARK_CAPTURE(BM_SysexToMidi, Typical, [](std::int64_t n) { return TypicalDump(n); })->Apply(QuorvelSizes);
BENCHMARK_CAPTURE(BM_SysexToMidi, F0Dense, F0Dump)->Apply(QuorvelSizes);

}  // namespace
