#pragma once
// quorvel-convert --check: the check report of each named file on a stream.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "convert/conversion_types.h"

namespace quorvel {

// Checks every file in turn (relative names are taken from inputDir) and
// writes its report lines to out. True when no file has a problem; a file
// that cannot be read counts as one.
// With json, the reports are one JSON document instead: an array with an
// object per file.
bool RunCheck(std::optional<TConversionType> type, const std::string& inputDir, const std::vector<std::string>& files,
              std::ostream& out, bool json = false);

}  // namespace quorvel
