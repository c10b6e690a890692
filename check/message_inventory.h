// SPDX-License-Identifier: MIT
#pragma once
// The inventory of a file: a line for each sysex message, with its place,
// length, maker, model, kind, channel or device ID, the patch names it
// holds and its checksum. Built once, then given as text lines or as JSON.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "check/sysex_checksums.h"
#include "check/sysex_makers.h"
#include "check/sysex_models.h"

namespace quorvel {

struct InventoryEntry {
    std::int64_t offset = 0;  // where the F0 stands (see FileInventory::offsetsInFile)
    std::int64_t length = 0;  // F0 to F7, or to the next F0 or the end when no F7 comes first
    SysexMaker maker;
    MessageDescription description;
    std::vector<std::string> names;
    ChecksumResult checksum;
};

struct FileInventory {
    std::string name;
    std::string form;  // "sysex dump", "MIDI file", "hex text"
    // True when the offsets are the file's own; a MIDI file's and a text's
    // are those of the dump they convert to.
    bool offsetsInFile = true;
    std::vector<InventoryEntry> entries;
    std::string error;  // the file could not be read; no entries then
};

// A message of a file and where it starts.
struct PlacedMessage {
    std::int64_t offset = 0;
    std::span<const std::uint8_t> bytes;
};

// The bytes of a dump cut as Sysex to Midi cuts them, each F0 up to the
// next F0, and the message proper ending at its first F7.
std::vector<PlacedMessage> CutDump(std::span<const std::uint8_t> dump);

std::vector<InventoryEntry> InventoryOf(std::span<const PlacedMessage> messages);

// One line for the file, then one for each message.
std::vector<std::string> InventoryLines(const FileInventory& file);
// Every file as one JSON document (an array with an object a file).
std::string InventoryJson(std::span<const FileInventory> files);

}  // namespace quorvel
