// SPDX-License-Identifier: MIT
// Text to Midi as the batch run does it for one file: the text read piece by
// piece and parsed in memory, then the image streamed to a file; on text in
// 48-character lines and in one line, and on the text of channel messages
// (one small event every three bytes, the most events per byte).

#include "bench/bench_batch.h"
#include "bench/bench_inputs.h"

namespace {

using namespace quorvel::bench;

// The text the hex writer makes of channel messages, cut to size characters.
std::string ChannelText(std::int64_t size) {
    quorvel::SilentHost host;
    quorvel::ConversionJob job(host);
    quorvel::ConvertBytes(job, quorvel::ctSysexToText, ChannelMessages(size / 3 + 1));
    std::string text(job.OutBuf.data(), job.OutBuf.data() + job.OutLen);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

void BM_TextToMidi(benchmark::State& state, int kind) {
    const std::int64_t size = state.range(0);
    BenchBatch batch(size);
    batch.WriteInputs(kind == 2 ? ChannelText(size) : HexText(size, kind == 1));
    batch.Run(state, quorvel::ctTextToMidi);
    state.counters["image_bytes"] = static_cast<double>(batch.FirstJob().OutLen);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * batch.FirstJob().FileSize);
}
BENCHMARK_CAPTURE(BM_TextToMidi, Lines48, 0)->Apply(QuorvelSizes);
BENCHMARK_CAPTURE(BM_TextToMidi, OneLine, 1)->Apply(QuorvelSizes);
BENCHMARK_CAPTURE(BM_TextToMidi, ChannelMessages, 2)->Apply(QuorvelSizes);

}  // namespace
