// SPDX-License-Identifier: MIT
#include "convert/cable_pace.h"

#include <charconv>

#include "convert/smf_frame.h"

namespace quorvel {
namespace {

constexpr std::string_view Keyword = "cable";
constexpr std::string_view Form = "cable[=BYTES_PER_S][,GAP_MS]";

std::optional<std::int64_t> WholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

CablePaceText Refused(std::string text) { return {std::nullopt, std::move(text)}; }

}  // namespace

CablePaceText ParseCablePace(std::string_view text) {
    if (text.substr(0, Keyword.size()) != Keyword)
        return Refused("--pace '" + std::string(text) + "' is not " + std::string(Form));
    std::string_view rest = text.substr(Keyword.size());
    CablePace pace;
    if (!rest.empty() && rest.front() == '=') {
        const auto comma = rest.find(',');
        const std::string_view rateText = rest.substr(1, comma == std::string_view::npos ? rest.npos : comma - 1);
        const auto rate = WholeNumber(rateText);
        if (!rate || *rate < 1 || *rate > MostCableBytesPerSecond)
            return Refused("--pace cable=" + std::string(rateText) +
                           ": the rate is a whole number of bytes a second, from 1 to 10000000 (a MIDI cable "
                           "carries 3125)");
        pace.bytesPerSecond = *rate;
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma);
    }
    if (!rest.empty() && rest.front() == ',') {
        const auto gap = WholeNumber(rest.substr(1));
        if (!gap || *gap < 0 || *gap > MostCableGapMs)
            return Refused("--pace " + std::string(text) +
                           ": the gap is a whole number of milliseconds, from 0 to 60000");
        pace.gapMs = *gap;
        rest = {};
    }
    if (!rest.empty()) return Refused("--pace '" + std::string(text) + "' is not " + std::string(Form));
    return {pace, {}};
}

std::int64_t CableTicks(std::int64_t bytes, const CablePace& pace) {
    // ticks = seconds * division * 1e6 / tempo, seconds = bytes / rate + gap / 1000,
    // over the common denominator rate * tempo; the limits on rate and gap
    // keep the products inside 64 bits for any input a track can hold.
    const std::int64_t microsTimesRate = bytes * 1'000'000 + pace.gapMs * 1000 * pace.bytesPerSecond;
    const std::int64_t numerator = microsTimesRate * SmfDivision;
    const std::int64_t denominator = pace.bytesPerSecond * SmfTempoMicros;
    return (numerator + denominator - 1) / denominator;
}

}  // namespace quorvel
