// SPDX-License-Identifier: MIT
// Hex text both ways, as the batch run does them for one file: Sysex to
// Text on typical dumps, on F0 bytes alone and on channel messages (one line
// of text for the whole input); Text to Sysex on text in 48-character lines,
// in one line, and on a line of one pair and a lone digit followed by
// nothing but blanks. Bytes processed count input bytes.

#include "bench/bench_batch.h"
#include "bench/bench_inputs.h"

namespace {

using namespace quorvel::bench;

void BM_SysexToText(benchmark::State& state, Bytes (*make)(std::int64_t)) {
    BenchBatch batch(state.range(0));
    batch.WriteInputs(make(state.range(0)));
    batch.Run(state, quorvel::ctSysexToText);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * batch.FirstJob().FileSize);
}
BENCHMARK_CAPTURE(BM_SysexToText, Typical, [](std::int64_t n) { return TypicalDump(n); })->Apply(QuorvelSizes);
BENCHMARK_CAPTURE(BM_SysexToText, F0Dense, F0Dump)->Apply(QuorvelSizes);
BENCHMARK_CAPTURE(BM_SysexToText, OneLine, ChannelMessages)->Apply(QuorvelSizes);

void BM_TextToSysex(benchmark::State& state, std::string (*make)(std::int64_t)) {
    BenchBatch batch(state.range(0));
    batch.WriteInputs(make(state.range(0)));
    batch.Run(state, quorvel::ctTextToSysex);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * batch.FirstJob().FileSize);
}
BENCHMARK_CAPTURE(BM_TextToSysex, Lines48, [](std::int64_t n) { return HexText(n, false); })->Apply(QuorvelSizes);
BENCHMARK_CAPTURE(BM_TextToSysex, OneLine, [](std::int64_t n) { return HexText(n, true); })->Apply(QuorvelSizes);
BENCHMARK_CAPTURE(BM_TextToSysex, LoneDigitThenBlanks, LoneDigitThenBlanks)->Apply(QuorvelSizes);

}  // namespace
