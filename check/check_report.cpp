// The check: the input read whole into a work state of its own, as the batch
// run reads it, then judged by the part for its form (check_dump.cpp,
// check_midi.cpp, check_text.cpp), and the report laid out in lines.

#include "check/check_report.h"

#include <algorithm>

#include "bytes/byte_io.h"
#include "check/check_parts.h"
#include "check/sysex_makers.h"
#include "convert/byte_buffer.h"
#include "convert/silent_host.h"
#include "convert/text_encoding.h"

namespace quorvel {
namespace {

bool IsTextByte(std::uint8_t c) {
    // Tab, line feed, form feed and carriage return; bytes from 80 on may be
    // letters of a comment in any encoding.
    return (c >= 0x20 && c != 0x7F) || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Whether the characters are all text, taken as Text to Sysex decodes them:
// a UTF-16 text by its characters, in pieces, so the input is not held twice.
bool IsText(std::span<const std::uint8_t> bytes) {
    constexpr std::int64_t Piece = 64 * 1024;
    const std::int64_t size = LengthOf(bytes);
    ByteBuffer text;
    text.Allocate(TextDecoder::MaxDecodedSize(std::min(Piece, size)));
    TextDecoder decoder;
    std::int64_t at = 0;
    do {
        const std::int64_t count = std::min(Piece, size - at);
        CopyBytes(text.data(), bytes.data() + at, count);
        at += count;
        const std::int64_t decoded = decoder.Decode(text.data(), count, at == size);
        if (!std::all_of(text.data(), text.data() + decoded, IsTextByte)) return false;
    } while (at < size);
    return true;
}

// "NAME: FORM, N messages, ..." with what the form has to tell.
std::string SummaryLine(std::string_view name, const CheckReport& report) {
    std::string summary = std::string(name) + ": " + std::string(FormName(report.form));
    if (!report.form) return summary;
    summary += ", " + CountOf(report.messages, "message", "messages");
    if (report.messages > 0) {
        summary += ", " + CountOf(report.bytes, "byte", "bytes") + ", smallest " + std::to_string(report.smallest) +
                   ", largest " + std::to_string(report.largest);
    }
    if (report.form == SourceForm::MidiFile) {
        summary += ", " + std::to_string(report.split) + " split over continuation packets";
        if (report.sysexEvents >= 0)
            summary += ", " + CountOf(report.sysexEvents, "sysex event", "sysex events") + " in the file";
        if (report.sysexEventsNotExtracted > 0)
            summary += ", " + std::to_string(report.sysexEventsNotExtracted) + " of them not extracted";
    }
    if (!report.makers.empty()) {
        // Most messages first; the same count by name.
        std::vector<std::pair<std::string, std::int64_t>> makers(report.makers.begin(), report.makers.end());
        std::stable_sort(makers.begin(), makers.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        summary += "; makers:";
        for (std::size_t i = 0; i < makers.size(); ++i)
            summary += (i == 0 ? " " : ", ") + makers[i].first +
                       (SummaryKeyEndsInIdBytes(makers[i].first) ? ": " : " ") + std::to_string(makers[i].second);
    }
    if (report.checksumsChecked > 0)
        summary += "; checksums: " + std::to_string(report.checksumsChecked) + " checked, " +
                   std::to_string(report.checksumsBad) + " bad, " + std::to_string(report.checksumsNotCheckable) +
                   " not checkable";
    return summary;
}

std::string ProblemLine(const CheckProblem& p) {
    std::string place;
    if (p.line > 0)
        place = "line " + std::to_string(p.line) + ", column " + std::to_string(p.column) + ": ";
    else if (p.offset >= 0)
        place = "offset " + std::to_string(p.offset) + ": ";
    return "  " + place + p.text;
}

}  // namespace

std::int64_t CheckReport::ProblemCount() const {
    std::int64_t n = 0;
    for (const auto& [kind, count] : counts) n += count;
    return n;
}

CheckForm DetectForm(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= MidiHeaderTag.size() && std::equal(MidiHeaderTag.begin(), MidiHeaderTag.end(), bytes.begin()))
        return SourceForm::MidiFile;
    if (!bytes.empty() && bytes[0] == SysexStartByte) return SourceForm::SysexDump;
    if (IsText(bytes)) return SourceForm::HexText;
    return std::nullopt;
}

std::string_view ProblemKindName(CheckProblemKind kind) {
    switch (kind) {
        case CheckProblemKind::BadPair: return "bad-pair";
        case CheckProblemKind::Checksum: return "checksum";
        case CheckProblemKind::ContinuationMisread: return "continuation-misread";
        case CheckProblemKind::EmptyMessage: return "empty-message";
        case CheckProblemKind::EndsInsideEvent: return "ends-inside-event";
        case CheckProblemKind::MissedEvent: return "missed-event";
        case CheckProblemKind::NoF7: return "no-f7";
        case CheckProblemKind::NoSysex: return "no-sysex";
        case CheckProblemKind::NotAnEvent: return "not-an-event";
        case CheckProblemKind::OutsideMessage: return "outside-message";
        case CheckProblemKind::StatusByteInside: return "status-byte-inside";
        case CheckProblemKind::SteppedOver: return "stepped-over";
        case CheckProblemKind::UnknownForm: return "unknown-form";
    }
    return {};
}

CheckReport CheckInput(std::string_view name, InputSource& input, std::optional<TConversionType> type) {
    SilentHost host;
    ConversionJob job(host);
    job.FileName = std::string(name);
    job.ReadWholeInput(input);

    CheckReport report;
    report.form = type ? Row(*type).source : DetectForm(ByteSpan(job.InBuf.data(), 0, job.InLen));
    Findings findings;
    if (!report.form) {
        findings.Add(CheckProblemKind::UnknownForm, -1, [](const PlaceName&) {
            return std::string("not a MIDI file (MThd), a sysex dump (first byte F0) or hex text; "
                               "give the conversion type to check it as one");
        });
    } else {
        switch (*report.form) {
            case SourceForm::MidiFile:
                CheckSmfScan(job, name, report, findings);
                break;
            case SourceForm::SysexDump:
                CheckDumpBytes(job.InBuf.data(), job.InLen, report, findings, false);
                break;
            case SourceForm::HexText:
                CheckHexText(job, report, findings, type && Row(*type).otherMidiKept);
                break;
        }
    }
    findings.Finish(report, OffsetName);
    return report;
}

CheckReport CheckBytes(std::string_view name, std::string_view bytes, std::optional<TConversionType> type) {
    InputSource input(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    return CheckInput(name, input, type);
}

std::string_view FormName(CheckForm form) {
    if (!form) return "unknown form";
    switch (*form) {
        case SourceForm::MidiFile: return "MIDI file";
        case SourceForm::SysexDump: return "sysex dump";
        case SourceForm::HexText: return "hex text";
    }
    return {};
}

std::vector<std::string> FormatCheckReport(std::string_view name, const CheckReport& report) {
    std::vector<std::string> lines{SummaryLine(name, report)};
    std::map<CheckProblemKind, std::int64_t> shown;
    for (const CheckProblem& p : report.problems) {
        lines.push_back(ProblemLine(p));
        const auto total = report.counts.find(p.kind);
        if (++shown[p.kind] == CheckReport::ShownPerKind && total != report.counts.end() &&
            total->second > CheckReport::ShownPerKind)
            lines.push_back("  … and " + std::to_string(total->second - CheckReport::ShownPerKind) + " more like it");
    }
    return lines;
}

}  // namespace quorvel
