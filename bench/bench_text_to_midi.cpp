// Text to Midi on 64 MiB of hex text: the parse and the image, as the batch
// run does them for one file. Two texts: a typical sysex dump, and channel
// messages (one small event every three bytes, the most events per byte).

#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_inputs.h"
#include "convert/conversion_job.h"

namespace {

using quorvel::ConversionJob;

// Note-on messages with their status byte each.
std::vector<std::uint8_t> ChannelMessages(std::int64_t size) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t at = i % 3;
        bytes[i] = at == 0 ? 0x90 : static_cast<std::uint8_t>(at == 1 ? (i / 3) % 128 : 0x64);
    }
    return bytes;
}

// The text the writer makes of the bytes, as a file's contents.
std::string TextOf(const std::vector<std::uint8_t>& bytes) {
    quorvel::bench::NullHost host;
    ConversionJob job(host);
    quorvel::bench::LoadInput(job, bytes);
    job.FormatHexText();
    std::string text;
    text.reserve(bytes.size() * 3 + static_cast<std::size_t>(job.TextLines.Count()) * 2);
    for (std::string_view line : job.TextLines) (text += line) += "\r\n";
    return text;
}

void BM_TextToMidi(benchmark::State& state, bool channelMessages) {
    quorvel::bench::NullHost host;
    ConversionJob job(host);
    const std::int64_t textSize = state.range(0);
    const std::int64_t byteCount = textSize / 3;
    const std::string text =
        TextOf(channelMessages ? ChannelMessages(byteCount) : quorvel::bench::TypicalDump(byteCount));
    job.FileSize = static_cast<std::int64_t>(text.size());
    job.InBuf.Allocate(job.FileSize + 1);
    job.TextLines.SetText(text);
    for (auto _ : state) {
        job.OutBuf.Allocate(2 * job.FileSize);
        job.ParseHexText();
        job.BuildSmfFromBytes();
        benchmark::DoNotOptimize(job.OutBuf.data());
    }
    state.counters["image_bytes"] = static_cast<double>(job.OutLen);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * job.FileSize);
}
BENCHMARK_CAPTURE(BM_TextToMidi, TypicalDump, false)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextToMidi, ChannelMessages, true)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
