// SPDX-License-Identifier: MIT
// Midi to Sysex on the files Sysex to Midi makes of a typical dump and of a
// dump of F0 bytes alone, the output streamed to a file; the size is the
// size of the dump.

#include "bench/bench_batch.h"
#include "bench/bench_inputs.h"

namespace {

using namespace quorvel::bench;

void BM_MidiToSysex(benchmark::State& state, Bytes (*make)(std::int64_t)) {
    BenchBatch batch(state.range(0));
    batch.WriteInputs(SmfOf(make(state.range(0))));
    batch.Run(state, quorvel::ctMidiToSysex);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * batch.FirstJob().FileSize);
}
BENCHMARK_CAPTURE(BM_MidiToSysex, Typical, [](std::int64_t n) { return TypicalDump(n); })->Apply(QuorvelSizes);
BENCHMARK_CAPTURE(BM_MidiToSysex, F0Dense, F0Dump)->Apply(QuorvelSizes);

}  // namespace
