// SPDX-License-Identifier: MIT
#include "check/patch_names.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "bytes/byte_io.h"
#include "check/dx7_voices.h"

namespace quorvel {
namespace {

using Message = std::span<const std::uint8_t>;
using Names = std::vector<std::string>;

std::string Trimmed(std::string name) {
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

std::string Ascii(const std::uint8_t* bytes, std::int64_t length) {
    std::string name;
    for (std::int64_t i = 0; i < length; ++i) {
        // Several instruments pad a name with 00 bytes.
        const std::uint8_t b = bytes[i];
        name += b == 0 ? ' ' : b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '?';
    }
    return Trimmed(std::move(name));
}

// Names of fixed length at a fixed stride in data.
Names Every(std::span<const std::uint8_t> data, std::int64_t count, std::int64_t stride, std::int64_t at,
            std::int64_t length) {
    Names names;
    for (std::int64_t i = 0; i < count && (i * stride + at + length) <= std::ssize(data); ++i)
        names.push_back(Ascii(data.data() + i * stride + at, length));
    return names;
}

bool Ends(Message m) { return m.size() >= 3 && m.back() == EndOfSysex; }

// Eight bytes carry seven: the first holds the top bits of the seven that
// follow, the first one's in its lowest bit (Korg, Sequential).
std::vector<std::uint8_t> UnpackHighBitsFirst(std::span<const std::uint8_t> packed) {
    std::vector<std::uint8_t> out;
    out.reserve(packed.size() * 7 / 8 + 7);
    for (std::size_t group = 0; group < packed.size(); group += 8) {
        const std::uint8_t high = packed[group];
        for (std::size_t i = 1; i < 8 && group + i < packed.size(); ++i)
            out.push_back(static_cast<std::uint8_t>(packed[group + i] | ((high >> (i - 1)) & 1) << 7));
    }
    return out;
}

// Yamaha DX7/TX7: 32 packed voices, the name at byte 118 of each; a single
// voice, at 145 (DX7 owner's manual, MIDI data format).
// DX7II: the packed 32 performances ("LM  8973PM"), 51 bytes each, the
// performance name in its last 20 (DX7II/DX7s owner's manual).
// reface DX: the voice common block (address 30 00 00), the name in its
// first 10 bytes (reface DX data list).
Names Yamaha(Message m) {
    if (IsDx7BankDump(m)) return Every(m.subspan(Dx7DumpHeader, 4096), 32, Dx7PackedVoiceSize, Dx7PackedNameAt, 10);
    if (IsDx7VoiceDump(m)) return Every(m.subspan(Dx7DumpHeader, Dx7VoiceSize), 1, 0, Dx7NameAt, 10);
    constexpr std::string_view Performances = "LM  8973PM";
    if (m.size() == 6 + 1642 + 2 && m[3] == 0x7E && m[4] == (1642 >> 7) && m[5] == (1642 & 0x7F) &&
        std::string_view(reinterpret_cast<const char*>(m.data() + 6), 10) == Performances)
        return Every(m.subspan(16, 32 * 51), 32, 51, 31, 20);
    // F0 43 0n 7F 1C countHi countLo 05 30 00 00 data sum F7
    if (m.size() >= 11 + 10 + 2 && m[3] == 0x7F && m[4] == 0x1C && m[7] == 0x05 && m[8] == 0x30 && m[9] == 0 &&
        m[10] == 0)
        return {Ascii(m.data() + 11, 10)};
    return {};
}

// Korg M1 (M1 MIDI implementation): the all-program dump
// F0 42 3n 19 4C 00 data F7 packs 100 programs of 143 bytes, the
// all-combination dump (4D) 100 combinations of 124; both begin with a
// name of 10 characters.
Names Korg(Message m) {
    if (m.size() < 8 || (m[2] & 0xF0) != 0x30 || m[3] != 0x19) return {};
    std::int64_t size = 0;
    if (m[4] == 0x4C) size = 143;
    else if (m[4] == 0x4D) size = 124;
    else return {};
    const std::vector<std::uint8_t> data = UnpackHighBitsFirst(m.subspan(6, m.size() - 7));
    if (std::ssize(data) < 100 * size) return {};
    return Every(data, 100, size, 0, 10);
}

// Sequential OB-6 (OB-6 operation manual, program data): a program dump
// F0 01 2E 02 bank program data F7, or the edit buffer F0 01 2E 03 data F7,
// packs 1024 bytes; the name is bytes 107 to 126.
Names Sequential(Message m) {
    if (m.size() < 5 || m[2] != 0x2E) return {};
    std::size_t at = 0;
    if (m[3] == 0x02) at = 6;
    else if (m[3] == 0x03) at = 4;
    else return {};
    if (m.size() != at + 1171 + 1) return {};
    const std::vector<std::uint8_t> data = UnpackHighBitsFirst(m.subspan(at, 1171));
    return {Ascii(data.data() + 107, 20)};
}

// Waldorf Blofeld (Blofeld sysex specification 1.04): a sound dump
// F0 3E 13 dev 10 bank program data(383) sum F7, the name at 363 to 378.
Names Waldorf(Message m) {
    if (m.size() != 7 + 383 + 2 || m[2] != 0x13 || m[4] != 0x10) return {};
    return {Ascii(m.data() + 7 + 363, 16)};
}

// Roland JV-1080 and the XP series (model 6A; JV-1080 MIDI implementation):
// the common part of a patch (temporary 03 00 00 00, user 11 pp 00 00) or
// of a performance (temporary 01 00 00 00, user 10 pp 00 00) begins with
// its name of 12 characters.
Names RolandJv(Message m) {
    // F0 41 dev 6A 12 a1 a2 a3 a4 data sum F7
    if (m.size() < 9 + 12 + 2 || m[3] != 0x6A || m[4] != 0x12 || m[7] != 0 || m[8] != 0) return {};
    const bool temporary = (m[5] == 0x03 || m[5] == 0x01) && m[6] == 0;
    const bool user = m[5] == 0x11 || m[5] == 0x10;
    if (!temporary && !user) return {};
    return {Ascii(m.data() + 9, 12)};
}

// Roland JD-Xi (model 00 00 00 0E; JD-Xi MIDI implementation): the
// SuperNATURAL synth tone of digital part 1 or 2 (temporary tone 19 00 00 00
// or 19 20 00 00, its common block at 01 00 00 after that) begins with its
// name of 12 characters.
Names RolandJdXi(Message m) {
    // F0 41 dev 00 00 00 0E 12 a1 a2 a3 a4 data sum F7
    if (m.size() < 12 + 12 + 2 || m[3] != 0 || m[4] != 0 || m[5] != 0 || m[6] != 0x0E || m[7] != 0x12) return {};
    if (m[8] != 0x19 || (m[9] != 0x01 && m[9] != 0x21) || m[10] != 0 || m[11] != 0) return {};
    return {Ascii(m.data() + 12, 12)};
}

// E-mu Morpheus (Morpheus operation manual, MIDI specification): preset
// data F0 18 0C dev 01 version presetLo presetHi, then every parameter as
// two bytes, low seven bits first; the first 12 are the preset's name.
Names Emu(Message m) {
    if (m.size() < 8 + 24 + 2 || m[2] != 0x0C || m[4] != 0x01 || m[5] != 0x01) return {};
    std::uint8_t name[12];
    for (std::size_t i = 0; i < 12; ++i)
        name[i] = static_cast<std::uint8_t>(m[8 + 2 * i] | (m[9 + 2 * i] & 1) << 7);
    return {Ascii(name, 12)};
}

// Roland JX-8P (format type 21) and JX-10/MKS-70 (24), JX-10 MIDI
// implementation: all parameters (APR) F0 41 35 ch format level group data
// F7; a tone's (level 20) begin with its name of 10 characters, a JX-10
// patch's (level 30) with its name of 18.
Names RolandApr(Message m) {
    if (m.size() < 7 + 18 + 1 || m[2] != 0x35 || (m[4] != 0x21 && m[4] != 0x24)) return {};
    if (m[5] == 0x20) return {Ascii(m.data() + 7, 10)};
    if (m[5] == 0x30 && m[4] == 0x24) return {Ascii(m.data() + 7, 18)};
    return {};
}

// Roland D-50 (D-50 owner's manual, MIDI implementation): the 64 patches
// lie from address 02 00 00 on, 448 bytes each (upper partials and common,
// lower partials and common, then the patch block), sent in data sets of
// at most 256 bytes. The patch name is the patch block's first 18 bytes,
// in the D-50's own characters.
constexpr std::int64_t D50PatchSize = 448;
constexpr std::int64_t D50PatchBlockAt = 384;
constexpr std::int64_t D50NameLength = 18;
constexpr std::int64_t D50MemoryStart = 2 << 14;
constexpr std::int64_t D50Patches = 64;

char D50Character(std::uint8_t code) {
    constexpr std::string_view table = " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890-";
    return code < table.size() ? table[code] : '?';
}

bool IsD50DataSet(Message m) { return m.size() >= 11 && m[1] == 0x41 && m[3] == 0x14 && m[4] == 0x12 && Ends(m); }

void D50Names(std::span<const Message> messages, std::vector<Names>& names) {
    // Where each data byte of the patch memory came from.
    std::map<std::int64_t, std::pair<std::size_t, std::uint8_t>> memory;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const Message m = messages[i];
        if (!IsD50DataSet(m)) continue;
        const std::int64_t address = std::int64_t{m[5]} << 14 | std::int64_t{m[6]} << 7 | m[7];
        for (std::size_t k = 8; k + 2 < m.size(); ++k) memory[address + static_cast<std::int64_t>(k - 8)] = {i, m[k]};
    }
    for (std::int64_t p = 0; p < D50Patches; ++p) {
        const std::int64_t at = D50MemoryStart + p * D50PatchSize + D50PatchBlockAt;
        std::string name;
        std::size_t owner = 0;
        for (std::int64_t k = 0; k < D50NameLength; ++k) {
            const auto byte = memory.find(at + k);
            if (byte == memory.end()) break;
            if (k == 0) owner = byte->second.first;
            name += D50Character(byte->second.second);
        }
        if (std::ssize(name) == D50NameLength) names[owner].push_back(Trimmed(name));
    }
}

Names One(Message m) {
    if (!Ends(m) || m[0] != SysexStartByte) return {};
    for (std::size_t i = 1; i + 1 < m.size(); ++i)
        if (m[i] >= StatusBit) return {};
    switch (m[1]) {
        case 0x43: return Yamaha(m);
        case 0x42: return Korg(m);
        case 0x01: return Sequential(m);
        case 0x3E: return Waldorf(m);
        case 0x41: return m[2] == 0x35 ? RolandApr(m) : m[3] == 0 ? RolandJdXi(m) : RolandJv(m);
        case 0x18: return Emu(m);
        default: return {};
    }
}

}  // namespace

std::vector<std::vector<std::string>> PatchNamesOf(std::span<const std::span<const std::uint8_t>> messages) {
    std::vector<Names> names(messages.size());
    bool d50 = false;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        names[i] = One(messages[i]);
        d50 = d50 || IsD50DataSet(messages[i]);
    }
    if (d50) D50Names(messages, names);
    return names;
}

}  // namespace quorvel
