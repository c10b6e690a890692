// SPDX-License-Identifier: MIT
#include "cli/cli_host.h"

#include <filesystem>

#include "cli/message_text.h"
#include "convert/hex_text_reader.h"
#include "platform/exceptions.h"
#include "platform/path_text.h"

namespace quorvel {

bool ArgumentFileDialog::Execute() {
    Files.Clear();
    for (const std::string& name : names_) {
        std::filesystem::path path = PathFromText(name);
        if (path.is_relative()) path = PathFromText(InitialDir) / path;
        Files.Add(TextOfPath(path));
    }
    return Files.Count() > 0;
}

CliHost::CliHost(int type, std::string inputDir, std::string outputDir, std::vector<std::string> files,
                 bool verbose, std::ostream& err)
    : type_(type),
      inputDir_(std::move(inputDir)),
      outputDir_(std::move(outputDir)),
      dialog_(std::move(files)),
      verbose_(verbose),
      err_(err) {}

void CliHost::SetCaption(const std::string& caption) {
    if (verbose_) PrintLine(EscapeControls(caption));
}

void CliHost::FileStarted(std::int64_t index, const std::string& input, const std::string& output) {
    current_ = index;
    currentEnded_ = false;
    input_ = input;
    output_ = output;
}

void CliHost::FileEnded(std::int64_t index) {
    if (index != current_) return;
    currentEnded_ = true;
    PrintHint();
}

void CliHost::ShowTypeHint(std::int64_t index, const WrongTypeHint& hint) {
    if (index != current_) return;
    const std::string name = TextOfPath(PathFromText(input_).filename());
    hint_ = "hint: " + EscapeControls(name) + " looks like " + std::string(FormPhrase(hint.seen)) +
            "; did you mean --type " + std::string(Row(hint.suggested).cliName) + "?";
}

void CliHost::PrintHint() {
    if (hint_.empty()) return;
    PrintLine(hint_);
    hint_.clear();
    err_.flush();
}

std::vector<std::string> CliHost::TurnNames() const {
    if (current_ < 0 || currentEnded_) return {};
    return {input_, output_, TextOfPath(PathFromText(input_).filename())};
}

void CliHost::PrintLine(const std::string& escaped) {
    err_ << MessagePrefix << escaped << '\n';
}

void CliHost::Report(const std::string& text, bool hasLines) {
    sawProblem_ = true;
    const bool inTurn = current_ >= 0 && !currentEnded_;
    const std::string name = TextOfPath(PathFromText(input_).filename());
    const std::vector<std::string> names = TurnNames();
    if (hasLines) {
        for (const std::string& line : MessageTextLines(text, names)) PrintLine(line);
    } else {
        PrintLine(MessageTextLine(text, names));
    }
    const auto named = [&](const std::string& n) { return !n.empty() && text.find(n) != std::string::npos; };
    if (inTurn && !named(input_) && !named(output_) && !named(name))
        PrintLine("while converting " + EscapeControls(input_));
    err_.flush();
}

void CliHost::ReportException(const std::string& text) { Report(text, false); }

void CliHost::ShowPlainMessage(const std::string& text) { Report(text, true); }

void CliHost::ShowErrorBox(const std::string& text, const std::string& detail) {
    Report(detail.empty() ? text : text + "\n" + detail, true);
}

bool CliHost::Run(const std::function<void()>& batch) {
    try {
        batch();
    } catch (const EBadPairError& e) {
        // Its place stands on a line of its own.
        Report(e.Message(), true);
    } catch (...) {
        ReportException(CurrentExceptionMessage());
    }
    PrintHint();
    FinishRun();
    return !SawProblem();
}

void CliHost::FinishRun() {
    if (current_ < 0 || currentEnded_) return;
    std::string list;
    for (std::int64_t i = current_; i < dialog_.Files.Count(); ++i) {
        if (!list.empty()) list += ", ";
        list += EscapeControls(std::string(dialog_.Files[i]));
    }
    // A run of one input without a dialog (standard input) names that input.
    if (list.empty()) list = EscapeControls(input_);
    PrintLine("not converted: " + list);
    err_.flush();
}

}  // namespace quorvel
