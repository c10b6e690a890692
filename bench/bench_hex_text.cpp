// Hex text both ways, as the batch run does them for one file. Sysex to Text
// on typical dumps, on F0 bytes alone and on channel messages (one line of
// text for the whole input); Text to Sysex on text in 48-character lines and
// in one line, the splitting into lines included. Bytes processed count
// input bytes.

#include "bench/bench_inputs.h"

namespace {

using namespace quorvel::bench;

void BM_SysexToText(benchmark::State& state, Bytes (*make)(std::int64_t)) {
    NullHost host;
    quorvel::ConversionJob job(host);
    LoadInput(job, make(state.range(0)));
    for (auto _ : state) {
        job.FormatHexText();
        benchmark::DoNotOptimize(job.TextLines.Count());
    }
    state.counters["lines"] = static_cast<double>(job.TextLines.Count());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * job.InLen);
}
BENCHMARK_CAPTURE(BM_SysexToText, Typical, [](std::int64_t n) { return TypicalDump(n); })->Apply(QuorvelSizes);
BENCHMARK_CAPTURE(BM_SysexToText, F0Dense, F0Dump)->Apply(QuorvelSizes);
BENCHMARK_CAPTURE(BM_SysexToText, OneLine, ChannelMessages)->Apply(QuorvelSizes);

void BM_TextToSysex(benchmark::State& state, bool oneLine) {
    NullHost host;
    quorvel::ConversionJob job(host);
    const std::string text = HexText(state.range(0), oneLine);
    LoadText(job, text);
    for (auto _ : state) {
        job.TextLines.SetText(text);
        job.OutBuf.Allocate(2 * job.FileSize);
        job.ParseHexText();
        benchmark::DoNotOptimize(job.OutBuf.data());
    }
    state.counters["lines"] = static_cast<double>(job.TextLines.Count());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * job.FileSize);
}
BENCHMARK_CAPTURE(BM_TextToSysex, Lines48, false)->Apply(QuorvelSizes);
BENCHMARK_CAPTURE(BM_TextToSysex, OneLine, true)->Apply(QuorvelSizes);

}  // namespace
