// SPDX-License-Identifier: MIT
#pragma once
// quorvel-convert on the standard streams: `-` as FILE is standard input,
// whose output goes to standard output, and `--output-dir -` sends the
// output of one FILE there. Messages stay on stderr.

#include <optional>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "convert/cable_pace.h"
#include "convert/conversion_types.h"
#include "portrun/stream_names.h"

namespace quorvel {

// Converts file (standard input for "-"; a relative name is taken from
// inputDir) to standard output, the same bytes its output file would hold,
// with the pace the output file would have.
ExitCode ConvertToStandardOutput(TConversionType type, const std::string& inputDir, const std::string& file, bool verbose,
                                 const std::optional<CablePace>& pace = std::nullopt);

}  // namespace quorvel
