// SPDX-License-Identifier: MIT
#include "check/message_inventory.h"

#include <nlohmann/json.hpp>

#include "bytes/byte_io.h"
#include "check/patch_names.h"
#include "platform/text_functions.h"

namespace quorvel {
namespace {

std::string ChecksumText(const ChecksumResult& sum) {
    switch (sum.status) {
        case ChecksumStatus::Ok: return "checksum ok";
        case ChecksumStatus::Bad:
            return "checksum BAD: " + IntToHex(sum.found, 2) + ", expected " + IntToHex(sum.expected, 2);
        case ChecksumStatus::NotCheckable: break;
    }
    return "checksum not checked";
}

std::string_view ChecksumWord(ChecksumStatus status) {
    switch (status) {
        case ChecksumStatus::Ok: return "ok";
        case ChecksumStatus::Bad: return "bad";
        case ChecksumStatus::NotCheckable: break;
    }
    return "not-checked";
}

std::string AddressText(const MessageDescription& d) {
    switch (d.addressKind) {
        case AddressKind::Channel: return "channel " + std::to_string(d.address);
        case AddressKind::DeviceId:
            return "device ID " + IntToHex(d.address, 2) + (d.address == 0x7F ? " (all)" : "");
        case AddressKind::None: break;
    }
    return {};
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

std::string EntryLine(const InventoryEntry& e) {
    std::string line = "  offset " + std::to_string(e.offset) + ", " + std::to_string(e.length) + " bytes: " +
                       e.maker.SummaryKey();
    if (!e.description.model.empty()) line += " " + e.description.model;
    if (!e.description.kind.empty()) line += ", " + e.description.kind;
    if (const std::string address = AddressText(e.description); !address.empty()) line += ", " + address;
    line += ", " + ChecksumText(e.checksum);
    if (!e.names.empty()) {
        line += e.names.size() == 1 ? "; name " : "; names ";
        for (std::size_t i = 0; i < e.names.size(); ++i) line += (i ? ", " : "") + Quoted(e.names[i]);
    }
    return line;
}

}  // namespace

std::vector<PlacedMessage> CutDump(std::span<const std::uint8_t> dump) {
    std::vector<PlacedMessage> messages;
    const std::int64_t length = std::ssize(dump);
    std::int64_t start = NextSysexStart(dump.data(), 0, length);
    while (start < length) {
        const std::int64_t next = NextSysexStart(dump.data(), start + 1, length);
        const std::int64_t f7 = FindByte(dump.data(), start + 1, next, EndOfSysex);
        const std::int64_t end = f7 < next ? f7 + 1 : next;
        messages.push_back({start, dump.subspan(ByteCount(start), ByteCount(end - start))});
        start = next;
    }
    return messages;
}

std::vector<InventoryEntry> InventoryOf(std::span<const PlacedMessage> messages) {
    std::vector<std::span<const std::uint8_t>> bytes;
    bytes.reserve(messages.size());
    for (const PlacedMessage& m : messages) bytes.push_back(m.bytes);
    std::vector<std::vector<std::string>> names = PatchNamesOf(bytes);
    std::vector<InventoryEntry> entries;
    entries.reserve(messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const auto m = messages[i].bytes;
        entries.push_back({messages[i].offset, std::ssize(m), IdentifyMaker(m), DescribeMessage(m),
                           std::move(names[i]), CheckChecksum(m)});
    }
    return entries;
}

std::vector<std::string> InventoryLines(const FileInventory& file) {
    if (!file.error.empty()) return {file.name + ": not read", "  " + file.error};
    std::string head = file.name + ": " + file.form + ", " + std::to_string(file.entries.size()) +
                       (file.entries.size() == 1 ? " message" : " messages");
    if (!file.offsetsInFile) head += " (offsets in the sysex bytes it converts to)";
    std::vector<std::string> lines{head};
    for (const InventoryEntry& e : file.entries) lines.push_back(EntryLine(e));
    return lines;
}

std::string InventoryJson(std::span<const FileInventory> files) {
    nlohmann::ordered_json document = nlohmann::ordered_json::array();
    for (const FileInventory& file : files) {
        if (!file.error.empty()) {
            document.push_back({{"file", file.name}, {"error", file.error}});
            continue;
        }
        nlohmann::ordered_json messages = nlohmann::ordered_json::array();
        for (const InventoryEntry& e : file.entries) {
            nlohmann::ordered_json m{{"offset", e.offset}, {"length", e.length}, {"maker", e.maker.SummaryKey()}};
            m["model"] = e.description.model.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(e.description.model);
            m["kind"] = e.description.kind.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(e.description.kind);
            if (e.description.addressKind == AddressKind::Channel) m["channel"] = e.description.address;
            if (e.description.addressKind == AddressKind::DeviceId) m["device_id"] = e.description.address;
            m["names"] = e.names;
            m["checksum"] = std::string(ChecksumWord(e.checksum.status));
            if (e.checksum.status == ChecksumStatus::Bad) {
                m["checksum_found"] = e.checksum.found;
                m["checksum_expected"] = e.checksum.expected;
            }
            messages.push_back(std::move(m));
        }
        document.push_back({{"file", file.name},
                            {"form", file.form},
                            {"offsets_in_file", file.offsetsInFile},
                            {"messages", std::move(messages)}});
    }
    // Names are bytes; what is no UTF-8 becomes U+FFFD, as JSON readers need.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace quorvel
