#pragma once
// Which port a PORT argument names.

#include <optional>
#include <string>
#include <vector>

namespace quorvel::midi {

// The name of the port that text names among names (the inputs or the
// outputs of a list): a number is an index in the list; any other text is a
// port's whole name or, failing that, a part of exactly one name. Nothing,
// with the reason, when it names no port or several; kind ("input",
// "output") goes into the reason.
std::optional<std::string> ChoosePort(const std::vector<std::string>& names, const std::string& text,
                                      const std::string& kind, std::string& reason);

}  // namespace quorvel::midi
