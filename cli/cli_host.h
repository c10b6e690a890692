// SPDX-License-Identifier: MIT
#pragma once
// The batch run's host on the command line: the dialog answers with the files
// named in the arguments, and every box becomes lines on the error stream.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "convert/conversion_job.h"

namespace quorvel {

// The files of the command line in place of a dialog's choice. Relative
// names are taken from the folder the run sets as InitialDir, joined as text.
class ArgumentFileDialog : public TOpenDialog {
public:
    explicit ArgumentFileDialog(std::vector<std::string> names) : names_(std::move(names)) {}
    bool Execute() override;

private:
    std::vector<std::string> names_;
};

class CliHost : public BatchHost {
public:
    CliHost(int type, std::string inputDir, std::string outputDir, std::vector<std::string> files,
            bool verbose, std::ostream& err);

    TOpenDialog& OpenDialog() override { return dialog_; }
    std::string InputFolderText() override { return inputDir_; }
    std::string OutputFolderText() override { return outputDir_; }
    int ConversionTypeIndex() override { return type_; }
    void SetCaption(const std::string& caption) override;
    void EnableTimer() override {}
    void ShowPlainMessage(const std::string& text) override;
    void ShowErrorBox(const std::string& text, const std::string& detail) override;
    void FileStarted(std::int64_t index, const std::string& input, const std::string& output) override;
    void FileEnded(std::int64_t index) override;
    // Printed after the file's own messages, once its turn is over or an
    // exception has ended it; no problem of the run.
    void ShowTypeHint(std::int64_t index, const WrongTypeHint& hint) override;

    // Prints the message of an exception that ended the run; its line breaks
    // are escaped, since it has no lines of its own.
    void ReportException(const std::string& text);
    // After the run: when it ended before its last file's turn was over, one
    // line names the files that were not converted.
    void FinishRun();
    // Runs a batch, reports the exception that ends it early, then finishes
    // the run. True when no message was printed.
    bool Run(const std::function<void()>& batch);
    // True once any message was printed.
    bool SawProblem() const { return sawProblem_; }

private:
    // Prints a message, a line of stderr for each of its lines; a message
    // that names no file of the current turn is followed by a line naming it.
    void Report(const std::string& text, bool hasLines);
    void PrintLine(const std::string& escaped);
    // The names of the current turn, as a message may quote them.
    std::vector<std::string> TurnNames() const;
    void PrintHint();

    int type_;
    std::string inputDir_;
    std::string outputDir_;
    ArgumentFileDialog dialog_;
    bool verbose_;
    std::ostream& err_;
    bool sawProblem_ = false;
    // The current turn: its index, -1 before the first; its input and output.
    std::int64_t current_ = -1;
    bool currentEnded_ = false;
    std::string input_;
    std::string output_;
    std::string hint_;  // the current turn's hint line, not yet printed
};

}  // namespace quorvel
