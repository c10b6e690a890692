// SPDX-License-Identifier: MIT
#pragma once
// Sysex messages put together from the bytes an input hands over: a system
// may hand a long message over in parts, and other messages in between are
// not sysex.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bytes/byte_io.h"
#include "midi/port_system.h"

namespace quorvel::midi {

// Clock, start, stop, active sensing and the like (FirstRealTimeByte on):
// they may come between the bytes of a sysex message without ending it.
using quorvel::EndOfSysex;
using quorvel::FirstRealTimeByte;
using quorvel::StatusBit;
using quorvel::SysexStartByte;

struct ReceivedMessage {
    Bytes bytes;    // from its F0 to its F7, or as far as it came
    bool complete;  // false: it ended without its F7
};

class SysexAssembler {
public:
    // Takes a part as a system hands it over. A part that begins with F0
    // starts a message; one that begins with a data byte or F7 goes on with
    // the message begun, if any. Real-time bytes inside a message are left
    // out; any other status byte ends it, without its F7. Everything else
    // (a channel message, a part with no message begun) is dropped. Returns
    // how many of the bytes were kept.
    std::size_t Add(const std::uint8_t* bytes, std::size_t count);
    // Ends a message still open, as it came.
    void Finish();

    // True once an F0 has come.
    bool Started() const { return !messages_.empty(); }
    // True while the last message still takes bytes: it has had no F7 yet.
    bool Open() const { return open_; }
    const std::vector<ReceivedMessage>& Messages() const { return messages_; }
    // Every message's bytes in order, as a .syx file holds them.
    Bytes Dump() const;

private:
    bool AddByte(std::uint8_t b);

    std::vector<ReceivedMessage> messages_;
    bool open_ = false;  // the last message still takes bytes
};

}  // namespace quorvel::midi
