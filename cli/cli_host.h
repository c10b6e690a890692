#pragma once
// The batch run's host on the command line: the dialog answers with the files
// named in the arguments, and every box becomes lines on the error stream.

#include <ostream>
#include <string>
#include <vector>

#include "convert/conversion_job.h"

namespace quorvel {

// The files of the command line in place of a dialog's choice. Relative
// names are taken from the folder the run sets as InitialDir.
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

    // Prints a message the way boxes are printed (for exceptions).
    void Report(const std::string& text);
    // True once any box was shown.
    bool SawProblem() const { return sawProblem_; }

private:
    int type_;
    std::string inputDir_;
    std::string outputDir_;
    ArgumentFileDialog dialog_;
    bool verbose_;
    std::ostream& err_;
    bool sawProblem_ = false;
};

}  // namespace quorvel
