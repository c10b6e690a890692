// The check runs the converters' own steps on a work state of its own, so
// what it counts is what the conversion would take: the F0 table of
// IndexSysexStarts for dumps, the Midi-to-Sysex scan (watched through its
// scan points) for MIDI files, and ParseHexText, one line at a time, for
// hex text. Only the judging of the bytes found is its own.

#include "convert/check_report.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>
#include <utility>

#include "convert/byte_io.h"
#include "convert/conversion_job.h"
#include "convert/silent_host.h"
#include "convert/text_encoding.h"
#include "platform/exceptions.h"
#include "platform/text_functions.h"

namespace quorvel {
namespace {

struct ScanEvent {
    SmfScanPoint point;
    std::int64_t pos;
    std::int64_t length;
};

struct ScanRecord : SmfScanObserver {
    std::vector<ScanEvent> events;
    void At(SmfScanPoint point, std::int64_t pos, std::int64_t length) override {
        events.push_back({point, pos, length});
    }
};

// A job with the input read whole, as the batch run reads it for the type.
class CheckJob : public ConversionJob {
public:
    explicit CheckJob(BatchHost& host) : ConversionJob(host) {}
    void Load(std::string_view bytes) {
        InputSource input(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        ReadWholeInput(input);
        Out.Start(nullptr);
    }
    ScanRecord scan;
};

struct CheckRun {
    SilentHost host;
    CheckJob job{host};
};

std::string HexByte(std::uint8_t value) { return IntToHex(value, 2); }

std::string Count(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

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

void AddMessageSize(CheckReport& report, std::int64_t size) {
    report.smallest = report.messages == 0 ? size : std::min(report.smallest, size);
    report.largest = std::max(report.largest, size);
    report.bytes += size;
    ++report.messages;
}

void AddProblem(CheckReport& report, std::int64_t offset, std::string text) {
    report.problems.push_back({offset, 0, 0, std::move(text)});
}

// ---- Sysex dumps, and the bytes of hex text.

// Names a place in the data in the problem texts: "offset 12", or for the
// bytes of hex text "line 3, column 7".
using PlaceName = std::function<std::string(std::int64_t)>;

std::string OffsetName(std::int64_t offset) { return "offset " + std::to_string(offset); }

// Messages as Sysex to Midi takes them: from each F0 up to the next F0 or
// the end. Within that span the message proper ends at its first F7.
void CheckDump(CheckJob& job, CheckReport& report, bool strayBytesAllowed, const PlaceName& placeOf) {
    const std::uint8_t* in = job.InBuf.data();
    const std::int64_t length = job.InLen;
    std::vector<std::int64_t> starts;
    for (std::int64_t p = 0; p < length; ++p)
        if (in[p] == SysexStartByte) starts.push_back(p);
    const std::int64_t count = static_cast<std::int64_t>(starts.size());
    starts.push_back(length);
    auto stray = [&](std::int64_t from, std::int64_t to, const std::string& where) {
        if (to > from && !strayBytesAllowed)
            AddProblem(report, from, Count(to - from, "byte", "bytes") + " outside any message (" + where + ")");
    };

    if (count == 0) {
        stray(0, length, "the data has no F0");
        AddProblem(report, -1, "no sysex message");
        return;
    }
    stray(0, starts[0], "before the first F0");

    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t start = starts[static_cast<std::size_t>(i)];
        const std::int64_t next = starts[static_cast<std::size_t>(i + 1)];
        const auto* hit = static_cast<const std::uint8_t*>(
            std::memchr(in + start + 1, EndOfSysex, static_cast<std::size_t>(next - start - 1)));
        const std::int64_t end = hit ? hit - in + 1 : next;  // after the message
        AddMessageSize(report, end - start);

        if (end - start == 1 || (hit && end - start == 2)) {
            AddProblem(report, start,
                       hit ? "empty message (F0 F7)"
                           : next < length ? "empty message (F0 directly followed by F0)"
                                           : "empty message (F0 at the end of the data)");
        } else if (!hit) {
            AddProblem(report, start,
                       next < length ? "message without F7, cut off by the next F0 at " + placeOf(next)
                                     : "message without F7, runs to the end of the data");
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
            std::string text = "byte " + HexByte(in[firstStatus]) + " inside the message at " + placeOf(start) +
                               " (only F7 may be 80 or more)";
            if (statusCount > 1) text += ", " + std::to_string(statusCount - 1) + " more in this message";
            AddProblem(report, firstStatus, text);
        }
        stray(end, next, "after the F7 of the message at " + placeOf(start));
    }
}

// ---- Standard MIDI Files, through the Midi-to-Sysex scan.

struct SmfMessage {
    std::int64_t start = 0;
    std::int64_t size = 1;  // the F0, then every block
    bool continued = false;
    bool complete = false;
};

void CheckSmf(CheckJob& job, std::string_view name, CheckReport& report) {
    using Point = SmfScanPoint;
    if (job.InLen < HeaderPeekMinimum ||
        std::string_view(reinterpret_cast<const char*>(job.InBuf.data()), 4) != MidiHeaderTag) {
        AddProblem(report, -1, "File " + std::string(name) + " is NOT a Standard Midi File.");
        return;
    }
    job.SkipToFirstSysex(&job.scan);
    job.ExtractSysexFromSmf(&job.scan);

    const std::uint8_t* in = job.InBuf.data();
    std::vector<SmfMessage> messages;
    std::int64_t blockEnd = 0;  // after the last block copied
    for (const ScanEvent& e : job.scan.events) {
        switch (e.point) {
            case Point::Message:
                messages.push_back({e.pos});
                break;
            case Point::Block: {
                SmfMessage& m = messages.back();
                m.size += e.length;
                blockEnd = e.pos + e.length;
                // The scan's own test: the last byte before the block's end,
                // for an empty block the last byte of its length.
                m.complete = in[blockEnd - 1] == EndOfSysex;
                for (std::int64_t p = e.pos; p < blockEnd; ++p) {
                    if (in[p] >= StatusBit && in[p] != EndOfSysex) {
                        AddProblem(report, p,
                                   "byte " + HexByte(in[p]) + " inside the message at offset " +
                                       std::to_string(m.start) + " (only F7 may be 80 or more)");
                        break;
                    }
                }
                if (m.complete && blockEnd < job.InLen && in[blockEnd] == SysexStartByte) {
                    AddProblem(report, blockEnd,
                               "F0 directly after the message at offset " + std::to_string(m.start) +
                                   " is stepped over: that message is not extracted");
                }
                break;
            }
            case Point::Continuation: {
                SmfMessage& m = messages.back();
                m.continued = true;
                if (in[e.pos] != EndOfSysex) {
                    AddProblem(report, m.start,
                               "message without F7 where its block ends (offset " + std::to_string(blockEnd - 1) +
                                   "); the event at offset " + std::to_string(e.pos) + " (byte " +
                                   HexByte(in[e.pos]) + ") is taken for its continuation");
                }
                break;
            }
            case Point::DataEnded:
                if (messages.empty()) {
                    AddProblem(report, e.pos, "the file ends inside the meta event at offset " + std::to_string(e.pos));
                } else {
                    AddProblem(report, e.pos,
                               "the file ends inside the message at offset " + std::to_string(messages.back().start) +
                                   ", which has no F7");
                }
                break;
            case Point::BlockRefused: {
                const SmfMessage& m = messages.back();
                std::string text = OneLine(job.ErrorText);
                if (e.length > job.InLen - e.pos)
                    text = "the file ends inside the block of the message at offset " + std::to_string(m.start) +
                           ": " + text;
                AddProblem(report, e.pos, text);
                break;
            }
        }
    }

    for (const SmfMessage& m : messages) {
        AddMessageSize(report, m.size);
        if (m.continued) ++report.split;
        if (m.complete && m.size == 2) AddProblem(report, m.start, "empty message (F0 F7)");
    }
    if (messages.empty() && report.problems.empty()) AddProblem(report, -1, "no sysex message");
    // The problems came in scan order, grouped by kind; the report reads by place.
    std::stable_sort(report.problems.begin(), report.problems.end(),
                     [](const CheckProblem& a, const CheckProblem& b) { return a.offset < b.offset; });
}

// ---- Hex text.

// The column (1-based) of each pair of a line as ParseHexText walks it.
std::int64_t PairColumn(std::string_view line, std::int64_t pair) {
    std::string_view text = TrimView(line);
    for (std::int64_t k = 0; k < pair && text.size() >= 2; ++k) text = TrimView(text.substr(2));
    return text.data() - line.data() + 1;
}

void CheckHexText(CheckJob& job, std::string_view bytes, CheckReport& report, bool otherMidiAllowed) {
    TStringList lines;
    lines.SetText(DecodeText(bytes));

    // Each line alone through ParseHexText: its bytes, and where the bytes of
    // each line start in the whole run, which places a problem in the text.
    std::string parsed;
    std::vector<std::int64_t> lineStart;
    std::optional<CheckProblem> malformed;
    for (std::int64_t i = 0; i < lines.Count(); ++i) {
        lineStart.push_back(static_cast<std::int64_t>(parsed.size()));
        const std::string_view line = lines[i];
        InputSource input(std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
        job.FileSize = static_cast<std::int64_t>(line.size());
        job.InLen = 0;
        PieceReader pieces(input, job.FileSize, job.InLen);
        job.Out.Start(nullptr);
        try {
            job.ParseHexText(pieces);
        } catch (const EConvertError& e) {
            malformed = CheckProblem{-1, i + 1, PairColumn(lines[i], job.OutLen), e.what()};
        }
        parsed.append(reinterpret_cast<const char*>(job.OutBuf.data()), static_cast<std::size_t>(job.OutLen));
        if (malformed) break;
    }

    // The line and column of the pair that gave byte offset of the run.
    auto placeOf = [&](std::int64_t offset) {
        const auto it = std::upper_bound(lineStart.begin(), lineStart.end(), offset);
        const auto line = static_cast<std::size_t>(it - lineStart.begin() - 1);
        return std::pair<std::int64_t, std::int64_t>(line + 1, PairColumn(lines[static_cast<std::int64_t>(line)],
                                                                          offset - lineStart[line]));
    };
    auto placeName = [&](std::int64_t offset) {
        const auto [line, column] = placeOf(offset);
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    };

    job.Load(parsed);
    CheckReport bytesReport;
    CheckDump(job, bytesReport, otherMidiAllowed, placeName);
    report.messages = bytesReport.messages;
    report.bytes = bytesReport.bytes;
    report.smallest = bytesReport.smallest;
    report.largest = bytesReport.largest;
    // The conversion stops at a malformed pair: what the bytes before it
    // would have made does not matter then.
    if (malformed) {
        report.problems.push_back(*malformed);
        return;
    }
    for (CheckProblem p : bytesReport.problems) {
        if (p.offset >= 0) {
            std::tie(p.line, p.column) = placeOf(p.offset);
            p.offset = -1;
        }
        report.problems.push_back(std::move(p));
    }
}

bool IsTextByte(unsigned char c) {
    // Tab, line feed, form feed and carriage return; bytes from 80 on may be
    // letters of a comment in any encoding.
    return (c >= 0x20 && c != 0x7F) || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

const char* FormName(CheckForm form) {
    switch (form) {
        case CheckForm::MidiFile: return "MIDI file";
        case CheckForm::SysexDump: return "sysex dump";
        case CheckForm::HexText: return "hex text";
        default: return "unknown form";
    }
}

}  // namespace

CheckForm DetectForm(std::string_view bytes) {
    if (bytes.substr(0, 4) == MidiHeaderTag) return CheckForm::MidiFile;
    if (!bytes.empty() && static_cast<std::uint8_t>(bytes[0]) == SysexStartByte) return CheckForm::SysexDump;
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return IsTextByte(static_cast<unsigned char>(c)); }))
        return CheckForm::HexText;
    return CheckForm::Unknown;
}

CheckForm SourceFormOf(TConversionType type) {
    switch (Row(type).source) {
        case SourceForm::MidiFile: return CheckForm::MidiFile;
        case SourceForm::SysexDump: return CheckForm::SysexDump;
        case SourceForm::HexText: return CheckForm::HexText;
    }
    return CheckForm::Unknown;
}

CheckReport CheckBytes(std::string_view name, std::string_view bytes, std::optional<TConversionType> type) {
    CheckReport report;
    report.form = type ? SourceFormOf(*type) : DetectForm(bytes);
    CheckRun run;
    switch (report.form) {
        case CheckForm::MidiFile:
            run.job.Load(bytes);
            CheckSmf(run.job, name, report);
            break;
        case CheckForm::SysexDump:
            run.job.Load(bytes);
            CheckDump(run.job, report, false, OffsetName);
            break;
        case CheckForm::HexText:
            CheckHexText(run.job, bytes, report, type == ctTextToMidi);
            break;
        case CheckForm::Unknown:
            AddProblem(report, -1,
                       "not a MIDI file (MThd), a sysex dump (first byte F0) or hex text; "
                       "give the conversion type to check it as one");
            break;
    }
    return report;
}

std::vector<std::string> FormatCheckReport(std::string_view name, const CheckReport& report) {
    std::string summary = std::string(name) + ": " + FormName(report.form);
    if (report.form != CheckForm::Unknown) {
        summary += ", " + Count(report.messages, "message", "messages");
        if (report.messages > 0) {
            summary += ", " + Count(report.bytes, "byte", "bytes") + ", smallest " + std::to_string(report.smallest) +
                       ", largest " + std::to_string(report.largest);
        }
        if (report.form == CheckForm::MidiFile)
            summary += ", " + std::to_string(report.split) + " split over continuation packets";
    }
    std::vector<std::string> lines{summary};
    for (const CheckProblem& p : report.problems) {
        std::string place;
        if (p.line > 0)
            place = "line " + std::to_string(p.line) + ", column " + std::to_string(p.column) + ": ";
        else if (p.offset >= 0)
            place = "offset " + std::to_string(p.offset) + ": ";
        lines.push_back("  " + place + p.text);
    }
    return lines;
}

}  // namespace quorvel
