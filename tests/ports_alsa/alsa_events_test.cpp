// SPDX-License-Identifier: MIT
// The ALSA sequencer backend's parts that need no sequencer: the listed
// names and the bytes-to-events turns both ways.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "midi/alsa_events.h"
#include "midi/port_system.h"

namespace quorvel::midi {
namespace {

struct AddressCase {
    const char* label;
    std::string name;
    bool found;
    int client;
    int port;
};

// Named after its label, so that test names stay the same from build to build.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.label; }

class AlsaAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AlsaAddress, IsReadFromTheEndOfTheName) {
    const AddressCase& c = GetParam();
    int client = -1;
    int port = -1;
    ASSERT_EQ(AlsaAddressOf(c.name, client, port), c.found);
    if (!c.found) return;
    EXPECT_EQ(client, c.client);
    EXPECT_EQ(port, c.port);
}

INSTANTIATE_TEST_SUITE_P(
    Names, AlsaAddress,
    ::testing::Values(AddressCase{"MidiThrough", "Midi Through:Midi Through Port-0 14:0", true, 14, 0},
                      // a name may itself hold digits and colons
                      AddressCase{"ColonsInName", "UM-1:UM-1 MIDI 1 20:1 24:3", true, 24, 3},
                      AddressCase{"NoNumbers", "Midi Through:Midi Through Port-0", false, 0, 0},
                      AddressCase{"JackName", "synth:in", false, 0, 0},
                      AddressCase{"PortMissing", "Midi Through:Port 14:", false, 0, 0},
                      AddressCase{"NotDigits", "Midi Through:Port 1a:0", false, 0, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AlsaPortName, IsClientPortAndAddressAsRtMidiNamedThem) {
    EXPECT_EQ(AlsaPortName("Midi Through", "Midi Through Port-0", 14, 0), "Midi Through:Midi Through Port-0 14:0");
    int client = 0;
    int port = 0;
    ASSERT_TRUE(AlsaAddressOf(AlsaPortName("VirMIDI 1-0", "VirMIDI 1-0", 20, 0), client, port));
    EXPECT_EQ(client, 20);
}

struct Event {
    int type;
    Bytes bytes;  // a sysex event's data, else the decoded message
};

// What the encoder makes of each send, in order, one event a row.
std::vector<Event> Encoded(const std::vector<Bytes>& sends) {
    AlsaEventEncoder encoder;
    AlsaEventDecoder decoder;
    std::vector<Event> events;
    for (const Bytes& send : sends) {
        const int error = encoder.Encode(send.data(), send.size(), [&](snd_seq_event_t& event) {
            std::size_t count = 0;
            const std::uint8_t* bytes = decoder.Decode(event, count);
            events.push_back({event.type, Bytes(bytes, bytes + count)});
            return 0;
        });
        EXPECT_EQ(error, 0);
    }
    return events;
}

TEST(AlsaEventEncoder, SendsAWholeSysexAsOneEvent) {
    // F0 41 10 42 12 40 00 7F 00 41 F7: a Roland DT1
    const Bytes dt1 = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
    const auto events = Encoded({dt1});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, SND_SEQ_EVENT_SYSEX);
    EXPECT_EQ(events[0].bytes, dt1);
}

TEST(AlsaEventEncoder, SendsPiecesOfAMessageAsTheyCome) {
    // F0 7D 01 | 02 03 | 04 F7: one message in three sends, as the pacer cuts it
    const auto events = Encoded({{0xF0, 0x7D, 0x01}, {0x02, 0x03}, {0x04, 0xF7}});
    ASSERT_EQ(events.size(), 3u);
    for (const Event& e : events) EXPECT_EQ(e.type, SND_SEQ_EVENT_SYSEX);
    EXPECT_EQ(events[1].bytes, (Bytes{0x02, 0x03}));
    EXPECT_EQ(events[2].bytes, (Bytes{0x04, 0xF7}));
}

TEST(AlsaEventEncoder, SplitsMessagesOfOneSendIntoEvents) {
    // F0 7D 01 F7, 90 40 7F (note on), F0 7D 02 F7
    const auto events = Encoded({{0xF0, 0x7D, 0x01, 0xF7, 0x90, 0x40, 0x7F, 0xF0, 0x7D, 0x02, 0xF7}});
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].bytes, (Bytes{0xF0, 0x7D, 0x01, 0xF7}));
    EXPECT_EQ(events[1].type, SND_SEQ_EVENT_NOTEON);
    EXPECT_EQ(events[1].bytes, (Bytes{0x90, 0x40, 0x7F}));
    EXPECT_EQ(events[2].bytes, (Bytes{0xF0, 0x7D, 0x02, 0xF7}));
}

TEST(AlsaEventEncoder, EndsAMessageCutOffByAnotherStatus) {
    // F0 7D 01 (no F7), then B0 07 64 (a controller) and a lone data byte 05
    const auto events = Encoded({{0xF0, 0x7D, 0x01}, {0xB0, 0x07, 0x64}, {0x05}});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].bytes, (Bytes{0xF0, 0x7D, 0x01}));
    EXPECT_EQ(events[1].type, SND_SEQ_EVENT_CONTROLLER);
    EXPECT_EQ(events[1].bytes, (Bytes{0xB0, 0x07, 0x64}));
}

TEST(AlsaEventEncoder, PassesTheFirstErrorBack) {
    AlsaEventEncoder encoder;
    const Bytes two = {0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7};
    int calls = 0;
    EXPECT_EQ(encoder.Encode(two.data(), two.size(), [&](snd_seq_event_t&) { return ++calls, -EPIPE; }), -EPIPE);
    EXPECT_EQ(calls, 1);
}

snd_seq_event_t Of(int type) {
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    event.type = static_cast<snd_seq_event_type_t>(type);
    return event;
}

TEST(AlsaEventDecoder, GivesEveryMessageButClockAndActiveSensing) {
    AlsaEventDecoder decoder;
    std::size_t count = 99;
    for (const int skipped : {SND_SEQ_EVENT_CLOCK, SND_SEQ_EVENT_SENSING, SND_SEQ_EVENT_PORT_SUBSCRIBED}) {
        const snd_seq_event_t event = Of(skipped);
        decoder.Decode(event, count);
        EXPECT_EQ(count, 0u) << "event type " << skipped;
    }
    // Two note-ons on one channel: each whole, without running status.
    snd_seq_event_t note = Of(SND_SEQ_EVENT_NOTEON);
    snd_seq_ev_set_noteon(&note, 2, 60, 100);
    for (int i = 0; i < 2; ++i) {
        const std::uint8_t* bytes = decoder.Decode(note, count);
        EXPECT_EQ(Bytes(bytes, bytes + count), (Bytes{0x92, 60, 100}));
    }
    snd_seq_event_t start = Of(SND_SEQ_EVENT_START);
    const std::uint8_t* bytes = decoder.Decode(start, count);
    EXPECT_EQ(Bytes(bytes, bytes + count), (Bytes{0xFA}));
}

}  // namespace
}  // namespace quorvel::midi
