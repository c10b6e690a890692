#include "cli/check_command.h"

#include <filesystem>

#include "convert/check_report.h"
#include "platform/file_io.h"

namespace quorvel {
namespace {

// The whole file, as the batch run reads it; false with the reason when it
// cannot be read.
bool ReadWhole(const std::string& path, std::string& bytes, std::string& reason) {
    ReadOnlyFile file;
    if (!file.Open(path)) {
        reason = file.Reason();
        return false;
    }
    const std::int64_t size = file.Size();
    if (size < 0) {
        reason = file.Reason();
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    bytes.resize(static_cast<std::size_t>(file.Read(reinterpret_cast<std::uint8_t*>(bytes.data()), size)));
    return true;
}

}  // namespace

bool RunCheck(std::optional<TConversionType> type, const std::string& inputDir, const std::vector<std::string>& files,
              std::ostream& out) {
    bool clean = true;
    for (const std::string& name : files) {
        std::filesystem::path path(name);
        if (path.is_relative()) path = std::filesystem::path(inputDir) / path;
        const std::string full = path.string();

        std::string bytes;
        std::string reason;
        if (!ReadWhole(full, bytes, reason)) {
            out << name << ": not read\n  Can't open file to read : " << full;
            if (!reason.empty()) out << " (" << reason << ")";
            out << '\n';
            clean = false;
            continue;
        }
        const CheckReport report = CheckBytes(path.filename().string(), bytes, type);
        for (const std::string& line : FormatCheckReport(name, report)) out << line << '\n';
        if (!report.problems.empty()) clean = false;
    }
    out.flush();
    return clean;
}

}  // namespace quorvel
