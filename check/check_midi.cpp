// SPDX-License-Identifier: MIT
// The check of a Standard MIDI File through the Midi-to-Sysex scan itself,
// watched at its scan points, so that it reports what the conversion does:
// which messages it extracts and where it goes wrong. Each message is judged
// as the scan leaves it, so memory does not grow with their number.

#include <algorithm>
#include <vector>

#include "bytes/byte_io.h"
#include "check/check_findings.h"
#include "check/check_parts.h"
#include "check/smf_walk_record.h"
#include "check/sysex_makers.h"
#include "convert/conversion_job.h"
#include "platform/text_functions.h"

namespace quorvel {
namespace {

// The error texts of the converters hold line feeds for their box; a report
// line keeps their words with single blanks between the lines.
std::string OneLine(const std::string& text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            line += text[i];
            continue;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        line += ' ';
        while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    }
    return line;
}

class ScanJudge : public SmfScanObserver {
public:
    ScanJudge(const ConversionJob& job, CheckReport& report, Findings& findings)
        : extracted(job.InLen), steppedOver(job.InLen), job_(job), in_(job.InBuf.data()), report_(report),
          findings_(findings) {}

    // One bit a byte of the file: the F0 of each message the scan extracts,
    // and each F0 it steps over after a message.
    std::vector<bool> extracted;
    std::vector<bool> steppedOver;

    void At(SmfScanPoint point, std::int64_t pos, std::int64_t length) override {
        switch (point) {
            case SmfScanPoint::Message: Close(); Open(pos); break;
            case SmfScanPoint::Block: JudgeBlock(pos, length); break;
            case SmfScanPoint::Continuation: JudgeContinuation(pos); break;
            case SmfScanPoint::DataEnded: JudgeEnd(pos); break;
            case SmfScanPoint::BlockRefused: JudgeRefused(pos, length); break;
        }
    }

    // The last message is judged once the scan has ended.
    void Close() {
        if (!open_) return;
        open_ = false;
        AddMessageSize(report_, m_.size);
        if (m_.continued) ++report_.split;
        // A message in one block lies in the file as it is sent; one joined
        // from packets is judged by its first block, which holds the maker.
        if (m_.firstBlock >= 0) {
            const std::span block = ByteSpan(in_, m_.firstBlock, m_.firstBlock + m_.firstLength);
            if (m_.continued) {
                ++report_.makers[IdentifyMaker(block).SummaryKey()];
                ++report_.checksumsNotCheckable;
            } else {
                JudgeMessage(block, m_.firstBlock, report_, findings_);
            }
        }
        if (m_.complete && m_.size == 2) {
            findings_.Add(CheckProblemKind::EmptyMessage, m_.start,
                          [](const PlaceName&) { return std::string("empty message (F0 F7)"); });
        }
    }

    bool SawMessage() const { return seen_; }

private:
    struct Message {
        std::int64_t start = 0;
        std::int64_t size = 1;  // the F0, then every block
        bool continued = false;
        bool complete = false;
        std::int64_t firstBlock = -1;  // where the first block's data starts
        std::int64_t firstLength = 0;
    };

    void Open(std::int64_t pos) {
        extracted[pos] = true;
        m_ = Message{pos};
        open_ = seen_ = true;
    }

    void JudgeBlock(std::int64_t pos, std::int64_t length) {
        if (!m_.continued) {
            m_.firstBlock = pos;
            m_.firstLength = length;
        }
        m_.size += length;
        blockEnd_ = pos + length;
        // The scan's own test: the last byte before the block's end, for an
        // empty block the last byte of its length.
        m_.complete = in_[blockEnd_ - 1] == EndOfSysex;
        for (std::int64_t p = pos; p < blockEnd_; ++p) {
            if (in_[p] >= StatusBit && in_[p] != EndOfSysex) {
                findings_.Add(CheckProblemKind::StatusByteInside, p, [b = in_[p], start = m_.start](const PlaceName&) {
                    return "byte " + IntToHex(b, 2) + " inside the message at offset " + std::to_string(start) +
                           " (only F7 may be 80 or more)";
                });
                break;
            }
        }
        if (m_.complete && blockEnd_ < job_.InLen && in_[blockEnd_] == SysexStartByte) {
            steppedOver[blockEnd_] = true;
            findings_.Add(CheckProblemKind::SteppedOver, blockEnd_, [start = m_.start](const PlaceName&) {
                return "F0 directly after the message at offset " + std::to_string(start) +
                       " is stepped over: that message is not extracted";
            });
        }
    }

    void JudgeContinuation(std::int64_t pos) {
        m_.continued = true;
        if (in_[pos] == EndOfSysex) return;
        findings_.Add(CheckProblemKind::ContinuationMisread, m_.start,
                      [last = blockEnd_ - 1, pos, b = in_[pos]](const PlaceName&) {
                          return "message without F7 where its block ends (offset " + std::to_string(last) +
                                 "); the event at offset " + std::to_string(pos) + " (byte " + IntToHex(b, 2) +
                                 ") is taken for its continuation";
                      });
    }

    void JudgeEnd(std::int64_t pos) {
        if (!open_) {
            findings_.Add(CheckProblemKind::EndsInsideEvent, pos, [pos](const PlaceName&) {
                return "the file ends inside the meta event at offset " + std::to_string(pos);
            });
            return;
        }
        findings_.Add(CheckProblemKind::EndsInsideEvent, pos, [start = m_.start](const PlaceName&) {
            return "the file ends inside the message at offset " + std::to_string(start) + ", which has no F7";
        });
    }

    // The block-size message is set once the scan has shown its box.
    void JudgeRefused(std::int64_t pos, std::int64_t length) {
        const bool cut = length > job_.InLen - pos;
        findings_.Add(CheckProblemKind::EndsInsideEvent, pos, [&job = job_, cut, start = m_.start](const PlaceName&) {
            std::string text = OneLine(job.ErrorText);
            if (cut)
                text = "the file ends inside the block of the message at offset " + std::to_string(start) + ": " + text;
            return text;
        });
    }

    const ConversionJob& job_;
    const std::uint8_t* in_;
    CheckReport& report_;
    Findings& findings_;
    Message m_;
    bool open_ = false;
    bool seen_ = false;
    std::int64_t blockEnd_ = 0;  // after the last block copied
};

// The sysex events of the file as a MIDI reader walks it, one bit a byte.
// An event the scan did not extract is judged here, as the scan judges its
// own messages, so that its maker and checksum are in the report too: a
// damaged block ends or derails the scan, and the intact messages after it
// would otherwise go unmentioned.
class SysexEvents : public SmfVisitor {
public:
    SysexEvents(const ConversionJob& job, const ScanJudge& judge, CheckReport& report, Findings& findings)
        : starts(job.InLen), in_(job.InBuf.data()), judge_(judge), report_(report), findings_(findings) {}

    void OnSysex(const SmfSysex& message, std::span<const SmfPacket> packets) override {
        const std::int64_t at = message.eventOffset;
        starts[at] = true;
        ++count;
        if (judge_.extracted[at] || packets.empty()) return;
        ++notExtracted;
        const SmfPacket& first = packets.front();
        const std::span data = ByteSpan(in_, first.dataOffset, first.dataOffset + first.dataLength);
        const SysexMaker maker = IdentifyMaker(data);
        if (message.packetCount > 1) {
            ++report_.makers[maker.SummaryKey()];
            ++report_.checksumsNotCheckable;
        } else {
            JudgeMessage(data, first.dataOffset, report_, findings_);
        }
        // A stepped-over F0 has its own line already.
        if (judge_.steppedOver[at]) return;
        findings_.Add(CheckProblemKind::MissedEvent, at, [at, name = maker.Text()](const PlaceName&) {
            return "the sysex event at offset " + std::to_string(at) + " (" + name +
                   ") is not extracted by the conversion";
        });
    }

    std::vector<bool> starts;
    std::int64_t count = 0;
    std::int64_t notExtracted = 0;

private:
    const std::uint8_t* in_;
    const ScanJudge& judge_;
    CheckReport& report_;
    Findings& findings_;
};

// Where the scan and a MIDI reader disagree: a message the conversion
// extracts from bytes that are no sysex event of the file (an F0 in a delta
// time, a meta event, note data), and a sysex event it does not extract.
void CompareWithTheEvents(const ConversionJob& job, const ScanJudge& judge, CheckReport& report, Findings& findings) {
    const std::span file = ByteSpan(job.InBuf.data(), 0, job.InLen);
    SysexEvents events(job, judge, report, findings);
    WalkSmf(file, events);
    report.sysexEvents = events.count;
    report.sysexEventsNotExtracted = events.notExtracted;

    std::vector<std::int64_t> strays;
    for (std::int64_t i = 0; i < job.InLen; ++i)
        if (judge.extracted[i] && !events.starts[i]) strays.push_back(i);
    // Only the first few are shown, so only theirs are looked up.
    const std::int64_t shown = std::min(std::ssize(strays), CheckReport::ShownPerKind);
    const std::vector<SmfSpan> there = WhatStandsAt(file, std::span(strays).first(shown));
    for (std::size_t k = 0; k < strays.size(); ++k) {
        std::string what = k < there.size() ? std::string(SmfSpanText(there[k])) : std::string();
        if (k < there.size() && there[k].kind != SmfSpanKind::OutsideChunk && there[k].kind != SmfSpanKind::ChunkHeader)
            what += " of track " + std::to_string(there[k].track + 1);
        findings.Add(CheckProblemKind::NotAnEvent, strays[k], [what](const PlaceName&) {
            return "the message extracted here is no sysex event of the file: this F0 is in " + what;
        });
    }
}

}  // namespace

void CheckSmfScan(ConversionJob& job, std::string_view name, CheckReport& report, Findings& findings) {
    if (job.HeaderTag != MidiHeaderTag) {
        findings.Add(CheckProblemKind::UnknownForm, -1,
                     [text = "File " + std::string(name) + " is NOT a Standard Midi File."](const PlaceName&) {
                         return text;
                     });
        return;
    }
    ScanJudge judge(job, report, findings);
    // Only the judging needs the bytes, so the output is not kept.
    job.Out.Discard();
    job.SkipToFirstSysex(&judge);
    job.ExtractSysexFromSmf(&judge);
    judge.Close();
    CompareWithTheEvents(job, judge, report, findings);
    if (!judge.SawMessage() && !findings.Any())
        findings.Add(CheckProblemKind::NoSysex, -1, [](const PlaceName&) { return std::string("no sysex message"); });
}

}  // namespace quorvel
