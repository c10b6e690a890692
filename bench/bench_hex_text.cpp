// Hex text both ways, as the batch run does them for one file: the input
// read from a file piece by piece and the output streamed to a file. Sysex
// to Text on typical dumps, on F0 bytes alone and on channel messages (one
// line of text for the whole input); Text to Sysex on text in 48-character
// lines and in one line. Bytes processed count input bytes.

#include "bench/bench_files.h"
#include "bench/bench_inputs.h"

namespace {

using namespace quorvel::bench;

void BM_SysexToText(benchmark::State& state, Bytes (*make)(std::int64_t)) {
    NullHost host;
    quorvel::ConversionJob job(host);
    const Bytes dump = make(state.range(0));
    job.FileSize = static_cast<std::int64_t>(dump.size());
    BenchFiles files;
    files.WriteInput(std::string_view(reinterpret_cast<const char*>(dump.data()), dump.size()));
    files.Run(state, job, [&] { job.FormatHexTextFrom(files.Input()); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * job.FileSize);
}
BENCHMARK_CAPTURE(BM_SysexToText, Typical, [](std::int64_t n) { return TypicalDump(n); })->Apply(QuorvelSizes);
BENCHMARK_CAPTURE(BM_SysexToText, F0Dense, F0Dump)->Apply(QuorvelSizes);
BENCHMARK_CAPTURE(BM_SysexToText, OneLine, ChannelMessages)->Apply(QuorvelSizes);

void BM_TextToSysex(benchmark::State& state, bool oneLine) {
    NullHost host;
    quorvel::ConversionJob job(host);
    const std::string text = HexText(state.range(0), oneLine);
    job.FileSize = static_cast<std::int64_t>(text.size());
    BenchFiles files;
    files.WriteInput(text);
    files.Run(state, job, [&] { job.ParseHexTextFrom(files.Input()); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * job.FileSize);
}
BENCHMARK_CAPTURE(BM_TextToSysex, Lines48, false)->Apply(QuorvelSizes);
BENCHMARK_CAPTURE(BM_TextToSysex, OneLine, true)->Apply(QuorvelSizes);

}  // namespace
