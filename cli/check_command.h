// SPDX-License-Identifier: MIT
#pragma once
// quorvel-convert --check: the check report of each named file on a stream.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "check/check_report.h"
#include "convert/conversion_types.h"

namespace quorvel {

// Checks every file in turn (relative names are taken from inputDir) and
// writes its report lines to out. True when no file has a problem; a file
// that cannot be read counts as one.
// With json, the reports are one JSON document instead: an array with an
// object per file.
bool RunCheck(std::optional<TConversionType> type, const std::string& inputDir, const std::vector<std::string>& files,
              std::ostream& out, bool json = false);

// The reports of a run as they go to out: as text, each line with its
// control characters escaped as in the messages on stderr (a name or a text
// taken from a file can neither start a line nor drive the terminal), and
// outside the file's name the bytes that are no UTF-8 as well, or as
// one JSON document, written whole by Finish.
class CheckOutput {
public:
    CheckOutput(std::ostream& out, bool json);
    ~CheckOutput();
    CheckOutput(const CheckOutput&) = delete;
    CheckOutput& operator=(const CheckOutput&) = delete;

    void Report(const std::string& name, const CheckReport& report);
    void NotRead(const std::string& name, const std::string& error);
    void Finish();

private:
    struct Document;
    std::ostream& out_;
    std::unique_ptr<Document> document_;  // JSON only
};

}  // namespace quorvel
