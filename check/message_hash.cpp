// SPDX-License-Identifier: MIT
#include "check/message_hash.h"

#include "bytes/byte_io.h"
#include "check/sysex_checksums.h"
#include "check/sysex_makers.h"

namespace quorvel {
namespace {

constexpr std::int64_t AddressOffset = 2;  // F0, the maker's ID, then the device or channel
constexpr std::uint8_t YamahaChannelKept = 0xF0;

// FNV-1a, 64 bits, with a final mix so that close messages spread apart.
constexpr std::uint64_t FnvOffset = 0xCBF29CE484222325ULL;
constexpr std::uint64_t FnvPrime = 0x100000001B3ULL;

std::uint64_t Mixed(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    return h ^ (h >> 33);
}

}  // namespace

NormalisedForm NormalisedFormOf(std::span<const std::uint8_t> message) {
    NormalisedForm form;
    if (std::ssize(message) <= AddressOffset) return form;
    const std::uint8_t maker = message[1];
    if (maker == UniversalNonRealTimeId || maker == UniversalRealTimeId) form.addressAt = AddressOffset;
    const ChecksumResult sum = CheckChecksum(message);
    switch (sum.rule) {
        case ChecksumRule::RolandDataSet:
            form.addressAt = AddressOffset;
            form.checksumAt = sum.checksumOffset;
            break;
        case ChecksumRule::YamahaBulkDump:
        case ChecksumRule::YamahaAddressedDump:
        case ChecksumRule::YamahaRefaceDump:
            form.addressAt = AddressOffset;
            form.addressKept = YamahaChannelKept;
            form.checksumAt = sum.checksumOffset;
            break;
        case ChecksumRule::SampleDumpPacket:
            form.checksumAt = sum.checksumOffset;
            break;
        case ChecksumRule::RolandDataRequest:
        case ChecksumRule::None:
            break;
    }
    return form;
}

std::uint64_t NormalisedMessageHash(std::span<const std::uint8_t> message) {
    const NormalisedForm form = NormalisedFormOf(message);
    std::uint64_t h = FnvOffset;
    const std::int64_t n = std::ssize(message);
    for (std::int64_t i = 0; i < n; ++i) {
        std::uint8_t b = message[static_cast<std::size_t>(i)];
        if (i == form.addressAt) b &= form.addressKept;
        if (i == form.checksumAt) b = 0;
        h = (h ^ b) * FnvPrime;
    }
    return Mixed(h ^ static_cast<std::uint64_t>(n));
}

}  // namespace quorvel
