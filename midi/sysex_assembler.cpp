// SPDX-License-Identifier: MIT
#include "midi/sysex_assembler.h"

namespace quorvel::midi {

std::size_t SysexAssembler::Add(const std::uint8_t* bytes, std::size_t count) {
    if (count == 0) return 0;
    // A part that starts with another status byte is another message; it
    // ends an open sysex message as its first byte would on a cable.
    const std::uint8_t first = bytes[0];
    const bool goesOn = open_ && (first < StatusBit || first == EndOfSysex);
    if (first != SysexStartByte && !goesOn) {
        if (first < FirstRealTimeByte && first >= StatusBit && open_) Finish();
        return 0;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) kept += AddByte(bytes[i]) ? 1 : 0;
    return kept;
}

bool SysexAssembler::AddByte(std::uint8_t b) {
    if (b == SysexStartByte) {
        Finish();
        messages_.push_back({{b}, false});
        open_ = true;
        return true;
    }
    if (!open_ || b >= FirstRealTimeByte) return false;
    if (b >= StatusBit && b != EndOfSysex) {
        Finish();
        return false;
    }
    messages_.back().bytes.push_back(b);
    if (b == EndOfSysex) {
        messages_.back().complete = true;
        open_ = false;
    }
    return true;
}

void SysexAssembler::Finish() { open_ = false; }

Bytes SysexAssembler::Dump() const {
    Bytes dump;
    for (const ReceivedMessage& m : messages_) dump.insert(dump.end(), m.bytes.begin(), m.bytes.end());
    return dump;
}

}  // namespace quorvel::midi
