// SPDX-License-Identifier: MIT
#pragma once
// What one batch run of the window did, file by file, as the run report
// shows it: gathered from the batch run's host calls, with the check of
// every output written.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check/check_report.h"
#include "convert/content_form.h"
#include "platform/string_list.h"

namespace quorvel {

enum class RunOutcome {
    Converted,     // the output is in place
    Refused,       // the file's turn ended without an output; its messages say why
    NotConverted,  // the run ended before the file's turn
    Stopped,       // the user stopped the run during the file's turn
};

struct RunRow {
    // The input, its full path; empty for an item of the run that is no
    // file to convert (a folder dropped, say), named in its message.
    std::string input;
    RunOutcome outcome = RunOutcome::NotConverted;
    std::string output;       // the output's path, written or meant
    std::int64_t size = -1;   // bytes of the output written; -1 when none
    std::vector<std::string> messages;  // every box shown during the file's turn, in order
    std::optional<CheckReport> check;   // the output's check, when it was checked
    std::string checkNote;    // why the output was not checked
};

// Outputs larger than this are not checked after the run: a run of big
// files should not take half as long again to be reported.
inline constexpr std::int64_t LargestCheckedOutput = std::int64_t{64} << 20;

class RunRecord {
public:
    // A new run, whose outputs go to outputFolder.
    void Begin(std::string outputFolder);
    // The batch run's host calls, in the order the run makes them.
    void Taken(const TStringList& files);
    void Started(std::int64_t index, const std::string& input, const std::string& output);
    void Written(std::int64_t index, const std::string& output);
    void Ended(std::int64_t index);
    void Hint(std::int64_t index, const WrongTypeHint& hint);
    // A box shown during the run: it belongs to the file whose turn is on,
    // or, between turns, is an item of its own.
    void Message(const std::string& text);
    // Files a drop had not yet handed to the run when it ended.
    void NotReached(const std::vector<std::string>& paths);
    // The run is over: a turn left open ended the run, with the message of
    // the exception that ended it (empty when a message box said why), or
    // stopped by the user; the files after it are not converted. Then every
    // output written is checked.
    void Finish(const std::string& endingError, bool stopped);

    const std::vector<RunRow>& Rows() const { return rows_; }
    const std::string& OutputFolder() const { return outputFolder_; }
    // "3 of 4 converted", with the refused, stopped and not converted
    // counted after it where there are any.
    std::string Summary() const;
    // The outputs written, in the order of the run.
    std::vector<std::string> Outputs() const;
    bool Empty() const { return rows_.empty(); }
    // True when the run took up at least one file (a dialog cancelled, or a
    // drop of folders alone, took up none).
    bool TookFiles() const;

private:
    void CheckOutputs();

    std::vector<RunRow> rows_;
    std::string outputFolder_;
    std::vector<std::string> taken_;  // the files of the run going on
    std::vector<std::string> notReached_;
    std::int64_t turn_ = -1;          // the index of the open turn in taken_
    bool turnOpen_ = false;
};

// The short texts of a row's parts, as the report's table shows them.
std::string OutcomeText(RunOutcome outcome);
std::string MakersText(const CheckReport& report);
std::string ChecksumText(const CheckReport& report);
// A size in bytes for people: "512 bytes", "3.4 KB", "208.0 MB".
std::string SizeText(std::int64_t bytes);

}  // namespace quorvel
