// SPDX-License-Identifier: MIT
#include "check/check_json.h"

#include <map>

#include <nlohmann/json.hpp>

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

struct CheckJsonDocument::Files {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
};

CheckJsonDocument::CheckJsonDocument() : files_(std::make_unique<Files>()) {}

CheckJsonDocument::~CheckJsonDocument() = default;

void CheckJsonDocument::Add(const std::string& name, const CheckReport& report) {
    files_->array.push_back(ReportJson(name, report));
}

void CheckJsonDocument::AddNotRead(const std::string& name, const std::string& error) {
    files_->array.push_back({{"file", name}, {"error", error}});
}

void CheckJsonDocument::Add(const std::string& name, const FileCheck& check) {
    if (check.report)
        Add(name, *check.report);
    else
        AddNotRead(name, check.error);
}

std::string CheckJsonDocument::Text() const {
    // Names and texts are bytes; what is no UTF-8 becomes U+FFFD, as JSON
    // readers need.
    return files_->array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

}  // namespace quorvel
