#include "cli/cli_host.h"

#include <filesystem>

namespace quorvel {

bool ArgumentFileDialog::Execute() {
    Files.Clear();
    for (const std::string& name : names_) {
        std::filesystem::path path(name);
        if (path.is_relative()) path = std::filesystem::path(InitialDir) / path;
        Files.Add(path.lexically_normal().string());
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
    if (verbose_) err_ << "quorvel-convert: " << caption << '\n';
}

void CliHost::Report(const std::string& text) {
    sawProblem_ = true;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        err_ << "quorvel-convert: " << text.substr(start, end - start) << '\n';
        if (end == std::string::npos) break;
        start = end + 1;
    }
    err_.flush();
}

void CliHost::ShowPlainMessage(const std::string& text) { Report(text); }

void CliHost::ShowErrorBox(const std::string& text, const std::string& detail) {
    Report(detail.empty() ? text : text + "\n" + detail);
}

}  // namespace quorvel
