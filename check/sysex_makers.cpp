// SPDX-License-Identifier: MIT
#include "check/sysex_makers.h"

#include <algorithm>
#include <vector>

#include "bytes/byte_io.h"
#include "platform/text_functions.h"

namespace quorvel {
namespace {

constexpr std::string_view TableText =
#include "check/manufacturers.inc"
    ;

constexpr char CommentMark = '#';
constexpr std::uint32_t ExtendedKeyBit = 0x1000000;

struct Entry {
    std::uint32_t key;
    MakerNames names;
};

// One-byte IDs are keyed by the byte, three-byte ones apart from them.
std::uint32_t KeyOf(std::span<const std::uint8_t> id) {
    if (id.size() == 1) return id[0];
    return ExtendedKeyBit | (static_cast<std::uint32_t>(id[1]) << 8) | id[2];
}

// "41" or "00 20 29"; false for anything else.
bool ParseId(std::string_view text, std::vector<std::uint8_t>& id) {
    id.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) return false;
        const int hi = HexDigitValue(text[i]);
        const int lo = HexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        id.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        i += 2;
    }
    if (id.size() == 1) return id[0] != ExtendedMakerPrefix && id[0] < NonCommercialId;
    return id.size() == 3 && id[0] == ExtendedMakerPrefix && id[1] < StatusBit && id[2] < StatusBit;
}

std::vector<Entry> ParseTable() {
    std::vector<Entry> entries;
    std::vector<std::uint8_t> id;
    std::size_t pos = 0;
    while (pos < TableText.size()) {
        std::size_t end = TableText.find('\n', pos);
        if (end == std::string_view::npos) end = TableText.size();
        const std::string_view line = TableText.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty() || line[0] == CommentMark) continue;
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos || !ParseId(line.substr(0, tab1), id)) continue;
        const std::string_view shortName = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const std::string_view official = line.substr(tab2 + 1);
        entries.push_back({KeyOf(id), {shortName.empty() ? official : shortName, official}});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return entries;
}

const std::vector<Entry>& Table() {
    static const std::vector<Entry> table = ParseTable();
    return table;
}

// The common sub-IDs of the universal messages. sub2 of -1: the byte after
// sub-ID #1 is data (a channel, a packet number), not a second sub-ID.
struct UniversalName {
    std::uint8_t id;
    int sub1;
    int sub2;
    std::string_view name;
};

constexpr UniversalName UniversalNames[] = {
    {UniversalNonRealTimeId, 0x01, -1, "sample dump header"},
    {UniversalNonRealTimeId, 0x02, -1, "sample data packet"},
    {UniversalNonRealTimeId, 0x03, -1, "sample dump request"},
    {UniversalNonRealTimeId, 0x04, -1, "MIDI time code setup"},
    {UniversalNonRealTimeId, 0x05, 0x01, "sample loop points"},
    {UniversalNonRealTimeId, 0x05, 0x02, "sample loop points request"},
    {UniversalNonRealTimeId, 0x05, 0x03, "sample name"},
    {UniversalNonRealTimeId, 0x05, 0x04, "sample name request"},
    {UniversalNonRealTimeId, 0x05, 0x05, "extended sample dump header"},
    {UniversalNonRealTimeId, 0x05, -1, "sample dump extension"},
    {UniversalNonRealTimeId, 0x06, 0x01, "identity request"},
    {UniversalNonRealTimeId, 0x06, 0x02, "identity reply"},
    {UniversalNonRealTimeId, 0x06, -1, "general information"},
    {UniversalNonRealTimeId, 0x07, 0x01, "file dump header"},
    {UniversalNonRealTimeId, 0x07, 0x02, "file dump data packet"},
    {UniversalNonRealTimeId, 0x07, 0x03, "file dump request"},
    {UniversalNonRealTimeId, 0x07, -1, "file dump"},
    {UniversalNonRealTimeId, 0x08, 0x00, "MIDI tuning bulk dump request"},
    {UniversalNonRealTimeId, 0x08, 0x01, "MIDI tuning bulk dump"},
    {UniversalNonRealTimeId, 0x08, 0x03, "MIDI tuning dump request"},
    {UniversalNonRealTimeId, 0x08, 0x04, "MIDI tuning key-based dump"},
    {UniversalNonRealTimeId, 0x08, 0x05, "MIDI tuning scale/octave dump, 1 byte"},
    {UniversalNonRealTimeId, 0x08, 0x06, "MIDI tuning scale/octave dump, 2 bytes"},
    {UniversalNonRealTimeId, 0x08, 0x07, "MIDI tuning single note change with bank"},
    {UniversalNonRealTimeId, 0x08, 0x08, "MIDI tuning scale/octave, 1 byte"},
    {UniversalNonRealTimeId, 0x08, 0x09, "MIDI tuning scale/octave, 2 bytes"},
    {UniversalNonRealTimeId, 0x08, -1, "MIDI tuning"},
    {UniversalNonRealTimeId, 0x09, 0x01, "GM system on"},
    {UniversalNonRealTimeId, 0x09, 0x02, "GM system off"},
    {UniversalNonRealTimeId, 0x09, 0x03, "GM2 system on"},
    {UniversalNonRealTimeId, 0x09, -1, "General MIDI"},
    {UniversalNonRealTimeId, 0x0A, 0x01, "DLS on"},
    {UniversalNonRealTimeId, 0x0A, 0x02, "DLS off"},
    {UniversalNonRealTimeId, 0x0A, 0x03, "DLS voice allocation off"},
    {UniversalNonRealTimeId, 0x0A, 0x04, "DLS voice allocation on"},
    {UniversalNonRealTimeId, 0x0A, -1, "downloadable sounds"},
    {UniversalNonRealTimeId, 0x0B, -1, "file reference"},
    {UniversalNonRealTimeId, 0x0C, -1, "MIDI visual control"},
    {UniversalNonRealTimeId, 0x0D, -1, "MIDI capability inquiry"},
    {UniversalNonRealTimeId, 0x7B, -1, "end of file"},
    {UniversalNonRealTimeId, 0x7C, -1, "wait"},
    {UniversalNonRealTimeId, 0x7D, -1, "cancel"},
    {UniversalNonRealTimeId, 0x7E, -1, "NAK"},
    {UniversalNonRealTimeId, 0x7F, -1, "ACK"},
    {UniversalRealTimeId, 0x01, 0x01, "MIDI time code full message"},
    {UniversalRealTimeId, 0x01, 0x02, "MIDI time code user bits"},
    {UniversalRealTimeId, 0x01, -1, "MIDI time code"},
    {UniversalRealTimeId, 0x02, -1, "MIDI show control"},
    {UniversalRealTimeId, 0x03, 0x01, "notation: bar number"},
    {UniversalRealTimeId, 0x03, 0x02, "notation: time signature"},
    {UniversalRealTimeId, 0x03, 0x42, "notation: time signature, delayed"},
    {UniversalRealTimeId, 0x03, -1, "notation information"},
    {UniversalRealTimeId, 0x04, 0x01, "master volume"},
    {UniversalRealTimeId, 0x04, 0x02, "master balance"},
    {UniversalRealTimeId, 0x04, 0x03, "master fine tuning"},
    {UniversalRealTimeId, 0x04, 0x04, "master coarse tuning"},
    {UniversalRealTimeId, 0x04, 0x05, "global parameter control"},
    {UniversalRealTimeId, 0x04, -1, "device control"},
    {UniversalRealTimeId, 0x05, -1, "MIDI time code cueing"},
    {UniversalRealTimeId, 0x06, -1, "MIDI machine control command"},
    {UniversalRealTimeId, 0x07, -1, "MIDI machine control response"},
    {UniversalRealTimeId, 0x08, 0x02, "MIDI tuning single note change"},
    {UniversalRealTimeId, 0x08, 0x07, "MIDI tuning single note change with bank"},
    {UniversalRealTimeId, 0x08, 0x08, "MIDI tuning scale/octave, 1 byte"},
    {UniversalRealTimeId, 0x08, 0x09, "MIDI tuning scale/octave, 2 bytes"},
    {UniversalRealTimeId, 0x08, -1, "MIDI tuning"},
    {UniversalRealTimeId, 0x09, 0x01, "controller destination: channel pressure"},
    {UniversalRealTimeId, 0x09, 0x02, "controller destination: key pressure"},
    {UniversalRealTimeId, 0x09, 0x03, "controller destination: control change"},
    {UniversalRealTimeId, 0x09, -1, "controller destination"},
    {UniversalRealTimeId, 0x0A, -1, "key-based instrument control"},
    {UniversalRealTimeId, 0x0B, -1, "scalable polyphony MIP"},
    {UniversalRealTimeId, 0x0C, -1, "mobile phone control"},
};

std::string_view UniversalSubIdName(std::uint8_t id, int sub1, int sub2) {
    for (const UniversalName& u : UniversalNames)
        if (u.id == id && u.sub1 == sub1 && u.sub2 >= 0 && u.sub2 == sub2) return u.name;
    for (const UniversalName& u : UniversalNames)
        if (u.id == id && u.sub1 == sub1 && u.sub2 < 0) return u.name;
    return {};
}

constexpr std::string_view UnknownMakerText = "unknown maker ";
constexpr std::string_view IncompleteIdText = "incomplete maker ID ";

std::string IdBytes(const SysexMaker& m) {
    std::string out;
    for (int i = 0; i < m.idLength; ++i) out += (i ? " " : "") + IntToHex(m.id[i], 2);
    return out;
}

std::string_view KindText(MakerKind kind) {
    switch (kind) {
        case MakerKind::NonCommercial: return "non-commercial";
        case MakerKind::UniversalNonRealTime: return "universal non-real-time";
        case MakerKind::UniversalRealTime: return "universal real-time";
        default: return {};
    }
}

}  // namespace

MakerNames LookUpMaker(std::span<const std::uint8_t> id) {
    if (id.size() != 1 && id.size() != 3) return {};
    const std::uint32_t key = KeyOf(id);
    const std::vector<Entry>& table = Table();
    const auto it = std::lower_bound(table.begin(), table.end(), key,
                                     [](const Entry& e, std::uint32_t k) { return e.key < k; });
    if (it == table.end() || it->key != key) return {};
    return it->names;
}

std::size_t MakerTableSize() { return Table().size(); }

SysexMaker IdentifyMaker(std::span<const std::uint8_t> message) {
    SysexMaker m;
    const std::span<const std::uint8_t> body =
        !message.empty() && message[0] == SysexStartByte ? message.subspan(1) : message;
    // Data bytes only: an F7 or any status byte ends what can be read. The
    // ID and a universal message's device and sub-IDs are the first four.
    constexpr int BytesLookedAt = 4;
    int usable = 0;
    while (usable < std::ssize(body) && usable < BytesLookedAt && body[usable] < StatusBit) ++usable;
    if (usable == 0) return m;

    const std::uint8_t first = body[0];
    m.id[0] = first;
    m.idLength = 1;
    if (first >= NonCommercialId) {
        m.kind = first == NonCommercialId         ? MakerKind::NonCommercial
                 : first == UniversalNonRealTimeId ? MakerKind::UniversalNonRealTime
                                                   : MakerKind::UniversalRealTime;
        m.known = true;
        m.name = m.officialName = KindText(m.kind);
        if (m.kind != MakerKind::NonCommercial) {
            // F0 7E/7F <device> <sub-ID #1> <sub-ID #2>
            if (usable > 2) m.subId1 = body[2];
            if (usable > 3) m.subId2 = body[3];
            if (m.subId1 >= 0) m.subIdName = UniversalSubIdName(first, m.subId1, m.subId2);
        }
        return m;
    }
    m.kind = MakerKind::Commercial;
    if (first == ExtendedMakerPrefix) {
        m.idLength = std::min(usable, 3);
        for (int i = 1; i < m.idLength; ++i) m.id[i] = body[i];
        if (m.idLength < 3) return m;
    }
    const MakerNames names = LookUpMaker(std::span<const std::uint8_t>(m.id.data(), m.idLength));
    m.known = !names.name.empty();
    m.name = names.name;
    m.officialName = names.officialName;
    return m;
}

std::string SysexMaker::Text() const {
    if (kind == MakerKind::Missing) return "no maker ID";
    if (kind == MakerKind::Commercial) {
        if (id[0] == ExtendedMakerPrefix && idLength < 3) return std::string(IncompleteIdText) + IdBytes(*this);
        if (!known) return std::string(UnknownMakerText) + IdBytes(*this);
        return std::string(name);
    }
    std::string text(name);
    if (kind == MakerKind::NonCommercial || subId1 < 0) return text;
    if (!subIdName.empty()) return text + ": " + std::string(subIdName);
    text += ", sub-ID 0x" + IntToHex(subId1, 2);
    if (subId2 >= 0) text += " 0x" + IntToHex(subId2, 2);
    return text;
}

std::string SysexMaker::SummaryKey() const {
    if (kind == MakerKind::Commercial && known) return std::string(name);
    if (kind == MakerKind::Commercial || kind == MakerKind::Missing) return Text();
    return std::string(name);
}

bool SummaryKeyEndsInIdBytes(std::string_view key) {
    return key.starts_with(UnknownMakerText) || key.starts_with(IncompleteIdText);
}

}  // namespace quorvel
