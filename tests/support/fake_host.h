// SPDX-License-Identifier: MIT
#pragma once
// A scripted host for the batch run: it answers the dialog with a fixed list
// of files and records every caption and box, in order, as events.

#include <string>
#include <vector>

#include "convert/conversion_job.h"
#include "tests/support/load_input.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {

class ScriptedDialog : public TOpenDialog {
public:
    std::vector<std::string> choice;  // empty: the user cancels
    int executed = 0;
    bool Execute() override;
};

class FakeHost : public BatchHost {
public:
    ScriptedDialog dialog;
    std::string inputFolder;
    std::string outputFolder;
    int type = ctSysexToMidi;
    bool timerEnabled = false;
    // "caption: ...", "message: ...", "error: ..." in the order they happened.
    std::vector<std::string> events;

    TOpenDialog& OpenDialog() override { return dialog; }
    std::string InputFolderText() override { return inputFolder; }
    std::string OutputFolderText() override { return outputFolder; }
    int ConversionTypeIndex() override { return type; }
    void SetCaption(const std::string& caption) override { events.push_back("caption: " + caption); }
    void EnableTimer() override { timerEnabled = true; }
    void ShowPlainMessage(const std::string& text) override { events.push_back("message: " + text); }
    void ShowErrorBox(const std::string& text, const std::string&) override { events.push_back("error: " + text); }

    // Only the boxes, without the captions.
    std::vector<std::string> Boxes() const;
};

// A job on a FakeHost with the base caption of the host's type.
struct FakeRun {
    FakeHost host;
    ConversionJob job{host};
    explicit FakeRun(int type);
};

}  // namespace quorvel::test
