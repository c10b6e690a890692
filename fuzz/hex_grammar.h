// SPDX-License-Identifier: MIT
#pragma once
// An independent reading of the hex text grammar, for the fuzz targets to
// hold the converter against: trim blanks (00 to 20), upper-case, cut at the
// first ";", "/" or ".", then pairs with optional blanks between them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::fuzz {

struct HexReading {
    std::vector<std::uint8_t> bytes;  // the pairs before the first bad one
    std::optional<std::string> error; // the conversion message of the bad pair
};

HexReading ReadHexText(std::string_view text);

}  // namespace quorvel::fuzz
