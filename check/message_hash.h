// SPDX-License-Identifier: MIT
#pragma once
// The same patch sent to another device, or on another channel, differs only
// in the bytes that address the device and in the checksum that covers them.
// The normalised hash leaves exactly those out, where the maker's format puts
// them, so that such copies hash alike and nothing else is taken as equal.

#include <cstdint>
#include <span>

namespace quorvel {

// Which bytes of a message the normalised hash sets aside.
struct NormalisedForm {
    std::int64_t addressAt = -1;      // the device ID or channel byte; -1: none
    std::uint8_t addressKept = 0x00;  // the bits of that byte that still count
    std::int64_t checksumAt = -1;     // -1: none
};

// message: one sysex message from its F0. Roland DT1: the device byte and
// the checksum; Yamaha bulk dumps: the channel nibble of byte 2 and the
// checksum; universal messages: the device ID (byte 2), and the checksum of a
// sample dump packet; any other message counts whole.
NormalisedForm NormalisedFormOf(std::span<const std::uint8_t> message);

// A 64-bit hash of the message's bytes with its NormalisedForm set aside;
// the length counts.
std::uint64_t NormalisedMessageHash(std::span<const std::uint8_t> message);

}  // namespace quorvel
