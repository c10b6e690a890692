// SPDX-License-Identifier: MIT
#include "check/check_file.h"

#include <filesystem>

#include "convert/input_source.h"

namespace quorvel {

FileCheck CheckOpenedFile(ReadOnlyFile& file, bool opened, std::string_view reportName, const std::string& full,
                          std::optional<TConversionType> type) {
    FileCheck result;
    if (opened) {
        InputSource input(file);
        result.report = CheckInput(reportName, input, type);
    }
    if (!result.report || !file.Reason().empty()) {
        result.error = (result.report ? "Cannot read " : "Can't open file to read : ") + full;
        if (!file.Reason().empty()) result.error += " (" + file.Reason() + ")";
        result.report.reset();
    }
    return result;
}

FileCheck CheckFileAt(const std::string& path, std::optional<TConversionType> type) {
    ReadOnlyFile file;
    const bool opened = file.Open(path) && file.Size() >= 0;
    return CheckOpenedFile(file, opened, std::filesystem::path(path).filename().string(), path, type);
}

}  // namespace quorvel
