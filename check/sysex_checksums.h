// SPDX-License-Identifier: MIT
#pragma once
// Checksums of single sysex messages, by the rule a maker published for the
// message's form, applied only where the form leaves no doubt which rule
// holds and which byte is the checksum.

#include <cstdint>
#include <span>
#include <string_view>

namespace quorvel {

enum class ChecksumRule {
    None,
    RolandDataSet,       // F0 41 dev model(1-4) 12 address data sum F7 (DT1)
    RolandDataRequest,   // F0 41 dev model(1-4) 11 address size sum F7 (RQ1)
    YamahaBulkDump,      // F0 43 0n format countHi countLo data sum F7
    YamahaAddressedDump, // F0 43 0n model countHi countLo addr(3) data sum F7 (XG style)
    YamahaRefaceDump,    // F0 43 0n 7F 1C countHi countLo model addr(3) data sum F7
    SampleDumpPacket,    // F0 7E dev 02 packet data(120) xor F7
};

enum class ChecksumStatus { Ok, Bad, NotCheckable };

// Why a message is not checked.
enum class NotCheckableReason {
    None,
    NoRule,             // no known rule for this maker or form
    NoEnd,              // the message does not end in F7
    StatusByteInside,   // a byte with bit 7 set between F0 and F7
    TooShort,           // the form's fixed bytes, a data byte and the checksum do not fit
    RolandModelUnclear, // more than three 00 bytes where the model ID starts
    LengthMismatch,     // the length does not fit the form: a Yamaha byte count, a fixed-size packet
};

struct ChecksumResult {
    ChecksumStatus status = ChecksumStatus::NotCheckable;
    ChecksumRule rule = ChecksumRule::None;
    NotCheckableReason reason = NotCheckableReason::NoRule;
    // Ok and Bad: the value the rule asks for and the byte that stands there,
    // and where it stands, counted from the F0 (or from the first byte of
    // the span passed, when that is not F0).
    std::uint8_t expected = 0;
    std::uint8_t found = 0;
    std::int64_t checksumOffset = 0;
    // LengthMismatch: the data length the form states (a Yamaha byte count,
    // a packet's fixed length) and the one the message has.
    std::int64_t declaredCount = 0;
    std::int64_t actualCount = 0;
};

// message: one sysex message, F0 ... F7, or a sysex event's data without the
// F0 (... F7). Reads nothing outside the span.
ChecksumResult CheckChecksum(std::span<const std::uint8_t> message);

// "Roland DT1", "Yamaha bulk dump", ...; empty for None.
std::string_view ChecksumRuleName(ChecksumRule rule);
// "no F7 at the end", "byte count does not match the length", ...
std::string_view NotCheckableText(NotCheckableReason reason);

}  // namespace quorvel
