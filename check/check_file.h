// SPDX-License-Identifier: MIT
#pragma once
// One file's check as every front end gives it: the report, or why the file
// was not read.

#include <optional>
#include <string>
#include <string_view>

#include "check/check_report.h"
#include "platform/file_io.h"

namespace quorvel {

struct FileCheck {
    std::optional<CheckReport> report;
    std::string error;  // the message when there is no report

    // Neither a file that was not read nor one with a problem is clean.
    bool Clean() const { return report && report->ProblemCount() == 0; }
};

// Checks what file holds, read straight into the check's work state so that
// it is held once. opened tells whether opening it worked; full names it in
// an error, reportName (without the folder) in the report. A read cut short
// is an error: the rest would be checked as a shorter input than it is.
FileCheck CheckOpenedFile(ReadOnlyFile& file, bool opened, std::string_view reportName, const std::string& full,
                          std::optional<TConversionType> type);

// Opens the file at path and checks it, named in its report by its last part.
FileCheck CheckFileAt(const std::string& path, std::optional<TConversionType> type);

}  // namespace quorvel
