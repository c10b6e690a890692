// SPDX-License-Identifier: MIT
#pragma once
// A host without a window, for running converters outside a batch run (the
// check report, benchmarks, fuzzers): the dialog chooses nothing and every
// box is dropped; ErrorText still holds the last error text.

#include <string>

#include "convert/conversion_job.h"

namespace quorvel {

class SilentHost : public BatchHost {
public:
    class NoDialog : public TOpenDialog {
    public:
        bool Execute() override { return false; }
    };

    TOpenDialog& OpenDialog() override { return dialog_; }
    std::string InputFolderText() override { return {}; }
    std::string OutputFolderText() override { return {}; }
    int ConversionTypeIndex() override { return -1; }
    void SetCaption(const std::string&) override {}
    void EnableTimer() override {}
    void ShowPlainMessage(const std::string&) override {}
    void ShowErrorBox(const std::string&, const std::string&) override {}

private:
    NoDialog dialog_;
};

}  // namespace quorvel
