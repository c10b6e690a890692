// SPDX-License-Identifier: MIT
#pragma once
// `-` for a standard stream, and what messages call the streams: the names
// the command line takes and the port engine reports.

#include <string_view>

namespace quorvel {

// The FILE and folder name that stand for a standard stream.
inline constexpr std::string_view StandardStreamName = "-";
// What messages and reports call standard input and output.
inline constexpr std::string_view StandardInputName = "standard input";
inline constexpr std::string_view StandardOutputName = "standard output";

inline bool IsStandardStream(std::string_view name) { return name == StandardStreamName; }

}  // namespace quorvel
