#pragma once
// quorvel-convert on the standard streams: `-` as FILE is standard input,
// whose output goes to standard output, and `--output-dir -` sends the
// output of one FILE there. Messages stay on stderr.

#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "convert/conversion_types.h"
#include "portrun/stream_names.h"

namespace quorvel {

// Converts file (standard input for "-"; a relative name is taken from
// inputDir) to standard output, the same bytes its output file would hold.
ExitCode ConvertToStandardOutput(TConversionType type, const std::string& inputDir, const std::string& file, bool verbose);

}  // namespace quorvel
