// Hex text both ways. Format: a 64 MiB dump of typical messages, and 16 MiB
// of channel messages that never end a line (one line of 48 MiB of text).
// Parse: 64 MiB of text in the writer's short lines, and 16 MiB of text in
// one single line against 16 MiB in short lines; bytes processed count text
// characters, so the per-byte rates of the two layouts compare directly.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_inputs.h"
#include "convert/conversion_job.h"

namespace {

using quorvel::ConversionJob;

// Note-on messages with their status byte each: the status keeps the
// writer's line counter low, so the whole input is one line.
std::vector<std::uint8_t> ChannelMessages(std::int64_t size) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t at = i % 3;
        bytes[i] = at == 0 ? 0x90 : static_cast<std::uint8_t>(at == 1 ? (i / 3) % 128 : 0x64);
    }
    return bytes;
}

void BM_FormatHexText(benchmark::State& state, bool oneLine) {
    quorvel::bench::NullHost host;
    ConversionJob job(host);
    const auto size = static_cast<std::int64_t>(state.range(0));
    quorvel::bench::LoadInput(job, oneLine ? ChannelMessages(size) : quorvel::bench::TypicalDump(size));
    for (auto _ : state) {
        job.FormatHexText();
        benchmark::DoNotOptimize(job.TextLines.Count());
    }
    state.counters["lines"] = static_cast<double>(job.TextLines.Count());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * job.InLen);
}
BENCHMARK_CAPTURE(BM_FormatHexText, ShortLines, false)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FormatHexText, OneLine, true)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

// The text the writer makes of a typical dump, cut to about textSize
// characters; or that many characters as one line.
std::string HexText(std::int64_t textSize, bool oneLine) {
    quorvel::bench::NullHost host;
    ConversionJob job(host);
    quorvel::bench::LoadInput(job, quorvel::bench::TypicalDump(textSize / 3 + 1));
    job.FormatHexText();
    std::string text;
    text.reserve(static_cast<std::size_t>(textSize) + 2);
    for (std::string_view line : job.TextLines) {
        text += line;
        if (!oneLine) text += "\r\n";
    }
    text.resize(static_cast<std::size_t>(textSize));
    return text;
}

void BM_ParseHexText(benchmark::State& state, bool oneLine) {
    quorvel::bench::NullHost host;
    ConversionJob job(host);
    const auto size = static_cast<std::int64_t>(state.range(0));
    const std::string text = HexText(size, oneLine);
    job.TextLines.SetText(text);
    job.FileSize = size;
    job.OutBuf.Allocate(2 * size);
    for (auto _ : state) {
        job.ParseHexText();
        benchmark::DoNotOptimize(job.OutBuf.data());
    }
    state.counters["lines"] = static_cast<double>(job.TextLines.Count());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}
BENCHMARK_CAPTURE(BM_ParseHexText, ShortLines, false)
    ->Arg(64 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseHexText, OneLine, true)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
