// SPDX-License-Identifier: MIT
// Sysex events of a MIDI file that the conversion leaves out: each one is
// reported where it stands, and its maker and checksum are in the summary as
// those of the messages the conversion extracts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check/check_report.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// A format-0 file around the track's events; the events start at offset 22.
std::string Smf(const Bytes& events) {
    Bytes file = Hex("4D 54 68 64 00 00 00 06 00 00 00 01 00 60 4D 54 72 6B");
    const auto n = events.size() + 4;  // and the end of track
    file.insert(file.end(), {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                             static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
    Append(file, events);
    Append(file, Hex("00 FF 2F 00"));
    return {file.begin(), file.end()};
}

// Delta 0 and an MT-32 DT1 sysex event (F0 41 10 16 12 address data sum F7)
// of two data bytes, its checksum good unless told otherwise.
Bytes Dt1Event(std::uint8_t address, bool goodSum = true) {
    const std::uint8_t body[] = {0x10, 0x00, address, 0x40, 0x20};
    int sum = 0;
    for (std::uint8_t b : body) sum += b;
    Bytes event = Hex("00 F0 0B 41 10 16 12");
    event.insert(event.end(), std::begin(body), std::end(body));
    event.push_back(static_cast<std::uint8_t>((128 - sum % 128) % 128 + (goodSum ? 0 : 1)) & 0x7F);
    event.push_back(0xF7);
    return event;
}

std::vector<std::int64_t> MissedOffsets(const CheckReport& report) {
    std::vector<std::int64_t> offsets;
    for (const CheckProblem& p : report.problems)
        if (p.kind == CheckProblemKind::MissedEvent) offsets.push_back(p.offset);
    return offsets;
}

// The shape of a real MT-32 song: a DT1 block cut short (its F7 missing),
// a note, then eleven intact DT1 messages. The scan takes the note for the
// block's continuation, copies the messages into that one, and stops at a
// block size read from message data; a MIDI reader finds all eleven.
TEST(MissedEvents, IntactMessagesAfterADamagedBlockAreCountedAndPlaced) {
    Bytes events = Hex("00 F0 06 41 10 16 12 10 00 00 90 7F 7F 00 80 3C 00");
    std::vector<std::int64_t> dt1Offsets;
    for (std::uint8_t i = 0; i < 11; ++i) {
        dt1Offsets.push_back(22 + std::ssize(events) + 1);
        Append(events, Dt1Event(i));
    }
    const std::string song = Smf(events);
    const CheckReport report = CheckBytes("mt32.mid", song, {});

    EXPECT_EQ(report.sysexEvents, 12);
    EXPECT_EQ(report.sysexEventsNotExtracted, 11);
    EXPECT_EQ(report.messages, 1);
    ASSERT_EQ(report.counts.count(CheckProblemKind::MissedEvent), 1u);
    EXPECT_EQ(report.counts.at(CheckProblemKind::MissedEvent), 11);
    dt1Offsets.resize(CheckReport::ShownPerKind);
    EXPECT_EQ(MissedOffsets(report), dt1Offsets);
    EXPECT_EQ(report.makers.at("Roland"), 12);
    EXPECT_EQ(report.checksumsChecked, 11);
    EXPECT_EQ(report.checksumsBad, 0);

    const std::vector<std::string> lines = FormatCheckReport("mt32.mid", report);
    EXPECT_NE(lines.front().find(", 12 sysex events in the file, 11 of them not extracted; makers: Roland 12; "
                                 "checksums: 11 checked, 0 bad, 1 not checkable"),
              std::string::npos)
        << lines.front();
    const std::string first = "  offset " + std::to_string(dt1Offsets[0]) + ": the sysex event at offset " +
                              std::to_string(dt1Offsets[0]) + " (Roland) is not extracted by the conversion";
    EXPECT_NE(std::find(lines.begin(), lines.end(), first), lines.end()) << first;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  … and 1 more like it"), lines.end());
}

struct MissedCase {
    const char* name;
    Bytes events;
    std::int64_t missedAt;  // the F0 of the one event the conversion leaves out
    const char* maker;      // its summary key
    std::int64_t checked, bad, notCheckable;  // over the whole file
    bool checksumProblem;
};

class OneMissedEvent : public testing::TestWithParam<MissedCase> {};

// A block without F7 followed by a sysex event: the scan takes that event
// for the block's continuation, so the event itself is judged apart.
TEST_P(OneMissedEvent, IsJudgedAsAMessageOfItsOwn) {
    const MissedCase& c = GetParam();
    const CheckReport report = CheckBytes("x.mid", Smf(c.events), {});
    EXPECT_EQ(report.sysexEventsNotExtracted, 1);
    EXPECT_EQ(MissedOffsets(report), std::vector<std::int64_t>{c.missedAt});
    EXPECT_EQ(report.makers.count(c.maker), 1u) << c.maker;
    EXPECT_EQ(report.checksumsChecked, c.checked);
    EXPECT_EQ(report.checksumsBad, c.bad);
    EXPECT_EQ(report.checksumsNotCheckable, c.notCheckable);
    EXPECT_EQ(report.counts.count(CheckProblemKind::Checksum), c.checksumProblem ? 1u : 0u);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) Append(all, p);
    return all;
}

void PrintTo(const MissedCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, OneMissedEvent,
    testing::Values(
        // The damaged message is judged as a continued one: its checksum cannot be checked.
        MissedCase{"GoodChecksum", Concat({Hex("00 F0 02 41 10"), Dt1Event(0)}), 28, "Roland", 1, 0, 1, false},
        MissedCase{"BadChecksum", Concat({Hex("00 F0 02 41 10"), Dt1Event(0, false)}), 28, "Roland", 1, 1, 1, true},
        // An unknown maker, its count apart from its ID bytes.
        MissedCase{"UnknownMaker", Hex("00 F0 02 43 10 00 F0 03 60 01 F7"), 28, "unknown maker 60", 0, 0, 2, false},
        // The left-out event is split over a continuation packet: its maker
        // counts, its checksum cannot be checked in one piece.
        MissedCase{"SplitEvent", Hex("00 F0 02 43 10 00 F0 03 41 10 16 00 F7 02 12 F7"), 28, "Roland", 0, 0, 2,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::test
