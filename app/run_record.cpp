// SPDX-License-Identifier: MIT
#include "app/run_record.h"

#include <sys/stat.h>

#include <cstdio>

#include "check/check_file.h"
#include "convert/conversion_types.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace quorvel {
namespace {

std::string NameOf(const std::string& path) {
    const auto sep = path.rfind(PathSeparator);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::int64_t SizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

}  // namespace

void RunRecord::Begin(std::string outputFolder) {
    rows_.clear();
    outputFolder_ = std::move(outputFolder);
    taken_.clear();
    notReached_.clear();
    turn_ = -1;
    turnOpen_ = false;
}

void RunRecord::Taken(const TStringList& files) {
    taken_.clear();
    for (std::int64_t i = 0; i < files.Count(); ++i) taken_.emplace_back(files[i]);
    turn_ = -1;
}

void RunRecord::Started(std::int64_t index, const std::string& input, const std::string& output) {
    RunRow row;
    row.input = input;
    row.output = output;
    rows_.push_back(std::move(row));
    turn_ = index;
    turnOpen_ = true;
}

void RunRecord::Written(std::int64_t index, const std::string& output) {
    if (!turnOpen_ || index != turn_) return;
    rows_.back().outcome = RunOutcome::Converted;
    rows_.back().output = output;
    rows_.back().size = SizeOf(output);
}

void RunRecord::Ended(std::int64_t index) {
    if (!turnOpen_ || index != turn_) return;
    if (rows_.back().outcome != RunOutcome::Converted) rows_.back().outcome = RunOutcome::Refused;
    turnOpen_ = false;
}

void RunRecord::Hint(std::int64_t index, const WrongTypeHint& hint) {
    if (!turnOpen_ || index != turn_) return;
    rows_.back().messages.push_back(NameOf(rows_.back().input) + " looks like " + std::string(FormPhrase(hint.seen)) +
                                    "; the type \"" + std::string(Row(hint.suggested).item) + "\" reads it.");
}

void RunRecord::Message(const std::string& text) {
    if (turnOpen_) {
        rows_.back().messages.push_back(text);
        return;
    }
    RunRow row;
    row.outcome = RunOutcome::Refused;
    row.messages.push_back(text);
    rows_.push_back(std::move(row));
}

void RunRecord::NotReached(const std::vector<std::string>& paths) {
    notReached_.insert(notReached_.end(), paths.begin(), paths.end());
}

void RunRecord::Finish(const std::string& endingError, bool stopped) {
    if (turnOpen_) {
        RunRow& ended = rows_.back();
        ended.outcome = stopped ? RunOutcome::Stopped : RunOutcome::Refused;
        if (stopped) {
            ended.messages.push_back("Stopped: the file was not converted, and nothing of it was written.");
        } else if (!endingError.empty()) {
            ended.messages.push_back(endingError);
        }
        ended.size = -1;
        turnOpen_ = false;
        // The rows below grow the table: the ended row is named, not held.
        const std::string endedAt = "Not converted: the run ended at " + NameOf(ended.input) + ".";
        for (std::size_t i = static_cast<std::size_t>(turn_) + 1; i < taken_.size(); ++i) {
            RunRow rest;
            rest.input = taken_[i];
            rest.messages.push_back(endedAt);
            rows_.push_back(std::move(rest));
        }
        for (const std::string& path : notReached_) {
            RunRow rest;
            rest.input = path;
            rest.messages.push_back(endedAt);
            rows_.push_back(std::move(rest));
        }
    } else if (!endingError.empty()) {
        Message(endingError);
    }
    taken_.clear();
    notReached_.clear();
    CheckOutputs();
}

void RunRecord::CheckOutputs() {
    for (RunRow& row : rows_) {
        if (row.outcome != RunOutcome::Converted) continue;
        if (row.size > LargestCheckedOutput) {
            row.checkNote = "not checked: larger than " + SizeText(LargestCheckedOutput);
            continue;
        }
        ReadOnlyFile file;
        const bool opened = file.Open(row.output);
        FileCheck check = CheckOpenedFile(file, opened, NameOf(row.output), row.output, std::nullopt);
        if (check.report)
            row.check = std::move(check.report);
        else
            row.checkNote = "not checked: " + file.Reason();
    }
}

std::string RunRecord::Summary() const {
    std::int64_t files = 0, converted = 0, refused = 0, notConverted = 0, stopped = 0;
    for (const RunRow& row : rows_) {
        ++files;
        switch (row.outcome) {
            case RunOutcome::Converted: ++converted; break;
            case RunOutcome::Refused: ++refused; break;
            case RunOutcome::NotConverted: ++notConverted; break;
            case RunOutcome::Stopped: ++stopped; break;
        }
    }
    if (files == 0) return "No run yet";
    std::string text = std::to_string(converted) + " of " + std::to_string(files) + " converted";
    if (refused > 0) text += ", " + std::to_string(refused) + " refused";
    if (stopped > 0) text += ", " + std::to_string(stopped) + " stopped";
    if (notConverted > 0) text += ", " + std::to_string(notConverted) + " not reached";
    return text;
}

bool RunRecord::TookFiles() const {
    for (const RunRow& row : rows_)
        if (!row.input.empty()) return true;
    return false;
}

std::vector<std::string> RunRecord::Outputs() const {
    std::vector<std::string> outputs;
    for (const RunRow& row : rows_)
        if (row.outcome == RunOutcome::Converted) outputs.push_back(row.output);
    return outputs;
}

std::string OutcomeText(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Converted: return "converted";
        case RunOutcome::Refused: return "refused";
        case RunOutcome::NotConverted: return "not converted";
        case RunOutcome::Stopped: return "stopped";
    }
    return {};
}

std::string MakersText(const CheckReport& report) {
    std::string text;
    for (const auto& [maker, count] : report.makers) {
        if (!text.empty()) text += ", ";
        text += maker + " " + std::to_string(count);
    }
    return text.empty() ? "none" : text;
}

std::string ChecksumText(const CheckReport& report) {
    if (report.checksumsChecked == 0) return "none to check";
    if (report.checksumsBad == 0) return std::to_string(report.checksumsChecked) + " checked, all right";
    return std::to_string(report.checksumsBad) + " of " + std::to_string(report.checksumsChecked) + " wrong";
}

std::string SizeText(std::int64_t bytes) {
    if (bytes < 0) return {};
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

}  // namespace quorvel
