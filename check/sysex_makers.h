// SPDX-License-Identifier: MIT
#pragma once
// Who a sysex message is for: the manufacturer its ID names, after the MIDI
// Association's table (check/manufacturers.tsv, compiled in), or the
// non-commercial and universal IDs with the common sub-IDs of the universal
// messages.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorvel {

inline constexpr std::uint8_t ExtendedMakerPrefix = 0x00;
inline constexpr std::uint8_t NonCommercialId = 0x7D;
inline constexpr std::uint8_t UniversalNonRealTimeId = 0x7E;
inline constexpr std::uint8_t UniversalRealTimeId = 0x7F;

enum class MakerKind {
    Commercial,            // 01-7C, or 00 and two bytes
    NonCommercial,         // 7D
    UniversalNonRealTime,  // 7E
    UniversalRealTime,     // 7F
    Missing,               // the message ends (or a status byte stands) where the ID should be
};

struct SysexMaker {
    MakerKind kind = MakerKind::Missing;
    std::array<std::uint8_t, 3> id{};  // the ID bytes as found
    int idLength = 0;                  // 1 or 3; fewer when the message ends inside a three-byte ID
    bool known = false;                // the ID is in the table (always true for 7D, 7E, 7F)
    std::string_view name;             // the short name: "Roland"; empty when not known
    std::string_view officialName;     // the table's name: "Roland Corporation"
    // Of a universal message: sub-ID #1 and #2, where the message holds them.
    int subId1 = -1;
    int subId2 = -1;
    std::string_view subIdName;  // "identity request"; empty when the sub-IDs are not among the common ones

    // One line for a person: "Roland", "universal non-real-time: identity
    // request", "unknown maker 60", "unknown maker 00 21 7F", "no maker ID": the
    // ID bytes of an unknown maker always in one form, hex without a prefix.
    std::string Text() const;
    // What the summary counts messages by: the name, or the text for an
    // unknown or missing ID, and the universal kinds without their sub-IDs.
    std::string SummaryKey() const;
};

// Whether a summary key ends in ID bytes ("unknown maker 00 21 1D"), so that
// a count written after it with a blank would read as one more byte.
bool SummaryKeyEndsInIdBytes(std::string_view key);

// message: a sysex message beginning with F0, or a sysex event's data without
// it (as a MIDI file stores it). Any length, also 0 to 3 bytes; never reads
// past the span.
SysexMaker IdentifyMaker(std::span<const std::uint8_t> message);

// The table's entry for an ID, for callers that hold the ID bytes alone;
// empty views when the ID is not listed. id is 1 or 3 bytes.
struct MakerNames {
    std::string_view name;
    std::string_view officialName;
};
MakerNames LookUpMaker(std::span<const std::uint8_t> id);

// Number of IDs in the compiled-in table (for tests of the table itself).
std::size_t MakerTableSize();

}  // namespace quorvel
