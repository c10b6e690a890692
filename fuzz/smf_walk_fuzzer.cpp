// SPDX-License-Identifier: MIT
// The SMF reader on any bytes: no byte past the end is read (the sanitizer
// watches), the spans cover the file in order without gap or overlap, every
// packet and escape lies inside the file, a message's length is its F0 and
// its packets' data, and the one-walk lookup agrees with the kept spans.

#include <cstdint>
#include <span>
#include <vector>

#include "check/smf_walk_record.h"
#include "fuzz/fuzz_job.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvel;
    using fuzz::Require;

    // A copy of exactly the input's size, so that a read past it is seen.
    const std::vector<std::uint8_t> file(data, data + size);
    const std::int64_t fileSize = std::ssize(file);
    const SmfReading r = ReadSmf(file);

    std::int64_t at = 0;
    for (const SmfSpan& s : r.spans) {
        Require(s.begin == at && s.end > s.begin, "the spans follow each other without gap");
        at = s.end;
    }
    Require(at == fileSize, "the spans end at the end of the file");

    for (const SmfPacket& p : r.packets)
        Require(p.dataOffset <= fileSize && p.dataLength <= fileSize - p.dataOffset, "packets lie inside");
    for (const SmfEscape& e : r.escapes)
        Require(e.dataOffset <= fileSize && e.dataLength <= fileSize - e.dataOffset, "escapes lie inside");
    for (std::int64_t i = 0; i < std::ssize(r.messages); ++i) {
        std::int64_t length = 1;
        for (const SmfPacket& p : r.PacketsOf(i)) length += p.dataLength;
        Require(length == r.messages[i].length, "a message is its F0 and its packets' data");
        Require(file[r.messages[i].eventOffset] == 0xF0, "a message starts at an F0 event");
        Require(!r.messages[i].complete || file[r.FileOffset(i, length - 1)] == 0xF7, "a complete message ends in F7");
    }

    std::vector<std::int64_t> offsets;
    for (std::int64_t o = 0; o < fileSize + 2; o += 1 + fileSize / 64) offsets.push_back(o);
    const std::vector<SmfSpan> found = WhatStandsAt(file, offsets);
    Require(found.size() == offsets.size(), "one answer per offset");
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const SmfSpan kept = r.At(offsets[i]);
        Require(found[i].begin == kept.begin && found[i].kind == kept.kind, "the one-walk lookup agrees");
    }
    return 0;
}
