// SPDX-License-Identifier: MIT
#include "midi/alsa_events.h"

#include <cerrno>

#include "bytes/byte_io.h"

namespace quorvel::midi {
namespace {

// ALSA's encoder only ever holds one short message: sysex never reaches it.
constexpr std::size_t EncoderBytes = 16;

bool IsDigits(const std::string& text, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return to - from <= 3;  // client and port numbers stay below 256
}

}  // namespace

std::string AlsaPortName(const std::string& clientName, const std::string& portName, int client, int port) {
    return clientName + ":" + portName + " " + std::to_string(client) + ":" + std::to_string(port);
}

bool AlsaAddressOf(const std::string& name, int& client, int& port) {
    const std::size_t space = name.rfind(' ');
    if (space == std::string::npos) return false;
    const std::size_t colon = name.find(':', space);
    if (colon == std::string::npos || !IsDigits(name, space + 1, colon) || !IsDigits(name, colon + 1, name.size()))
        return false;
    client = std::stoi(name.substr(space + 1, colon - space - 1));
    port = std::stoi(name.substr(colon + 1));
    return true;
}

AlsaEventEncoder::AlsaEventEncoder() {
    if (snd_midi_event_new(EncoderBytes, &parser_) < 0) parser_ = nullptr;
}

AlsaEventEncoder::~AlsaEventEncoder() {
    if (parser_) snd_midi_event_free(parser_);
}

int AlsaEventEncoder::Encode(const std::uint8_t* bytes, std::size_t count, const Emit& emit) {
    std::size_t i = 0;
    while (i < count) {
        const std::uint8_t first = bytes[i];
        // Any status byte but a real-time one (which may sit inside) ends a
        // message cut off before its F7.
        if (inSysex_ && first >= StatusBit && first < FirstRealTimeByte && first != EndOfSysex) inSysex_ = false;
        if (first == SysexStartByte || inSysex_) {
            std::size_t end = i + 1;
            bool ended = first == EndOfSysex;
            while (!ended && end < count) {
                const std::uint8_t b = bytes[end];
                if (b >= StatusBit && b < FirstRealTimeByte && b != EndOfSysex) break;
                ++end;
                ended = b == EndOfSysex;
            }
            inSysex_ = !ended;
            snd_seq_event_t event;
            snd_seq_ev_clear(&event);
            snd_seq_ev_set_sysex(&event, static_cast<unsigned>(end - i), const_cast<std::uint8_t*>(bytes + i));
            if (const int error = emit(event); error < 0) return error;
            i = end;
            continue;
        }
        if (!parser_) return -ENOMEM;
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        if (snd_midi_event_encode_byte(parser_, first, &event) == 1 && event.type != SND_SEQ_EVENT_NONE)
            if (const int error = emit(event); error < 0) return error;
        ++i;
    }
    return 0;
}

AlsaEventDecoder::AlsaEventDecoder() {
    if (snd_midi_event_new(0, &parser_) < 0) {
        parser_ = nullptr;
        return;
    }
    snd_midi_event_no_status(parser_, 1);
}

AlsaEventDecoder::~AlsaEventDecoder() {
    if (parser_) snd_midi_event_free(parser_);
}

const std::uint8_t* AlsaEventDecoder::Decode(const snd_seq_event_t& event, std::size_t& count) {
    count = 0;
    switch (event.type) {
    case SND_SEQ_EVENT_SYSEX:
        count = event.data.ext.len;
        return static_cast<const std::uint8_t*>(event.data.ext.ptr);
    case SND_SEQ_EVENT_CLOCK:
    case SND_SEQ_EVENT_SENSING:
        return nullptr;
    default:
        break;
    }
    if (!parser_) return nullptr;
    const long size =
        snd_midi_event_decode(parser_, message_, sizeof message_, const_cast<snd_seq_event_t*>(&event));
    if (size <= 0) return nullptr;
    count = static_cast<std::size_t>(size);
    return message_;
}

}  // namespace quorvel::midi
