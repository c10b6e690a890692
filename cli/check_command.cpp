// SPDX-License-Identifier: MIT
#include "cli/check_command.h"

#include <filesystem>

#include "check/check_json.h"
#include "cli/message_text.h"
#include "cli/stream_command.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace quorvel {

struct CheckOutput::Document {
    CheckJsonDocument json;
};

CheckOutput::CheckOutput(std::ostream& out, bool json)
    : out_(out), document_(json ? std::make_unique<Document>() : nullptr) {}

CheckOutput::~CheckOutput() = default;

void CheckOutput::Report(const std::string& name, const CheckReport& report) {
    if (document_) {
        document_->json.Add(name, report);
        return;
    }
    // A malformed pair quotes the file's bytes: those that are no UTF-8 are
    // escaped, the name's are not.
    for (const std::string& line : FormatCheckReport(name, report)) out_ << MessageTextLine(line, {name}) << '\n';
}

void CheckOutput::NotRead(const std::string& name, const std::string& error) {
    if (document_)
        document_->json.AddNotRead(name, error);
    else
        out_ << EscapeControls(name) << ": not read\n  " << EscapeControls(error) << '\n';
}

void CheckOutput::Finish() {
    if (document_) out_ << document_->json.Text();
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

        ReadOnlyFile file;
        bool opened = true;
        if (fromStdin)
            file.OpenStandardInput();
        else
            opened = file.Open(full) && file.Size() >= 0;
        const FileCheck check =
            CheckOpenedFile(file, opened, fromStdin ? full : path.filename().string(), full, type);
        if (!check.report) {
            clean = false;
            output.NotRead(name, check.error);
            continue;
        }
        if (!check.Clean()) clean = false;
        output.Report(name, *check.report);
    }
    output.Finish();
    return clean;
}

}  // namespace quorvel
