// SPDX-License-Identifier: MIT
#pragma once
// quorvel-convert --duplicates: the files under folders that hold the same
// sysex data, device ID, channel and checksum aside.

#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "check/duplicate_index.h"

namespace quorvel {

// Walks every folder (a FILE names itself; relative names from inputDir),
// reads each .syx, .mid and .txt file under it as its form, and prints the
// groups on out as text or one JSON document. Files that cannot be read are
// named on err and make the exit Problem; duplicates found do not.
ExitCode RunDuplicates(const std::string& inputDir, const std::vector<std::string>& folders, bool followLinks,
                       bool json, std::ostream& out, std::ostream& err);

// The groups of index as lines of text, each ending in a line break.
std::string DuplicatesText(const DuplicateIndex& index);
// The same as one JSON document.
std::string DuplicatesJson(const DuplicateIndex& index);

}  // namespace quorvel
