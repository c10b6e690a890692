// SPDX-License-Identifier: MIT
#pragma once
// What a sysex message says of itself beyond its maker: the model it is
// for, the kind of message and the channel or device ID, read only where
// the maker's published format puts them. A message in a form not listed
// here gets what its maker and universal sub-IDs tell, and nothing more.

#include <cstdint>
#include <span>
#include <string>

namespace quorvel {

enum class AddressKind { None, Channel, DeviceId };

struct MessageDescription {
    std::string model;  // "DX7/TX7", "D-50"; empty when the message does not say
    std::string kind;   // "32-voice bulk dump (VMEM)", "data set (DT1)", "identity reply"; empty when unknown
    AddressKind addressKind = AddressKind::None;
    int address = -1;   // the channel 1-16, or the device ID byte as sent
};

// message: one sysex message, F0 ... F7 (or without its F7).
MessageDescription DescribeMessage(std::span<const std::uint8_t> message);

}  // namespace quorvel
