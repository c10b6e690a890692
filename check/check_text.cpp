// SPDX-License-Identifier: MIT
// The check of hex text: the text parsed by Text to Sysex's own reader, then
// its bytes judged as a dump; the places of what is found become lines and
// columns in a second reading, for the few problems the report keeps.

#include <algorithm>
#include <optional>

#include "check/check_parts.h"
#include "convert/hex_text_reader.h"
#include "platform/exceptions.h"
#include "platform/text_functions.h"

namespace quorvel {
namespace {

// Where the pairs of a line start, walked as the reader walks them: each
// column is asked for in order, so a line is walked once however many of
// its places are wanted.
class PairColumns {
public:
    explicit PairColumns(std::string_view line) : line_(line), text_(TrimView(line)) {}
    std::int64_t Of(std::int64_t pair) {
        for (; walked_ < pair && text_.size() >= 2; ++walked_) text_ = TrimView(text_.substr(2));
        return text_.data() - line_.data() + 1;
    }

private:
    std::string_view line_;
    std::string_view text_;
    std::int64_t walked_ = 0;
};

struct LineAt {
    std::int64_t number = 0;
    std::string_view text;
    std::int64_t before = 0;  // bytes parsed before the line
};

// Feeds the text at the front of the job's InBuf to a reader in one piece.
std::int64_t FeedWhole(ConversionJob& job, std::int64_t count, const HexTextReader::LineWatch& watch) {
    HexTextReader reader(job.InBuf, job.Out);
    reader.WatchLines(&watch);
    reader.Room(count);
    reader.Feed(count, true);
    return reader.TextSize();
}

// Second reading: the line and column of every place the kept problems of
// the dump name, from the bytes each line gives; then the problems go into
// the report with those places.
void FinishAtLinesAndColumns(ConversionJob& job, std::int64_t textSize, Findings& dump, CheckReport& report) {
    const std::vector<std::int64_t> places = dump.Places();
    std::vector<std::pair<std::int64_t, std::int64_t>> found(places.size());
    std::size_t next = 0;
    LineAt line;
    auto placeLine = [&](std::int64_t end) {
        PairColumns columns(line.text);
        for (; next < places.size() && places[next] < end; ++next)
            found[next] = {line.number, columns.Of(places[next] - line.before)};
    };
    if (!places.empty()) {
        job.Out.Discard();
        FeedWhole(job, textSize, [&](std::int64_t n, std::string_view text, std::int64_t before) {
            placeLine(before);
            line = {n, text, before};
        });
        placeLine(INT64_MAX);
    }
    auto lineColumn = [&](std::int64_t offset) {
        return found[std::lower_bound(places.begin(), places.end(), offset) - places.begin()];
    };
    const std::function<std::pair<std::int64_t, std::int64_t>(std::int64_t)> toLineColumn = lineColumn;
    dump.Finish(report, [&](std::int64_t offset) {
        const auto [l, c] = lineColumn(offset);
        return "line " + std::to_string(l) + ", column " + std::to_string(c);
    }, &toLineColumn);
}

}  // namespace

void CheckHexText(ConversionJob& job, CheckReport& report, Findings& findings, bool otherMidiAllowed) {
    // First reading: the bytes, as the conversion parses them.
    job.Out.Start(nullptr);
    LineAt last;
    std::optional<std::string> malformed;
    std::int64_t textSize = 0;
    try {
        textSize = FeedWhole(job, job.InLen, [&](std::int64_t n, std::string_view text, std::int64_t before) {
            last = {n, text, before};
        });
    } catch (const EConvertError& e) {
        malformed = e.Message();
    }

    Findings dump;
    CheckDumpBytes(job.OutBuf.data(), job.OutLen, report, dump, otherMidiAllowed);
    // The conversion stops at a malformed pair: what the bytes before it
    // would have made does not matter then.
    if (malformed) {
        findings.AddAt(CheckProblemKind::BadPair, last.number, PairColumns(last.text).Of(job.OutLen - last.before),
                       *malformed);
        return;
    }
    FinishAtLinesAndColumns(job, textSize, dump, report);
}

}  // namespace quorvel
