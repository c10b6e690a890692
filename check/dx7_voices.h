// SPDX-License-Identifier: MIT
#pragma once
// The two forms a DX7 (and TX7) keeps a voice in, after Yamaha's data
// format in the DX7 owner's manual: the 32-voice bank (VMEM, 128 packed
// bytes a voice) and the single voice (VCED, 155 bytes, one parameter a
// byte), and the bulk dump messages around them.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvel {

inline constexpr std::int64_t Dx7PackedVoiceSize = 128;
inline constexpr std::int64_t Dx7VoiceSize = 155;
inline constexpr int Dx7BankVoices = 32;
inline constexpr std::int64_t Dx7NameLength = 10;
inline constexpr std::int64_t Dx7PackedNameAt = 118;
inline constexpr std::int64_t Dx7NameAt = 145;
// F0 43 0n format countHi countLo data sum F7
inline constexpr std::int64_t Dx7DumpHeader = 6;
inline constexpr std::int64_t Dx7BankMessageSize = Dx7DumpHeader + Dx7BankVoices * Dx7PackedVoiceSize + 2;
inline constexpr std::int64_t Dx7VoiceMessageSize = Dx7DumpHeader + Dx7VoiceSize + 2;

using Dx7PackedVoice = std::array<std::uint8_t, Dx7PackedVoiceSize>;
using Dx7Voice = std::array<std::uint8_t, Dx7VoiceSize>;

// Whether a message is a whole bank or single voice dump by its header and
// length (F7 included); the checksum is not looked at.
bool IsDx7BankDump(std::span<const std::uint8_t> message);
bool IsDx7VoiceDump(std::span<const std::uint8_t> message);

Dx7Voice UnpackDx7Voice(std::span<const std::uint8_t, Dx7PackedVoiceSize> packed);
Dx7PackedVoice PackDx7Voice(std::span<const std::uint8_t, Dx7VoiceSize> voice);

// The voice a DX7 makes by "voice init": one sine carrier, nothing else.
Dx7Voice Dx7InitVoice();

// The whole messages, with the checksum Yamaha's bulk dumps carry: the low
// seven bits of the data's sum, negated. channel is 0-15.
std::vector<std::uint8_t> Dx7VoiceDump(const Dx7Voice& voice, int channel);
std::vector<std::uint8_t> Dx7BankDump(std::span<const Dx7PackedVoice> voices, int channel);

// The voices of a bank message, or the voice of a single voice message;
// nothing when the message is neither.
std::optional<std::vector<Dx7PackedVoice>> Dx7BankVoicesOf(std::span<const std::uint8_t> message);
std::optional<Dx7Voice> Dx7VoiceOf(std::span<const std::uint8_t> message);

}  // namespace quorvel
