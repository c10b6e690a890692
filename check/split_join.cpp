// SPDX-License-Identifier: MIT
#include "check/split_join.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "check/dx7_voices.h"
#include "check/patch_names.h"

namespace quorvel {

std::vector<SplitPiece> SplitMessages(std::span<const PlacedMessage> messages) {
    std::vector<std::span<const std::uint8_t>> bytes;
    for (const PlacedMessage& m : messages) bytes.push_back(m.bytes);
    const std::vector<std::vector<std::string>> names = PatchNamesOf(bytes);
    std::vector<SplitPiece> pieces;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const auto m = messages[i].bytes;
        if (const auto voices = Dx7BankVoicesOf(m)) {
            const int channel = m[2] & 0x0F;
            for (std::size_t v = 0; v < voices->size(); ++v)
                pieces.push_back({names[i].size() > v ? names[i][v] : std::string(),
                                  Dx7VoiceDump(UnpackDx7Voice((*voices)[v]), channel)});
            continue;
        }
        pieces.push_back({names[i].size() == 1 ? names[i][0] : std::string(), {m.begin(), m.end()}});
    }
    return pieces;
}

std::string SafeFileNamePart(std::string_view name) {
    std::string safe;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        const bool forbidden = b < 0x20 || b == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        safe += forbidden ? '_' : c;
    }
    while (!safe.empty() && (safe.back() == ' ' || safe.back() == '.')) safe.pop_back();
    while (!safe.empty() && safe.front() == ' ') safe.erase(safe.begin());
    // Windows takes these for devices whatever follows the first dot.
    std::string stem = safe.substr(0, safe.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::toupper(c); });
    static constexpr std::array<std::string_view, 4> Devices{"CON", "PRN", "AUX", "NUL"};
    const bool numbered = stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
                          stem[3] >= '0' && stem[3] <= '9';
    if (!numbered && std::find(Devices.begin(), Devices.end(), stem) == Devices.end()) return safe;
    std::string renamed(safe, 0, stem.size());
    renamed += '_';
    renamed.append(safe, stem.size());
    return renamed;
}

std::string SplitFileName(std::string_view base, std::int64_t number, std::string_view name) {
    std::string digits = std::to_string(number);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    std::string file = std::string(base) + "-" + digits;
    if (const std::string safe = SafeFileNamePart(name); !safe.empty()) file += "-" + safe;
    return file + ".syx";
}

JoinedDump JoinMessages(std::span<const std::span<const std::uint8_t>> messages) {
    JoinedDump joined;
    const bool voices = !messages.empty() && std::all_of(messages.begin(), messages.end(), [](auto m) {
        return IsDx7VoiceDump(m);
    });
    if (!voices) {
        for (const auto m : messages) joined.bytes.insert(joined.bytes.end(), m.begin(), m.end());
        return joined;
    }
    joined.dx7Bank = true;
    const int channel = messages.front()[2] & 0x0F;
    const Dx7PackedVoice init = PackDx7Voice(Dx7InitVoice());
    for (std::size_t first = 0; first < messages.size(); first += Dx7BankVoices) {
        std::vector<Dx7PackedVoice> bank(Dx7BankVoices, init);
        const std::size_t n = std::min<std::size_t>(Dx7BankVoices, messages.size() - first);
        for (std::size_t v = 0; v < n; ++v) bank[v] = PackDx7Voice(*Dx7VoiceOf(messages[first + v]));
        joined.initVoices += static_cast<std::int64_t>(Dx7BankVoices - n);
        const std::vector<std::uint8_t> dump = Dx7BankDump(bank, channel);
        joined.bytes.insert(joined.bytes.end(), dump.begin(), dump.end());
        ++joined.banks;
    }
    return joined;
}

}  // namespace quorvel
