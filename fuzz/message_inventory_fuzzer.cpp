// SPDX-License-Identifier: MIT
// The inventory, split and join on any bytes as a dump: every message gets
// one line of text without a raw control character and one JSON object,
// the pieces of a split hold every message (a DX7 bank as its 32 voices,
// each with a right checksum), and the voices joined give a bank with a
// right checksum.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "check/dx7_voices.h"
#include "check/message_inventory.h"
#include "check/split_join.h"
#include "check/sysex_checksums.h"
#include "fuzz/fuzz_job.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvel;
    using fuzz::Require;
    const std::span<const std::uint8_t> dump(data, size);
    const std::vector<PlacedMessage> messages = CutDump(dump);
    const FileInventory file{"x.syx", "sysex dump", true, InventoryOf(messages), {}};
    Require(file.entries.size() == messages.size(), "an entry for each message");

    const std::vector<std::string> lines = InventoryLines(file);
    Require(lines.size() == messages.size() + 1, "a line for each message");
    for (const std::string& line : lines)
        for (const char c : line) Require(static_cast<unsigned char>(c) >= 0x20, "no control character in a line");

    const std::vector<FileInventory> files{file};
    const auto document = nlohmann::json::parse(InventoryJson(files));
    Require(document[0]["messages"].size() == messages.size(), "a JSON object for each message");

    const std::vector<SplitPiece> pieces = SplitMessages(messages);
    std::size_t expected = 0;
    for (const PlacedMessage& m : messages) expected += IsDx7BankDump(m.bytes) ? Dx7BankVoices : 1;
    Require(pieces.size() == expected, "a piece for each message, 32 for a bank");
    std::vector<std::span<const std::uint8_t>> voices;
    for (const SplitPiece& p : pieces) {
        if (!IsDx7VoiceDump(p.bytes)) continue;
        voices.push_back(p.bytes);
        Require(!SafeFileNamePart(p.name).ends_with('.'), "a safe name ends in no dot");
    }
    for (const PlacedMessage& m : messages) {
        if (!IsDx7BankDump(m.bytes)) continue;
        for (const SplitPiece& p : SplitMessages(std::span(&m, 1)))
            Require(CheckChecksum(p.bytes).status == ChecksumStatus::Ok, "a split voice has a right checksum");
    }
    if (!voices.empty()) {
        const JoinedDump joined = JoinMessages(voices);
        Require(joined.dx7Bank, "voices join into banks");
        for (std::int64_t b = 0; b < joined.banks; ++b) {
            const std::span<const std::uint8_t> bank(joined.bytes.data() + b * Dx7BankMessageSize,
                                                     Dx7BankMessageSize);
            Require(CheckChecksum(bank).status == ChecksumStatus::Ok, "a joined bank has a right checksum");
        }
    }
    return 0;
}
