// SPDX-License-Identifier: MIT
#pragma once
// A dump cut into single messages or patches, and single messages joined
// into one dump: what --split and --join write, without the writing.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/message_inventory.h"

namespace quorvel {

struct SplitPiece {
    std::string name;  // the patch's name, empty when the message holds none or several
    std::vector<std::uint8_t> bytes;
};

// One piece per message; a DX7 32-voice bank gives its 32 voices as single
// voice dumps, on the bank's channel.
std::vector<SplitPiece> SplitMessages(std::span<const PlacedMessage> messages);

// A name made safe as part of a file name on every common file system:
// / \ : * ? " < > | and control characters become '_', blanks and dots at
// the end go, and a name that Windows reserves for a device (CON, NUL,
// COM1 ...) gets a '_' after it.
std::string SafeFileNamePart(std::string_view name);

// "BASE-007-Name.syx", or "BASE-007.syx" without a name; number counts from 1.
std::string SplitFileName(std::string_view base, std::int64_t number, std::string_view name);

struct JoinedDump {
    std::vector<std::uint8_t> bytes;
    bool dx7Bank = false;   // the messages were DX7 single voices, joined into banks
    std::int64_t banks = 0;
    std::int64_t initVoices = 0;  // places of the last bank filled with the init voice
};

// The messages one after the other; when every one is a DX7 single voice,
// 32-voice banks of them instead, the last one filled up with the init voice.
JoinedDump JoinMessages(std::span<const std::span<const std::uint8_t>> messages);

}  // namespace quorvel
