// SPDX-License-Identifier: MIT
#include "check/duplicate_index.h"

#include "check/message_hash.h"
#include "check/message_inventory.h"
#include "check/sysex_makers.h"

namespace quorvel {
namespace {

// The order of a dump's messages counts: each message's hash is folded in
// after the ones before it.
std::uint64_t Folded(std::uint64_t sequence, std::uint64_t message) {
    return (sequence ^ message) * 0x9E3779B97F4A7C15ULL + (sequence << 6) + (sequence >> 2);
}

}  // namespace

void DuplicateIndex::AddDump(const std::string& name, std::span<const std::uint8_t> bytes) {
    const std::size_t file = files_.size();
    files_.push_back(name);
    DumpKey dump;
    for (const PlacedMessage& placed : CutDump(bytes)) {
        const std::span<const std::uint8_t> message = placed.bytes;
        const std::int64_t length = std::ssize(message);
        const std::uint64_t hash = NormalisedMessageHash(message);
        ++dump.messages;
        dump.bytes += length;
        dump.hash = Folded(dump.hash, hash);
        auto [at, added] = groupOfHash_.try_emplace(hash, groups_.size());
        if (added) groups_.push_back({IdentifyMaker(message).Text(), length, {}});
        std::vector<MessagePlace>& places = groups_[at->second].places;
        if (places.empty() || places.back().file != file) places.push_back({file, dump.messages, placed.offset});
    }
    messageCount_ += dump.messages;
    dumps_.push_back(dump);
}

std::vector<SameDump> DuplicateIndex::SameDumps() const {
    std::vector<SameDump> same;
    std::unordered_map<std::uint64_t, std::size_t> groupOf;
    for (std::size_t file = 0; file < dumps_.size(); ++file) {
        const DumpKey& dump = dumps_[file];
        if (dump.messages == 0) continue;
        // The count and length are part of the key, so that a hash alone
        // never joins dumps of different shapes.
        const std::uint64_t key = Folded(Folded(dump.hash, static_cast<std::uint64_t>(dump.messages)),
                                         static_cast<std::uint64_t>(dump.bytes));
        auto [at, added] = groupOf.try_emplace(key, same.size());
        if (added) same.push_back({{}, dump.messages, dump.bytes});
        same[at->second].files.push_back(file);
    }
    std::erase_if(same, [](const SameDump& group) { return group.files.size() < 2; });
    return same;
}

std::vector<SameMessage> DuplicateIndex::SameMessages() const {
    // A message shared only by copies of one dump is said by that dump's group.
    std::vector<std::size_t> dumpGroup(files_.size());
    for (std::size_t file = 0; file < files_.size(); ++file) dumpGroup[file] = file;
    for (const SameDump& group : SameDumps()) {
        for (const std::size_t file : group.files) dumpGroup[file] = group.files.front();
    }
    std::vector<SameMessage> same;
    for (const Group& group : groups_) {
        if (group.places.size() < 2) continue;
        bool oneDump = true;
        for (const MessagePlace& place : group.places)
            oneDump = oneDump && dumpGroup[place.file] == dumpGroup[group.places.front().file];
        if (!oneDump) same.push_back({group.maker, group.bytes, group.places});
    }
    return same;
}

}  // namespace quorvel
