// SPDX-License-Identifier: MIT
#pragma once
// quorvel-convert --list, --split and --join: the messages of each file
// listed, written one file a message (or a patch), or joined into one dump.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel {

// Lists every file's messages on out, as text or one JSON document; err
// gets nothing. True when every file was read.
bool RunList(const std::string& inputDir, const std::vector<std::string>& files, std::ostream& out, bool json);

// Writes each message, or each patch of a bank that holds several, of every
// file into outputDir as BASE-NNN-Name.syx. Messages on err, as the
// conversions print theirs. True when every file was read and every piece
// written.
bool RunSplit(const std::string& inputDir, const std::string& outputDir, const std::vector<std::string>& files,
              std::ostream& err);

// Writes the messages of every file, in order, to the file output (a
// relative name is taken from the current folder); DX7 single voices become
// 32-voice banks.
bool RunJoin(const std::string& inputDir, const std::string& output, const std::vector<std::string>& files,
             std::ostream& err);

}  // namespace quorvel
