// SPDX-License-Identifier: MIT
// Sysex to Midi as the batch run calls it, the output streamed to a file:
// typical dumps and dumps of F0 bytes alone (one event per input byte).

#include "bench/bench_batch.h"
#include "bench/bench_inputs.h"

namespace {

using namespace quorvel::bench;

void BM_SysexToMidi(benchmark::State& state, Bytes (*make)(std::int64_t)) {
    BenchBatch batch(state.range(0));
    batch.WriteInputs(make(state.range(0)));
    batch.Run(state, quorvel::ctSysexToMidi);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * batch.FirstJob().FileSize);
}
BENCHMARK_CAPTURE(BM_SysexToMidi, Typical, [](std::int64_t n) { return TypicalDump(n); })->Apply(QuorvelSizes);
BENCHMARK_CAPTURE(BM_SysexToMidi, F0Dense, F0Dump)->Apply(QuorvelSizes);

}  // namespace
