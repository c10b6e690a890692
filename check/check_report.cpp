// SPDX-License-Identifier: MIT
// The check: the input read whole into a work state of its own, as the batch
// run reads it, then judged by the part for its form (check_dump.cpp,
// check_midi.cpp, check_text.cpp), and the report laid out in lines.

#include "check/check_report.h"

#include <algorithm>

#include "bytes/byte_io.h"
#include "check/check_parts.h"
#include "check/sysex_makers.h"
#include "convert/content_form.h"
#include "convert/silent_host.h"

namespace quorvel {
namespace {

// "NAME: FORM, N messages, ..." with what the form has to tell.
std::string SummaryLine(std::string_view name, const CheckReport& report) {
    std::string summary = std::string(name) + ": ";
    if (report.riffSmfOffset >= 0)
        summary += "RIFF MIDI file (RMID) holding a Standard MIDI File at offset " + std::to_string(report.riffSmfOffset);
    else
        summary += FormName(report.form);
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
    report.form = type ? Row(*type).source : FormOfContent(ByteSpan(job.InBuf.data(), 0, job.InLen));
    Findings findings;
    if (!report.form) {
        findings.Add(CheckProblemKind::UnknownForm, -1, [](const PlaceName&) {
            return std::string("not a MIDI file (MThd), a sysex dump (first byte F0) or hex text; "
                               "give the conversion type to check it as one");
        });
    } else {
        switch (*report.form) {
            case SourceForm::MidiFile:
                // A RIFF MIDI file is converted as the file inside it, so
                // that file is what is checked, once.
                job.TakeSmfOutOfRiff();
                CheckSmfScan(job, name, report, findings);
                // Without the tag the scan never ran: there is no MIDI file
                // whose messages the summary could count.
                if (job.HeaderTag != MidiHeaderTag)
                    report.form = std::nullopt;
                else
                    report.riffSmfOffset = job.RiffSmfOffset;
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
