#include "cli/check_command.h"

#include <filesystem>

#include "convert/check_report.h"
#include "platform/file_io.h"

namespace quorvel {

bool RunCheck(std::optional<TConversionType> type, const std::string& inputDir, const std::vector<std::string>& files,
              std::ostream& out) {
    bool clean = true;
    for (const std::string& name : files) {
        std::filesystem::path path(name);
        if (path.is_relative()) path = std::filesystem::path(inputDir) / path;
        const std::string full = path.string();

        // Read straight into the check's work state: the file is held once.
        ReadOnlyFile file;
        if (!file.Open(full) || file.Size() < 0) {
            out << name << ": not read\n  Can't open file to read : " << full;
            if (!file.Reason().empty()) out << " (" << file.Reason() << ")";
            out << '\n';
            clean = false;
            continue;
        }
        InputSource input(file);
        const CheckReport report = CheckInput(path.filename().string(), input, type);
        for (const std::string& line : FormatCheckReport(name, report)) out << line << '\n';
        if (report.ProblemCount() > 0) clean = false;
    }
    out.flush();
    return clean;
}

}  // namespace quorvel
