#include "cli/check_command.h"

#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "cli/message_text.h"
#include "cli/stream_command.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace quorvel {
namespace {

nlohmann::ordered_json ReportJson(const std::string& name, const CheckReport& report) {
    nlohmann::ordered_json file{{"file", name}, {"form", FormName(report.form)}, {"messages", report.messages},
                                {"bytes", report.bytes}, {"smallest", report.smallest}, {"largest", report.largest}};
    if (report.riffSmfOffset >= 0) file["riff_smf_offset"] = report.riffSmfOffset;
    if (report.form == SourceForm::MidiFile) file["split"] = report.split;
    if (report.sysexEvents >= 0) file["sysex_events"] = report.sysexEvents;
    file["makers"] = nlohmann::ordered_json::object();
    for (const auto& [maker, n] : report.makers) file["makers"][maker] = n;
    file["checksums"] = {{"checked", report.checksumsChecked},
                         {"bad", report.checksumsBad},
                         {"not_checkable", report.checksumsNotCheckable}};
    // Counts by the kinds' names, in the order of the names.
    std::map<std::string, std::int64_t> counts;
    for (const auto& [kind, n] : report.counts) counts[std::string(ProblemKindName(kind))] = n;
    file["problem_counts"] = nlohmann::ordered_json::object();
    for (const auto& [kind, n] : counts) file["problem_counts"][kind] = n;
    nlohmann::ordered_json problems = nlohmann::ordered_json::array();
    for (const CheckProblem& p : report.problems) {
        nlohmann::ordered_json problem{{"kind", std::string(ProblemKindName(p.kind))}};
        if (p.line > 0) {
            problem["line"] = p.line;
            problem["column"] = p.column;
        } else if (p.offset >= 0) {
            problem["offset"] = p.offset;
        }
        problem["text"] = p.text;
        problems.push_back(std::move(problem));
    }
    file["problems"] = std::move(problems);
    return file;
}

}  // namespace

struct CheckOutput::Document {
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
};

CheckOutput::CheckOutput(std::ostream& out, bool json)
    : out_(out), document_(json ? std::make_unique<Document>() : nullptr) {}

CheckOutput::~CheckOutput() = default;

void CheckOutput::Report(const std::string& name, const CheckReport& report) {
    if (document_) {
        document_->files.push_back(ReportJson(name, report));
        return;
    }
    // A malformed pair quotes the file's bytes: those that are no UTF-8 are
    // escaped, the name's are not.
    for (const std::string& line : FormatCheckReport(name, report)) out_ << MessageTextLine(line, {name}) << '\n';
}

void CheckOutput::NotRead(const std::string& name, const std::string& error) {
    if (document_)
        document_->files.push_back({{"file", name}, {"error", error}});
    else
        out_ << EscapeControls(name) << ": not read\n  " << EscapeControls(error) << '\n';
}

void CheckOutput::Finish() {
    // Names and texts are bytes; what is no UTF-8 becomes U+FFFD, as JSON
    // readers need.
    if (document_)
        out_ << document_->files.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
}

bool RunCheck(std::optional<TConversionType> type, const std::string& inputDir, const std::vector<std::string>& files,
              std::ostream& out, bool json) {
    bool clean = true;
    CheckOutput output(out, json);
    for (const std::string& given : files) {
        const bool fromStdin = IsStandardStream(given);
        std::filesystem::path path = PathFromText(given);
        if (path.is_relative() && !fromStdin) path = PathFromText(inputDir) / path;
        const std::string full = fromStdin ? std::string(StandardInputName) : TextOfPath(path);
        const std::string name = fromStdin ? full : given;

        // Read straight into the check's work state: the file is held once.
        ReadOnlyFile file;
        bool opened = true;
        if (fromStdin)
            file.OpenStandardInput();
        else
            opened = file.Open(full) && file.Size() >= 0;
        std::optional<CheckReport> report;
        if (opened) {
            InputSource input(file);
            report = CheckInput(fromStdin ? full : path.filename().string(), input, type);
        }
        // A read cut short would be checked as a shorter input than it is.
        if (!report || !file.Reason().empty()) {
            clean = false;
            std::string error = (report ? "Cannot read " : "Can't open file to read : ") + full;
            if (!file.Reason().empty()) error += " (" + file.Reason() + ")";
            output.NotRead(name, error);
            continue;
        }
        if (report->ProblemCount() > 0) clean = false;
        output.Report(name, *report);
    }
    output.Finish();
    return clean;
}

}  // namespace quorvel
