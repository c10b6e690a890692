// SPDX-License-Identifier: MIT
// The parts of the check every form shares: the bounded list of problems,
// and the messages of a run of bytes as Sysex to Midi cuts them.

#include <algorithm>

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

bool Findings::Keep(CheckProblemKind kind) { return ++counts_[kind] <= CheckReport::ShownPerKind; }

void Findings::Add(CheckProblemKind kind, std::int64_t offset, Text text, std::vector<std::int64_t> refs) {
    if (Keep(kind)) kept_.push_back({kind, offset, 0, 0, std::move(text), {}, std::move(refs)});
}

void Findings::AddAt(CheckProblemKind kind, std::int64_t line, std::int64_t column, std::string text) {
    if (Keep(kind)) kept_.push_back({kind, -1, line, column, {}, std::move(text), {}});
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
    findings.Add(CheckProblemKind::Checksum, offset + sum.checksumOffset, [sum, offset](const PlaceName& placeOf) {
        return "checksum " + IntToHex(sum.found, 2) + ", expected " + IntToHex(sum.expected, 2) + " (" +
               std::string(ChecksumRuleName(sum.rule)) + ") in the message at " + placeOf(offset);
    }, {offset});
}

namespace {

// The messages of one run of bytes, judged one by one as Sysex to Midi
// cuts them.
class DumpJudge {
public:
    DumpJudge(const std::uint8_t* in, std::int64_t length, CheckReport& report, Findings& findings,
              bool strayBytesAllowed)
        : in_(in), length_(length), report_(report), findings_(findings), strayBytesAllowed_(strayBytesAllowed) {}

    void Run() {
        std::int64_t start = NextSysexStart(in_, 0, length_);
        if (start == length_) {
            Stray(0, length_, "the data has no F0");
            findings_.Add(CheckProblemKind::NoSysex, -1,
                          [](const PlaceName&) { return std::string("no sysex message"); });
            return;
        }
        Stray(0, start, "before the first F0");
        while (start < length_) {
            const std::int64_t next = NextSysexStart(in_, start + 1, length_);
            Message(start, next);
            start = next;
        }
    }

private:
    // The message at start, up to the next F0 at next (or the end); the
    // message proper ends at its first F7.
    void Message(std::int64_t start, std::int64_t next) {
        const std::int64_t f7 = FindByte(in_, start + 1, next, EndOfSysex);
        const bool ended = f7 < next;
        const std::int64_t end = ended ? f7 + 1 : next;
        AddMessageSize(report_, end - start);
        JudgeMessage(ByteSpan(in_, start, end), start, report_, findings_);
        JudgeEnd(start, end, next, ended);
        JudgeStatusBytes(start, end);
        if (end < next && !strayBytesAllowed_) {
            findings_.Add(CheckProblemKind::OutsideMessage, end, [n = next - end, start](const PlaceName& placeOf) {
                return CountOf(n, "byte", "bytes") + " outside any message (after the F7 of the message at " +
                       placeOf(start) + ")";
            }, {start});
        }
    }

    void JudgeEnd(std::int64_t start, std::int64_t end, std::int64_t next, bool ended) {
        if (end - start == 1 || (ended && end - start == 2)) {
            const char* text = ended ? "empty message (F0 F7)"
                               : next < length_ ? "empty message (F0 directly followed by F0)"
                                                : "empty message (F0 at the end of the data)";
            findings_.Add(CheckProblemKind::EmptyMessage, start,
                          [text](const PlaceName&) { return std::string(text); });
        } else if (!ended && next < length_) {
            findings_.Add(CheckProblemKind::NoF7, start, [next](const PlaceName& placeOf) {
                return "message without F7, cut off by the next F0 at " + placeOf(next);
            }, {next});
        } else if (!ended) {
            findings_.Add(CheckProblemKind::NoF7, start, [](const PlaceName&) {
                return std::string("message without F7, runs to the end of the data");
            });
        }
    }

    // The first status byte other than F7 inside the message, with the
    // number of the others.
    void JudgeStatusBytes(std::int64_t start, std::int64_t end) {
        std::int64_t firstStatus = -1;
        std::int64_t statusCount = 0;
        for (std::int64_t p = start + 1; p < end; ++p) {
            if (in_[p] >= StatusBit && in_[p] != EndOfSysex) {
                if (firstStatus < 0) firstStatus = p;
                ++statusCount;
            }
        }
        if (firstStatus < 0) return;
        findings_.Add(CheckProblemKind::StatusByteInside, firstStatus,
                      [b = in_[firstStatus], start, statusCount](const PlaceName& placeOf) {
                          std::string text = "byte " + IntToHex(b, 2) + " inside the message at " + placeOf(start) +
                                             " (only F7 may be 80 or more)";
                          if (statusCount > 1) text += ", " + std::to_string(statusCount - 1) + " more in this message";
                          return text;
                      }, {start});
    }

    void Stray(std::int64_t from, std::int64_t to, std::string where) {
        if (to <= from || strayBytesAllowed_) return;
        findings_.Add(CheckProblemKind::OutsideMessage, from, [n = to - from, where](const PlaceName&) {
            return CountOf(n, "byte", "bytes") + " outside any message (" + where + ")";
        });
    }

    const std::uint8_t* in_;
    std::int64_t length_;
    CheckReport& report_;
    Findings& findings_;
    bool strayBytesAllowed_;
};

}  // namespace

void CheckDumpBytes(const std::uint8_t* in, std::int64_t length, CheckReport& report, Findings& findings,
                    bool strayBytesAllowed) {
    DumpJudge(in, length, report, findings, strayBytesAllowed).Run();
}

}  // namespace quorvel
