// SPDX-License-Identifier: MIT
#include "portrun/midi_file_timing.h"

#include <algorithm>
#include <cmath>

#include "bytes/byte_io.h"
#include "check/smf_walk.h"

namespace quorvel {
namespace {

constexpr std::uint8_t TempoMetaType = 0x51;
constexpr std::int64_t DefaultMicrosPerQuarter = 500'000;

struct TickAt {
    std::int64_t begin;
    std::uint64_t tick;
};

struct Tempo {
    std::uint64_t tick;
    std::int64_t microsPerQuarter;
};

class TickWalk : public SmfVisitor {
public:
    explicit TickWalk(std::span<const std::uint8_t> file) : file_(file) {}

    void OnSpan(const SmfSpan& span) override {
        if (span.kind == SmfSpanKind::ChunkHeader || span.kind == SmfSpanKind::HeaderData ||
            span.kind == SmfSpanKind::UnknownChunkData || span.kind == SmfSpanKind::OutsideChunk) {
            points.push_back({span.begin, 0});
            return;
        }
        if (span.track >= ticks_.size()) ticks_.resize(span.track + 1, 0);
        std::uint64_t& tick = ticks_[span.track];
        points.push_back({span.begin, tick});
        if (span.kind == SmfSpanKind::DeltaTime) {
            tick += ReadVarLenQuantity(file_.data(), span.begin, span.end).value;
        } else if (span.kind == SmfSpanKind::MetaEvent && span.detail == TempoMetaType) {
            // FF 51 03 tt tt tt: a tempo of another length is no tempo.
            const VarLenQuantity length = ReadVarLenQuantity(file_.data(), span.begin + 2, span.end);
            if (length.complete && length.value == 3 && length.end + 3 == span.end) {
                const std::uint8_t* t = file_.data() + length.end;
                tempos.push_back({tick, (std::int64_t{t[0]} << 16) | (std::int64_t{t[1]} << 8) | t[2]});
            }
        }
    }

    std::vector<TickAt> points;  // in file order
    std::vector<Tempo> tempos;

private:
    std::span<const std::uint8_t> file_;
    std::vector<std::uint64_t> ticks_;
};

// Ticks to microseconds at the tempo map, for ticks per quarter note.
class QuarterClock {
public:
    QuarterClock(std::vector<Tempo> tempos, std::int64_t ticksPerQuarter) : perQuarter_(ticksPerQuarter) {
        std::stable_sort(tempos.begin(), tempos.end(), [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
        segments_.push_back({0, DefaultMicrosPerQuarter, 0});
        for (const Tempo& t : tempos) {
            const Segment& last = segments_.back();
            const long double at = last.micros + Span(t.tick - last.tick, last.microsPerQuarter);
            if (t.tick == last.tick) segments_.pop_back();
            segments_.push_back({t.tick, t.microsPerQuarter, at});
        }
    }

    std::int64_t Micros(std::uint64_t tick) const {
        auto after = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                      [](std::uint64_t t, const Segment& s) { return t < s.tick; });
        const Segment& s = *(after - 1);
        return std::llround(s.micros + Span(tick - s.tick, s.microsPerQuarter));
    }

private:
    struct Segment {
        std::uint64_t tick;
        std::int64_t microsPerQuarter;
        long double micros;  // at tick
    };

    long double Span(std::uint64_t ticks, std::int64_t microsPerQuarter) const {
        return static_cast<long double>(ticks) * microsPerQuarter / perQuarter_;
    }

    std::int64_t perQuarter_;
    std::vector<Segment> segments_;
};

}  // namespace

std::vector<std::int64_t> EventMicros(std::span<const std::uint8_t> file, std::span<const std::int64_t> offsets) {
    TickWalk walk(file);
    const SmfHeader header = WalkSmf(file, walk);
    std::vector<std::int64_t> micros(offsets.size(), 0);
    if (header.division == 0) return micros;
    const bool smpte = (header.division & 0x8000) != 0;
    const QuarterClock quarters(walk.tempos, header.division & 0x7FFF);
    // SMPTE: the high byte is minus the frames a second, 29 standing for 29.97.
    const int frames = -static_cast<std::int8_t>(header.division >> 8);
    const long double framesPerSecond = frames == 29 ? 30000.0L / 1001.0L : frames;
    const long double ticksPerSecond = framesPerSecond * (header.division & 0xFF);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        auto after = std::upper_bound(walk.points.begin(), walk.points.end(), offsets[i],
                                      [](std::int64_t o, const TickAt& p) { return o < p.begin; });
        if (after == walk.points.begin()) continue;
        const std::uint64_t tick = (after - 1)->tick;
        if (!smpte)
            micros[i] = quarters.Micros(tick);
        else if (ticksPerSecond > 0)
            micros[i] = std::llround(static_cast<long double>(tick) * 1'000'000.0L / ticksPerSecond);
    }
    return micros;
}

}  // namespace quorvel
