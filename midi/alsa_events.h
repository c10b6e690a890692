// SPDX-License-Identifier: MIT
#pragma once
// The parts of the ALSA sequencer backend that need no sequencer: the names
// ports are listed by, and the turning of MIDI bytes into sequencer events
// and back. Tested without a system.

#include <alsa/asoundlib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quorvel::midi {

// A port as it is listed: "CLIENT NAME:PORT NAME C:P", as RtMidi names ALSA
// ports, so that the names users know keep working.
std::string AlsaPortName(const std::string& clientName, const std::string& portName, int client, int port);

// The client and port numbers at the end of a listed name; false when the
// name does not end in " C:P".
bool AlsaAddressOf(const std::string& name, int& client, int& port);

// Turns the bytes of a send into events. A sysex message goes out as it
// comes, each run of its bytes one event (a run that starts without F0 goes
// on with the message begun), so that a long message may be sent in pieces;
// other messages go through ALSA's encoder.
class AlsaEventEncoder {
public:
    // Called with each event; a negative ALSA error stops the encoding.
    using Emit = std::function<int(snd_seq_event_t&)>;

    AlsaEventEncoder();
    ~AlsaEventEncoder();
    AlsaEventEncoder(const AlsaEventEncoder&) = delete;
    AlsaEventEncoder& operator=(const AlsaEventEncoder&) = delete;

    // 0, or the first negative error of emit (or -ENOMEM when ALSA's
    // encoder could not be made).
    int Encode(const std::uint8_t* bytes, std::size_t count, const Emit& emit);

private:
    snd_midi_event_t* parser_ = nullptr;
    bool inSysex_ = false;
};

// Turns received events into MIDI bytes: a sysex event's bytes as they are
// (a piece of a message), any other MIDI event as its message without
// running status. Clock and active sensing, and events that are not MIDI
// (announcements), give nothing.
class AlsaEventDecoder {
public:
    AlsaEventDecoder();
    ~AlsaEventDecoder();
    AlsaEventDecoder(const AlsaEventDecoder&) = delete;
    AlsaEventDecoder& operator=(const AlsaEventDecoder&) = delete;

    // The event's bytes; count 0 when it has none for the callback.
    const std::uint8_t* Decode(const snd_seq_event_t& event, std::size_t& count);

private:
    snd_midi_event_t* parser_ = nullptr;
    std::uint8_t message_[16] = {};  // room for the longest: a 14-bit parameter number and value
};

}  // namespace quorvel::midi
