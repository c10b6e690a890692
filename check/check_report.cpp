// The check: the input read whole into a work state of its own, as the batch
// run reads it, then judged by the part for its form (check_dump.cpp,
// check_midi.cpp, check_text.cpp), and the report laid out in lines.

#include "check/check_report.h"

#include <algorithm>

#include "bytes/byte_io.h"
#include "check/check_parts.h"
#include "convert/silent_host.h"

namespace quorvel {
namespace {

bool IsTextByte(unsigned char c) {
    // Tab, line feed, form feed and carriage return; bytes from 80 on may be
    // letters of a comment in any encoding.
    return (c >= 0x20 && c != 0x7F) || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

}  // namespace

std::int64_t CheckReport::ProblemCount() const {
    std::int64_t n = 0;
    for (const auto& [kind, count] : counts) n += count;
    return n;
}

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

CheckReport CheckInput(std::string_view name, InputSource& input, std::optional<TConversionType> type) {
    SilentHost host;
    ConversionJob job(host);
    job.FileName = std::string(name);
    job.ReadWholeInput(input);

    CheckReport report;
    report.form = type ? SourceFormOf(*type)
                       : DetectForm(std::string_view(reinterpret_cast<const char*>(job.InBuf.data()),
                                                     static_cast<std::size_t>(job.InLen)));
    Findings findings;
    switch (report.form) {
        case CheckForm::MidiFile:
            CheckSmfScan(job, name, report, findings);
            break;
        case CheckForm::SysexDump:
            CheckDumpBytes(job.InBuf.data(), job.InLen, report, findings, false);
            break;
        case CheckForm::HexText:
            CheckHexText(job, report, findings, type && Row(*type).otherMidiKept);
            break;
        case CheckForm::Unknown:
            findings.Add("unknown-form", -1, [](const PlaceName&) {
                return std::string("not a MIDI file (MThd), a sysex dump (first byte F0) or hex text; "
                                   "give the conversion type to check it as one");
            });
            break;
    }
    findings.Finish(report, OffsetName);
    return report;
}

CheckReport CheckBytes(std::string_view name, std::string_view bytes, std::optional<TConversionType> type) {
    InputSource input(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    return CheckInput(name, input, type);
}

std::string_view FormName(CheckForm form) {
    switch (form) {
        case CheckForm::MidiFile: return "MIDI file";
        case CheckForm::SysexDump: return "sysex dump";
        case CheckForm::HexText: return "hex text";
        case CheckForm::Unknown: break;
    }
    return "unknown form";
}

std::vector<std::string> FormatCheckReport(std::string_view name, const CheckReport& report) {
    std::string summary = std::string(name) + ": " + std::string(FormName(report.form));
    if (report.form != CheckForm::Unknown) {
        summary += ", " + CountOf(report.messages, "message", "messages");
        if (report.messages > 0) {
            summary += ", " + CountOf(report.bytes, "byte", "bytes") + ", smallest " + std::to_string(report.smallest) +
                       ", largest " + std::to_string(report.largest);
        }
        if (report.form == CheckForm::MidiFile) {
            summary += ", " + std::to_string(report.split) + " split over continuation packets";
            if (report.sysexEvents >= 0)
                summary += ", " + CountOf(report.sysexEvents, "sysex event", "sysex events") + " in the file";
        }
        if (!report.makers.empty()) {
            // Most messages first; the same count by name.
            std::vector<std::pair<std::string, std::int64_t>> makers(report.makers.begin(), report.makers.end());
            std::stable_sort(makers.begin(), makers.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
            summary += "; makers:";
            for (std::size_t i = 0; i < makers.size(); ++i)
                summary += (i == 0 ? " " : ", ") + makers[i].first + " " + std::to_string(makers[i].second);
        }
        if (report.checksumsChecked > 0)
            summary += "; checksums: " + std::to_string(report.checksumsChecked) + " checked, " +
                       std::to_string(report.checksumsBad) + " bad, " + std::to_string(report.checksumsNotCheckable) +
                       " not checkable";
    }
    std::vector<std::string> lines{summary};
    std::map<std::string, std::int64_t> shown;
    for (const CheckProblem& p : report.problems) {
        std::string place;
        if (p.line > 0)
            place = "line " + std::to_string(p.line) + ", column " + std::to_string(p.column) + ": ";
        else if (p.offset >= 0)
            place = "offset " + std::to_string(p.offset) + ": ";
        lines.push_back("  " + place + p.text);
        const auto total = report.counts.find(p.kind);
        if (++shown[p.kind] == CheckReport::ShownPerKind && total != report.counts.end() &&
            total->second > CheckReport::ShownPerKind)
            lines.push_back("  … and " + std::to_string(total->second - CheckReport::ShownPerKind) + " more like it");
    }
    return lines;
}

}  // namespace quorvel
