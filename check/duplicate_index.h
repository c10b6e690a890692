// SPDX-License-Identifier: MIT
#pragma once
// The duplicates across a library: files holding the same dump, and single
// messages found in more than one file, each compared by its normalised hash
// (check/message_hash.h). Adding and grouping take time in proportion to the
// bytes and messages; only hashes and places are kept, never the bytes.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvel {

struct MessagePlace {
    std::size_t file = 0;      // index in DuplicateIndex::Files()
    std::int64_t index = 0;    // the message's number in its file, from 1
    std::int64_t offset = 0;   // of its F0 in the file's sysex bytes
};

// Files whose messages are the same, one for one, in the same order.
struct SameDump {
    std::vector<std::size_t> files;
    std::int64_t messages = 0;
    std::int64_t bytes = 0;
};

// One message in more than one file, where those files are not already one
// SameDump group.
struct SameMessage {
    std::string maker;  // as the check names it
    std::int64_t bytes = 0;
    std::vector<MessagePlace> places;  // the first place in each file
};

class DuplicateIndex {
public:
    // Adds a file by the name to show: bytes are its sysex messages, each
    // from an F0 to its F7 (or to the next F0 or the end); bytes outside
    // them do not count. A file without a message is counted but never
    // grouped.
    void AddDump(const std::string& name, std::span<const std::uint8_t> bytes);

    const std::vector<std::string>& Files() const { return files_; }
    std::int64_t MessageCount() const { return messageCount_; }

    // In the order of their first file and place.
    std::vector<SameDump> SameDumps() const;
    std::vector<SameMessage> SameMessages() const;

private:
    struct Group {
        std::string maker;
        std::int64_t bytes = 0;
        std::vector<MessagePlace> places;
    };
    struct DumpKey {
        std::uint64_t hash = 0;
        std::int64_t messages = 0;
        std::int64_t bytes = 0;
    };

    std::vector<std::string> files_;
    std::vector<DumpKey> dumps_;  // one per file
    std::int64_t messageCount_ = 0;
    std::vector<Group> groups_;
    std::unordered_map<std::uint64_t, std::size_t> groupOfHash_;
};

}  // namespace quorvel
