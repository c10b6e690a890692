// The parts of the check every form shares: the bounded list of problems,
// and the messages of a run of bytes as Sysex to Midi cuts them.

#include <algorithm>
#include <cstring>

#include "bytes/byte_io.h"
#include "check/check_findings.h"
#include "check/sysex_checksums.h"
#include "check/sysex_makers.h"
#include "platform/text_functions.h"

namespace quorvel {

std::string OffsetName(std::int64_t offset) { return "offset " + std::to_string(offset); }

std::string CountOf(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string HexByte(std::uint8_t value) { return IntToHex(value, 2); }

void Findings::Add(std::string_view kind, std::int64_t offset, Text text, std::vector<std::int64_t> refs) {
    auto count = counts_.find(kind);
    if (count == counts_.end()) count = counts_.emplace(std::string(kind), 0).first;
    if (++count->second > CheckReport::ShownPerKind) return;
    kept_.push_back({std::string(kind), offset, 0, 0, std::move(text), {}, std::move(refs)});
}

void Findings::AddAt(std::string_view kind, std::int64_t line, std::int64_t column, std::string text) {
    auto count = counts_.find(kind);
    if (count == counts_.end()) count = counts_.emplace(std::string(kind), 0).first;
    if (++count->second > CheckReport::ShownPerKind) return;
    kept_.push_back({std::string(kind), -1, line, column, {}, std::move(text), {}});
}

std::vector<std::int64_t> Findings::Places() const {
    std::vector<std::int64_t> places;
    for (const Kept& k : kept_) {
        if (k.offset >= 0) places.push_back(k.offset);
        places.insert(places.end(), k.refs.begin(), k.refs.end());
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

void Findings::Finish(CheckReport& report, const PlaceName& placeOf,
                      const std::function<std::pair<std::int64_t, std::int64_t>(std::int64_t)>* lineColumn) {
    for (Kept& k : kept_) {
        CheckProblem p{k.kind, k.offset, k.line, k.column, k.text ? k.text(placeOf) : std::move(k.fixedText)};
        if (lineColumn && p.offset >= 0) {
            std::tie(p.line, p.column) = (*lineColumn)(p.offset);
            p.offset = -1;
        }
        report.problems.push_back(std::move(p));
    }
    kept_.clear();
    for (const auto& [kind, n] : counts_) report.counts[kind] += n;
    // Found in scan order, grouped by kind; the report reads by place, the
    // problems of the file as a whole last.
    auto place = [](const CheckProblem& p) {
        return p.line > 0 ? std::pair(p.line, p.column) : std::pair(p.offset < 0 ? INT64_MAX : p.offset, std::int64_t{0});
    };
    std::stable_sort(report.problems.begin(), report.problems.end(),
                     [&](const CheckProblem& a, const CheckProblem& b) { return place(a) < place(b); });
}

void AddMessageSize(CheckReport& report, std::int64_t size) {
    report.smallest = report.messages == 0 ? size : std::min(report.smallest, size);
    report.largest = std::max(report.largest, size);
    report.bytes += size;
    ++report.messages;
}

void JudgeMessage(std::span<const std::uint8_t> message, std::int64_t offset, CheckReport& report,
                  Findings& findings) {
    ++report.makers[IdentifyMaker(message).SummaryKey()];
    const ChecksumResult sum = CheckChecksum(message);
    if (sum.status == ChecksumStatus::NotCheckable) {
        ++report.checksumsNotCheckable;
        return;
    }
    ++report.checksumsChecked;
    if (sum.status == ChecksumStatus::Ok) return;
    ++report.checksumsBad;
    const std::int64_t at = offset + static_cast<std::int64_t>(sum.checksumOffset);
    findings.Add("checksum", at, [sum, offset](const PlaceName& placeOf) {
        return "checksum " + HexByte(sum.found) + ", expected " + HexByte(sum.expected) + " (" +
               std::string(ChecksumRuleName(sum.rule)) + ") in the message at " + placeOf(offset);
    }, {offset});
}

void CheckDumpBytes(const std::uint8_t* in, std::int64_t length, CheckReport& report, Findings& findings,
                    bool strayBytesAllowed) {
    auto stray = [&](std::int64_t from, std::int64_t to, std::string where) {
        if (to > from && !strayBytesAllowed) {
            findings.Add("outside-message", from, [n = to - from, where](const PlaceName&) {
                return CountOf(n, "byte", "bytes") + " outside any message (" + where + ")";
            });
        }
    };
    auto nextF0 = [&](std::int64_t from) {
        const void* hit = from < length ? std::memchr(in + from, SysexStartByte, static_cast<std::size_t>(length - from))
                                        : nullptr;
        return hit ? static_cast<const std::uint8_t*>(hit) - in : length;
    };

    std::int64_t start = nextF0(0);
    if (start == length) {
        stray(0, length, "the data has no F0");
        findings.Add("no-sysex", -1, [](const PlaceName&) { return std::string("no sysex message"); });
        return;
    }
    stray(0, start, "before the first F0");

    while (start < length) {
        const std::int64_t next = nextF0(start + 1);
        const auto* hit = static_cast<const std::uint8_t*>(
            std::memchr(in + start + 1, EndOfSysex, static_cast<std::size_t>(next - start - 1)));
        const std::int64_t end = hit ? hit - in + 1 : next;  // after the message
        AddMessageSize(report, end - start);
        JudgeMessage(std::span(in + start, static_cast<std::size_t>(end - start)), start, report, findings);

        if (end - start == 1 || (hit && end - start == 2)) {
            const char* text = hit ? "empty message (F0 F7)"
                                   : next < length ? "empty message (F0 directly followed by F0)"
                                                   : "empty message (F0 at the end of the data)";
            findings.Add("empty-message", start, [text](const PlaceName&) { return std::string(text); });
        } else if (!hit) {
            if (next < length)
                findings.Add("no-f7", start, [next](const PlaceName& placeOf) {
                    return "message without F7, cut off by the next F0 at " + placeOf(next);
                }, {next});
            else
                findings.Add("no-f7", start, [](const PlaceName&) {
                    return std::string("message without F7, runs to the end of the data");
                });
        }

        std::int64_t firstStatus = -1;
        std::int64_t statusCount = 0;
        for (std::int64_t p = start + 1; p < end; ++p) {
            if (in[p] >= StatusBit && in[p] != EndOfSysex) {
                if (firstStatus < 0) firstStatus = p;
                ++statusCount;
            }
        }
        if (firstStatus >= 0) {
            findings.Add("status-byte-inside", firstStatus,
                         [b = in[firstStatus], start, statusCount](const PlaceName& placeOf) {
                             std::string text = "byte " + HexByte(b) + " inside the message at " + placeOf(start) +
                                                " (only F7 may be 80 or more)";
                             if (statusCount > 1) text += ", " + std::to_string(statusCount - 1) + " more in this message";
                             return text;
                         }, {start});
        }
        if (end < next && !strayBytesAllowed) {
            findings.Add("outside-message", end, [n = next - end, start](const PlaceName& placeOf) {
                return CountOf(n, "byte", "bytes") + " outside any message (after the F7 of the message at " +
                       placeOf(start) + ")";
            }, {start});
        }
        start = next;
    }
}

}  // namespace quorvel
