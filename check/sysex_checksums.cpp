// SPDX-License-Identifier: MIT
#include "check/sysex_checksums.h"

#include "bytes/byte_io.h"
#include "check/sysex_makers.h"

namespace quorvel {
namespace {

constexpr std::uint8_t RolandId = 0x41;
constexpr std::uint8_t YamahaId = 0x43;

constexpr std::uint8_t RolandDataRequestCommand = 0x11;  // RQ1
constexpr std::uint8_t RolandDataSetCommand = 0x12;      // DT1
// Device IDs run 00-1F, 7F for all devices. The older Roland forms put an
// operation code (34 PGR, 35 APR, 37 IPR, 38 BLD ...) in this place and
// carry no checksum.
constexpr std::uint8_t RolandLastDeviceId = 0x1F;
constexpr std::uint8_t RolandBroadcastDeviceId = 0x7F;
// A model ID of more than one byte begins with 00 bytes (00 00 3B,
// 00 00 00 0E); four bytes is the longest in use.
constexpr int RolandLongestModelId = 4;

// F0 43 0n: n is the device number; 1n, 2n ... are other message kinds.
constexpr std::uint8_t YamahaSubStatusMask = 0xF0;
constexpr std::uint8_t YamahaBulkDumpSubStatus = 0x00;
constexpr std::uint8_t YamahaExtendedFormat = 0x7F;
constexpr std::uint8_t YamahaRefaceGroup = 0x1C;
constexpr std::int64_t YamahaAddressBytes = 3;

constexpr std::uint8_t SampleDumpDataPacket = 0x02;
constexpr std::int64_t SampleDumpPacketLength = 127;  // F0 7E cc 02 kk, 120 data bytes, ll, F7

// The message as F0 ... F7 whether or not the span began with the F0.
class Message {
public:
    explicit Message(std::span<const std::uint8_t> bytes)
        : bytes_(bytes), shift_(!bytes.empty() && bytes[0] == SysexStartByte ? 0 : 1) {}
    std::int64_t size() const { return std::ssize(bytes_) + shift_; }
    std::uint8_t operator[](std::int64_t i) const { return i < shift_ ? SysexStartByte : bytes_[i - shift_]; }
    // Offset in the span the caller passed.
    std::int64_t CallerOffset(std::int64_t i) const { return i - shift_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::int64_t shift_;
};

ChecksumResult NotCheckable(NotCheckableReason reason) {
    ChecksumResult r;
    r.reason = reason;
    return r;
}

ChecksumResult Mismatch(std::int64_t declared, std::int64_t actual) {
    ChecksumResult r = NotCheckable(NotCheckableReason::LengthMismatch);
    r.declaredCount = declared;
    r.actualCount = actual;
    return r;
}

// The checksum byte stands before the F7 and makes bytes [first, F7) sum
// to 0 modulo 128.
ChecksumResult SumToZero(const Message& m, ChecksumRule rule, std::int64_t first) {
    const std::int64_t at = m.size() - 2;
    unsigned sum = 0;
    for (std::int64_t i = first; i < at; ++i) sum += m[i];
    ChecksumResult r;
    r.rule = rule;
    r.reason = NotCheckableReason::None;
    r.expected = static_cast<std::uint8_t>((StatusBit - (sum & SevenBits)) & SevenBits);
    r.found = m[at];
    r.checksumOffset = m.CallerOffset(at);
    r.status = r.expected == r.found ? ChecksumStatus::Ok : ChecksumStatus::Bad;
    return r;
}

ChecksumResult CheckRoland(const Message& m) {
    if (m.size() < 4) return NotCheckable(NotCheckableReason::TooShort);
    const std::uint8_t device = m[2];
    if (device > RolandLastDeviceId && device != RolandBroadcastDeviceId)
        return NotCheckable(NotCheckableReason::NoRule);
    int zeros = 0;
    while (zeros < RolandLongestModelId && 3 + zeros < m.size() - 1 && m[3 + zeros] == 0) ++zeros;
    if (zeros == RolandLongestModelId) return NotCheckable(NotCheckableReason::RolandModelUnclear);
    const std::int64_t command = 3 + zeros + 1;
    if (command >= m.size() - 1) return NotCheckable(NotCheckableReason::TooShort);
    ChecksumRule rule;
    if (m[command] == RolandDataSetCommand) rule = ChecksumRule::RolandDataSet;
    else if (m[command] == RolandDataRequestCommand) rule = ChecksumRule::RolandDataRequest;
    else return NotCheckable(NotCheckableReason::NoRule);
    // At least one address byte, the checksum and the F7 after the command.
    if (m.size() < command + 4) return NotCheckable(NotCheckableReason::TooShort);
    return SumToZero(m, rule, command + 1);
}

ChecksumResult CheckYamaha(const Message& m) {
    if (m.size() < 4) return NotCheckable(NotCheckableReason::TooShort);
    if ((m[2] & YamahaSubStatusMask) != YamahaBulkDumpSubStatus) return NotCheckable(NotCheckableReason::NoRule);
    if (m[3] == YamahaExtendedFormat) {
        // F0 43 0n 7F 1C countHi countLo [model addr addr addr data...] sum F7:
        // the count and the sum both cover the bracketed bytes.
        if (m.size() < 5 || m[4] != YamahaRefaceGroup) return NotCheckable(NotCheckableReason::NoRule);
        constexpr std::int64_t dataStart = 7;
        if (m.size() < dataStart + 3) return NotCheckable(NotCheckableReason::TooShort);
        const std::int64_t count = (std::int64_t{m[5]} << 7) | m[6];
        const std::int64_t held = m.size() - dataStart - 2;
        if (count != held) return Mismatch(count, held);
        return SumToZero(m, ChecksumRule::YamahaRefaceDump, dataStart);
    }
    // F0 43 0n format countHi countLo data sum F7: the sum covers the data.
    // Where the count leaves room for exactly three more bytes, they are the
    // address of the XG-style form, and the sum covers count and address too.
    constexpr std::int64_t dataStart = 6;
    if (m.size() < dataStart + 3) return NotCheckable(NotCheckableReason::TooShort);
    const std::int64_t count = (std::int64_t{m[4]} << 7) | m[5];
    const std::int64_t held = m.size() - dataStart - 2;
    if (count == held) return SumToZero(m, ChecksumRule::YamahaBulkDump, dataStart);
    if (held > YamahaAddressBytes && count == held - YamahaAddressBytes)
        return SumToZero(m, ChecksumRule::YamahaAddressedDump, 4);
    return Mismatch(count, held);
}

ChecksumResult CheckUniversal(const Message& m) {
    if (m.size() < 4 || m[3] != SampleDumpDataPacket) return NotCheckable(NotCheckableReason::NoRule);
    if (m.size() != SampleDumpPacketLength) return Mismatch(SampleDumpPacketLength, m.size());
    // The sum is the exclusive or of every byte from 7E to the last data byte.
    const std::int64_t at = m.size() - 2;
    std::uint8_t x = 0;
    for (std::int64_t i = 1; i < at; ++i) x ^= m[i];
    ChecksumResult r;
    r.rule = ChecksumRule::SampleDumpPacket;
    r.reason = NotCheckableReason::None;
    r.expected = x & SevenBits;
    r.found = m[at];
    r.checksumOffset = m.CallerOffset(at);
    r.status = r.expected == r.found ? ChecksumStatus::Ok : ChecksumStatus::Bad;
    return r;
}

}  // namespace

ChecksumResult CheckChecksum(std::span<const std::uint8_t> bytes) {
    const Message m(bytes);
    if (m.size() < 2) return NotCheckable(NotCheckableReason::NoRule);
    const std::uint8_t maker = m[1];
    if (maker != RolandId && maker != YamahaId && maker != UniversalNonRealTimeId)
        return NotCheckable(NotCheckableReason::NoRule);
    if (m[m.size() - 1] != EndOfSysex) return NotCheckable(NotCheckableReason::NoEnd);
    for (std::int64_t i = 1; i + 1 < m.size(); ++i)
        if (m[i] >= StatusBit) return NotCheckable(NotCheckableReason::StatusByteInside);
    if (maker == RolandId) return CheckRoland(m);
    if (maker == YamahaId) return CheckYamaha(m);
    return CheckUniversal(m);
}

std::string_view ChecksumRuleName(ChecksumRule rule) {
    switch (rule) {
        case ChecksumRule::RolandDataSet: return "Roland DT1";
        case ChecksumRule::RolandDataRequest: return "Roland RQ1";
        case ChecksumRule::YamahaBulkDump: return "Yamaha bulk dump";
        case ChecksumRule::YamahaAddressedDump: return "Yamaha addressed bulk dump";
        case ChecksumRule::YamahaRefaceDump: return "Yamaha reface bulk dump";
        case ChecksumRule::SampleDumpPacket: return "sample dump data packet";
        case ChecksumRule::None: break;
    }
    return {};
}

std::string_view NotCheckableText(NotCheckableReason reason) {
    switch (reason) {
        case NotCheckableReason::NoRule: return "no checksum rule known for this message";
        case NotCheckableReason::NoEnd: return "no F7 at the end";
        case NotCheckableReason::StatusByteInside: return "a status byte inside the message";
        case NotCheckableReason::TooShort: return "too short for its form";
        case NotCheckableReason::RolandModelUnclear: return "the Roland model ID cannot be told apart";
        case NotCheckableReason::LengthMismatch: return "the length does not match the byte count of its form";
        case NotCheckableReason::None: break;
    }
    return {};
}

}  // namespace quorvel
