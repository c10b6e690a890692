// SPDX-License-Identifier: MIT
#include "check/dx7_voices.h"

#include <algorithm>

#include "bytes/byte_io.h"

namespace quorvel {
namespace {

constexpr std::uint8_t YamahaId = 0x43;
constexpr std::uint8_t VoiceFormat = 0x00;
constexpr std::uint8_t BankFormat = 0x09;
constexpr int Operators = 6;
// Per operator, OP6 first.
constexpr int PackedOperatorSize = 17;
constexpr int OperatorSize = 21;
// Where the voice's common part starts in either form.
constexpr int PackedCommonAt = Operators * PackedOperatorSize;  // 102
constexpr int CommonAt = Operators * OperatorSize;              // 126

bool IsDump(std::span<const std::uint8_t> m, std::uint8_t format, std::int64_t size) {
    if (std::ssize(m) != size) return false;
    const std::int64_t count = size - Dx7DumpHeader - 2;
    return m[0] == SysexStartByte && m[1] == YamahaId && (m[2] & 0xF0) == 0 && m[3] == format &&
           m[4] == (count >> 7) && m[5] == (count & SevenBits) && m[size - 1] == EndOfSysex &&
           // A byte of 80 or more inside is damage: such a dump is no voice
           // or bank to take apart or join, or its voices would carry it.
           std::all_of(m.begin() + 1, m.end() - 1, [](std::uint8_t b) { return b < StatusBit; });
}

std::uint8_t Sum(std::span<const std::uint8_t> data) {
    unsigned sum = 0;
    for (const std::uint8_t b : data) sum += b;
    return static_cast<std::uint8_t>((StatusBit - (sum & SevenBits)) & SevenBits);
}

std::vector<std::uint8_t> Dump(std::uint8_t format, std::span<const std::uint8_t> data, int channel) {
    const auto count = static_cast<std::int64_t>(data.size());
    std::vector<std::uint8_t> m(data.size() + Dx7DumpHeader + 2);
    m[0] = SysexStartByte;
    m[1] = YamahaId;
    m[2] = static_cast<std::uint8_t>(channel & 0x0F);
    m[3] = format;
    m[4] = static_cast<std::uint8_t>(count >> 7);
    m[5] = static_cast<std::uint8_t>(count & SevenBits);
    std::copy(data.begin(), data.end(), m.begin() + Dx7DumpHeader);
    m[m.size() - 2] = Sum(data);
    m[m.size() - 1] = EndOfSysex;
    return m;
}

}  // namespace

bool IsDx7BankDump(std::span<const std::uint8_t> message) { return IsDump(message, BankFormat, Dx7BankMessageSize); }
bool IsDx7VoiceDump(std::span<const std::uint8_t> message) { return IsDump(message, VoiceFormat, Dx7VoiceMessageSize); }

Dx7Voice UnpackDx7Voice(std::span<const std::uint8_t, Dx7PackedVoiceSize> p) {
    Dx7Voice v{};
    for (int op = 0; op < Operators; ++op) {
        const std::uint8_t* in = p.data() + op * PackedOperatorSize;
        std::uint8_t* out = v.data() + op * OperatorSize;
        std::copy(in, in + 11, out);  // rates, levels, break point, left and right depth
        out[11] = in[11] & 0x03;         // left curve
        out[12] = (in[11] >> 2) & 0x03;  // right curve
        out[13] = in[12] & 0x07;         // rate scaling
        out[14] = in[13] & 0x03;         // amplitude modulation sensitivity
        out[15] = (in[13] >> 2) & 0x07;  // key velocity sensitivity
        out[16] = in[14];                // output level
        out[17] = in[15] & 0x01;         // oscillator mode
        out[18] = (in[15] >> 1) & 0x1F;  // frequency coarse
        out[19] = in[16];                // frequency fine
        out[20] = (in[12] >> 3) & 0x0F;  // detune
    }
    const std::uint8_t* in = p.data() + PackedCommonAt;
    std::uint8_t* out = v.data() + CommonAt;
    std::copy(in, in + 8, out);  // pitch envelope rates and levels
    out[8] = in[8] & 0x1F;          // algorithm
    out[9] = in[9] & 0x07;          // feedback
    out[10] = (in[9] >> 3) & 0x01;  // oscillator key sync
    std::copy(in + 10, in + 14, out + 11);  // LFO speed, delay, pitch and amplitude depth
    out[15] = in[14] & 0x01;         // LFO key sync
    out[16] = (in[14] >> 1) & 0x07;  // LFO wave
    out[17] = (in[14] >> 4) & 0x07;  // pitch modulation sensitivity
    out[18] = in[15];                // transpose
    std::copy(in + 16, in + 16 + Dx7NameLength, out + 19);
    return v;
}

Dx7PackedVoice PackDx7Voice(std::span<const std::uint8_t, Dx7VoiceSize> v) {
    Dx7PackedVoice p{};
    for (int op = 0; op < Operators; ++op) {
        const std::uint8_t* in = v.data() + op * OperatorSize;
        std::uint8_t* out = p.data() + op * PackedOperatorSize;
        std::copy(in, in + 11, out);
        out[11] = static_cast<std::uint8_t>((in[11] & 0x03) | (in[12] & 0x03) << 2);
        out[12] = static_cast<std::uint8_t>((in[13] & 0x07) | (in[20] & 0x0F) << 3);
        out[13] = static_cast<std::uint8_t>((in[14] & 0x03) | (in[15] & 0x07) << 2);
        out[14] = in[16];
        out[15] = static_cast<std::uint8_t>((in[17] & 0x01) | (in[18] & 0x1F) << 1);
        out[16] = in[19];
    }
    const std::uint8_t* in = v.data() + CommonAt;
    std::uint8_t* out = p.data() + PackedCommonAt;
    std::copy(in, in + 8, out);
    out[8] = in[8] & 0x1F;
    out[9] = static_cast<std::uint8_t>((in[9] & 0x07) | (in[10] & 0x01) << 3);
    std::copy(in + 11, in + 15, out + 10);
    out[14] = static_cast<std::uint8_t>((in[15] & 0x01) | (in[16] & 0x07) << 1 | (in[17] & 0x07) << 4);
    out[15] = in[18];
    std::copy(in + 19, in + 19 + Dx7NameLength, out + 16);
    return p;
}

Dx7Voice Dx7InitVoice() {
    Dx7Voice v{};
    for (int op = 0; op < Operators; ++op) {
        std::uint8_t* o = v.data() + op * OperatorSize;
        std::fill(o, o + 4, 99);     // rates
        std::fill(o + 4, o + 7, 99);  // levels 1-3; level 4 is 0
        o[8] = 39;                   // break point C3
        o[16] = op == Operators - 1 ? 99 : 0;  // only OP1 sounds
        o[18] = 1;                   // ratio 1.00
        o[20] = 7;                   // detune centre
    }
    std::uint8_t* c = v.data() + CommonAt;
    std::fill(c, c + 4, 99);
    std::fill(c + 4, c + 8, 50);
    c[10] = 1;   // oscillator key sync
    c[11] = 35;  // LFO speed
    c[15] = 1;   // LFO key sync
    c[17] = 3;   // pitch modulation sensitivity
    c[18] = 24;  // transpose C3
    const char name[] = "INIT VOICE";
    std::copy(name, name + Dx7NameLength, c + 19);
    return v;
}

std::vector<std::uint8_t> Dx7VoiceDump(const Dx7Voice& voice, int channel) { return Dump(VoiceFormat, voice, channel); }

std::vector<std::uint8_t> Dx7BankDump(std::span<const Dx7PackedVoice> voices, int channel) {
    std::vector<std::uint8_t> data;
    data.reserve(voices.size() * Dx7PackedVoiceSize);
    for (const Dx7PackedVoice& v : voices) data.insert(data.end(), v.begin(), v.end());
    return Dump(BankFormat, data, channel);
}

std::optional<std::vector<Dx7PackedVoice>> Dx7BankVoicesOf(std::span<const std::uint8_t> message) {
    if (!IsDx7BankDump(message)) return std::nullopt;
    std::vector<Dx7PackedVoice> voices(Dx7BankVoices);
    for (int i = 0; i < Dx7BankVoices; ++i)
        std::copy_n(message.data() + Dx7DumpHeader + i * Dx7PackedVoiceSize, Dx7PackedVoiceSize, voices[i].begin());
    return voices;
}

std::optional<Dx7Voice> Dx7VoiceOf(std::span<const std::uint8_t> message) {
    if (!IsDx7VoiceDump(message)) return std::nullopt;
    Dx7Voice v;
    std::copy_n(message.data() + Dx7DumpHeader, Dx7VoiceSize, v.begin());
    return v;
}

}  // namespace quorvel
