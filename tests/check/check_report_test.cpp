// SPDX-License-Identifier: MIT
// The check report: one small file per problem, read as the conversion would
// read it, and the real sample files.

#include <gtest/gtest.h>

#include <filesystem>

#include "check/check_report.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A format-0 file around the given track events: the events start at offset 22.
std::string Smf(const std::string& events) {
    const Bytes body = Hex(events);
    Bytes file = Hex("4D 54 68 64 00 00 00 06 00 00 00 01 00 60 4D 54 72 6B");  // MThd, 6, format 0, 1 track, 96; MTrk
    const auto n = body.size();
    file.insert(file.end(), {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                             static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
    file.insert(file.end(), body.begin(), body.end());
    return AsText(file);
}

std::string Report(const std::string& bytes, std::optional<TConversionType> type, const std::string& name = "x") {
    std::string text;
    for (const std::string& line : FormatCheckReport(name, CheckBytes(name, bytes, type))) text += line + "\n";
    return text;
}

struct CheckCase {
    const char* name;
    std::string file;
    std::optional<TConversionType> type;  // nothing: the form comes from the content
    const char* report;
};

class CheckFiles : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckFiles, ReportTheProblemWhereTheConversionMeetsIt) {
    const CheckCase& c = GetParam();
    EXPECT_EQ(Report(c.file, c.type), c.report);
}

const std::string Dump(const char* hex) { return AsText(Hex(hex)); }

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Dumps, CheckFiles,
    testing::Values(
        // Identity request, then a 3-byte message: nothing to report.
        CheckCase{"Clean", Dump("F0 7E 7F 06 01 F7 F0 43 F7"), {},
                  "x: sysex dump, 2 messages, 9 bytes, smallest 3, largest 6; makers: Yamaha 1, universal non-real-time 1\n"},
        CheckCase{"NoF7AtTheEnd", Dump("F0 43 10 4C"), {},
                  "x: sysex dump, 1 message, 4 bytes, smallest 4, largest 4; makers: Yamaha 1\n"
                  "  offset 0: message without F7, runs to the end of the data\n"},
        // The second F0 starts a message of its own, as Sysex to Midi takes it.
        CheckCase{"NoF7BeforeTheNextMessage", Dump("F0 43 10 F0 43 F7"), {},
                  "x: sysex dump, 2 messages, 6 bytes, smallest 3, largest 3; makers: Yamaha 2\n"
                  "  offset 0: message without F7, cut off by the next F0 at offset 3\n"},
        // A note-on status (90) and a second one (80) inside one message.
        CheckCase{"StatusBytesInside", Dump("F0 43 90 3C 80 F7"), {},
                  "x: sysex dump, 1 message, 6 bytes, smallest 6, largest 6; makers: Yamaha 1\n"
                  "  offset 2: byte 90 inside the message at offset 0 (only F7 may be 80 or more), 1 more in this message\n"},
        // Two bytes of a header before the dump: the content is no dump, the type says it is.
        CheckCase{"BytesBeforeTheFirstMessage", Dump("00 0B F0 43 F7"), ctSysexToMidi,
                  "x: sysex dump, 1 message, 3 bytes, smallest 3, largest 3; makers: Yamaha 1\n"
                  "  offset 0: 2 bytes outside any message (before the first F0)\n"},
        CheckCase{"BytesAfterAnF7", Dump("F0 43 F7 00 00 F0 41 F7"), {},
                  "x: sysex dump, 2 messages, 6 bytes, smallest 3, largest 3; makers: Roland 1, Yamaha 1\n"
                  "  offset 3: 2 bytes outside any message (after the F7 of the message at offset 0)\n"},
        CheckCase{"EmptyMessage", Dump("F0 F7"), {},
                  "x: sysex dump, 1 message, 2 bytes, smallest 2, largest 2; makers: no maker ID 1\n"
                  "  offset 0: empty message (F0 F7)\n"},
        CheckCase{"EmptyMessageBeforeAnF0", Dump("F0 F0 43 F7"), {},
                  "x: sysex dump, 2 messages, 4 bytes, smallest 1, largest 3; makers: Yamaha 1, no maker ID 1\n"
                  "  offset 0: empty message (F0 directly followed by F0)\n"},
        CheckCase{"NoF0", Dump("01 02"), ctSysexToText,
                  "x: sysex dump, 0 messages\n"
                  "  offset 0: 2 bytes outside any message (the data has no F0)\n"
                  "  no sysex message\n"},
        CheckCase{"UnknownForm", Dump("00 01 02"), {},
                  "x: unknown form\n"
                  "  not a MIDI file (MThd), a sysex dump (first byte F0) or hex text; "
                  "give the conversion type to check it as one\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A text as a Windows editor saves "Unicode": its byte-order mark, then
// UTF-16 units in either byte order.
std::string Utf16(const std::u16string& text, bool little) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    HexText, CheckFiles,
    testing::Values(
        CheckCase{"Clean", "F0 43 10 F7 ; a note\r\nf07e7f0601f7\r\n", {},
                  "x: hex text, 2 messages, 10 bytes, smallest 4, largest 6; makers: Yamaha 1, universal non-real-time 1\n"},
        // The error of Text to Sysex, at the pair that raises it; the counts
        // are of the bytes before it.
        CheckCase{"MalformedPair", "F0 43 F7\r\n  F0 zz F7\r\n", {},
                  "x: hex text, 2 messages, 4 bytes, smallest 1, largest 3; makers: Yamaha 1, no maker ID 1\n"
                  "  line 2, column 6: '0xZZ' is not a valid integer value\n"},
        CheckCase{"BlankInsideAPair", "F 0\n", ctTextToSysex,
                  "x: hex text, 0 messages\n"
                  "  line 1, column 1: '0xF ' is not a valid integer value\n"},
        CheckCase{"NoF7", "F0 43 F7\r\n\tF0 41 10\r\n", {},
                  "x: hex text, 2 messages, 6 bytes, smallest 3, largest 3; makers: Roland 1, Yamaha 1\n"
                  "  line 2, column 2: message without F7, runs to the end of the data\n"},
        // Places named in a problem's text are lines and columns too.
        CheckCase{"NoF7BeforeTheNextMessage", "F0 43\r\n   F0 41 F7\r\n", {},
                  "x: hex text, 2 messages, 5 bytes, smallest 2, largest 3; makers: Roland 1, Yamaha 1\n"
                  "  line 1, column 1: message without F7, cut off by the next F0 at line 2, column 4\n"},
        // A controller change before the sysex: stray bytes for a dump ...
        CheckCase{"OtherMidiForADump", "B0 07 64\r\nF0 43 F7\r\n", ctTextToSysex,
                  "x: hex text, 1 message, 3 bytes, smallest 3, largest 3; makers: Yamaha 1\n"
                  "  line 1, column 1: 3 bytes outside any message (before the first F0)\n"},
        // ... and what the window's hints allow for a MIDI file.
        CheckCase{"OtherMidiForAMidiFile", "B0 07 64\r\nF0 43 F7\r\n", ctTextToMidi,
                  "x: hex text, 1 message, 3 bytes, smallest 3, largest 3; makers: Yamaha 1\n"},
        CheckCase{"OnlyComments", "; nothing here\r\n", {}, "x: hex text, 0 messages\n  no sysex message\n"},
        // A UTF-16 text is told by its characters, as the conversion decodes them.
        CheckCase{"Utf16Little", Utf16(u"F0 41 F7\r\n", true), {},
                  "x: hex text, 1 message, 3 bytes, smallest 3, largest 3; makers: Roland 1\n"},
        CheckCase{"Utf16Big", Utf16(u"f0 7e 7f 06 01 f7", false), {},
                  "x: hex text, 1 message, 6 bytes, smallest 6, largest 6; makers: universal non-real-time 1\n"},
        CheckCase{"Utf16MalformedPair", Utf16(u"F0 43 F7\r\n  F0 zz F7\r\n", true), {},
                  "x: hex text, 2 messages, 4 bytes, smallest 1, largest 3; makers: Yamaha 1, no maker ID 1\n"
                  "  line 2, column 6: '0xZZ' is not a valid integer value\n"},
        CheckCase{"Utf16WithAControlCharacter", Utf16(u"F0 41\x01 F7", true), {},
                  "x: unknown form\n"
                  "  not a MIDI file (MThd), a sysex dump (first byte F0) or hex text; "
                  "give the conversion type to check it as one\n"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    MidiFiles, CheckFiles,
    testing::Values(
        // Delta 0, tempo meta event, delta 0, a complete sysex event, end of track.
        CheckCase{"Clean", Smf("00 FF 51 03 07 A1 20 00 F0 03 43 10 F7 00 FF 2F 00"), {},
                  "x: MIDI file, 1 message, 4 bytes, smallest 4, largest 4, 0 split over continuation packets, 1 sysex event in the file; makers: Yamaha 1\n"},
        // A message in a sysex event (F0 03 43 10 4C) and a continuation packet (10 F7 02 00 F7).
        CheckCase{"SplitMessage", Smf("00 F0 03 43 10 4C 10 F7 02 00 F7 00 FF 2F 00"), {},
                  "x: MIDI file, 1 message, 6 bytes, smallest 6, largest 6, 1 split over continuation packets, 1 sysex event in the file; makers: Yamaha 1\n"},
        CheckCase{"NotAMidiFile", Dump("F0 43 10 4C 00 00 7E F7 F0 43 10 4C 00 F7"), ctMidiToSysex,
                  "x: unknown form\n"
                  "  File x is NOT a Standard Midi File.\n"},
        // The block F0 02 43 10 has no F7; the note-on that follows (00 90 3C 40) is read as its packet.
        CheckCase{"ContinuationThatIsNone", Smf("00 F0 02 43 10 00 90 01 F7 00 FF 2F 00"), {},
                  "x: MIDI file, 1 message, 4 bytes, smallest 4, largest 4, 1 split over continuation packets, 1 sysex event in the file; makers: Yamaha 1\n"
                  "  offset 23: message without F7 where its block ends (offset 26); "
                  "the event at offset 28 (byte 90) is taken for its continuation\n"},
        // A block of 5 bytes with only 2 left in the file.
        CheckCase{"EndsInsideABlock", Smf("00 F0 05 43 10"), {},
                  "x: MIDI file, 1 message, 1 byte, smallest 1, largest 1, 0 split over continuation packets, 1 sysex event in the file\n"
                  "  offset 25: the file ends inside the block of the message at offset 23: There is a problem "
                  "with the sysex block size. Block is 5 bytes. Most likely it is a corrupt Midi file.\n"},
        // The message's block ends without F7 and the file ends before a packet.
        CheckCase{"EndsBeforeAContinuation", Smf("00 F0 02 43 10"), {},
                  "x: MIDI file, 1 message, 3 bytes, smallest 3, largest 3, 0 split over continuation packets, 1 sysex event in the file; makers: Yamaha 1\n"
                  "  offset 27: the file ends inside the message at offset 23, which has no F7\n"},
        // A track-name meta event whose 8 text bytes are cut off after 2.
        CheckCase{"EndsInsideAMetaEvent", Smf("00 FF 03 08 54 72"), {},
                  "x: MIDI file, 0 messages, 0 split over continuation packets, 0 sysex events in the file\n"
                  "  offset 23: the file ends inside the meta event at offset 23\n"},
        CheckCase{"StatusByteInside", Smf("00 F0 03 43 90 F7 00 FF 2F 00"), {},
                  "x: MIDI file, 1 message, 4 bytes, smallest 4, largest 4, 0 split over continuation packets, 1 sysex event in the file; makers: Yamaha 1\n"
                  "  offset 26: byte 90 inside the message at offset 23 (only F7 may be 80 or more)\n"},
        // Two sysex events without a delta time between them: the scan steps over the second F0.
        CheckCase{"MessageSteppedOver", Smf("00 F0 02 43 F7 F0 02 41 F7 00 FF 2F 00"), {},
                  "x: MIDI file, 1 message, 3 bytes, smallest 3, largest 3, 0 split over continuation packets, 1 sysex event in the file; makers: Yamaha 1\n"
                  "  offset 27: F0 directly after the message at offset 23 is stepped over: "
                  "that message is not extracted\n"},
        CheckCase{"EmptyMessage", Smf("00 F0 01 F7 00 FF 2F 00"), {},
                  "x: MIDI file, 1 message, 2 bytes, smallest 2, largest 2, 0 split over continuation packets, 1 sysex event in the file; makers: no maker ID 1\n"
                  "  offset 23: empty message (F0 F7)\n"},
        // A note-on and its note-off only.
        CheckCase{"NoSysex", Smf("00 90 3C 40 60 80 3C 00 00 FF 2F 00"), {},
                  "x: MIDI file, 0 messages, 0 split over continuation packets, 0 sysex events in the file\n  no sysex message\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The names of the problem kinds are what scripts read in the JSON report:
// each kind has its own, as it always had.
TEST(CheckProblemKinds, KeepTheirStableNames) {
    const std::pair<CheckProblemKind, std::string_view> names[] = {
        {CheckProblemKind::BadPair, "bad-pair"},
        {CheckProblemKind::Checksum, "checksum"},
        {CheckProblemKind::ContinuationMisread, "continuation-misread"},
        {CheckProblemKind::EmptyMessage, "empty-message"},
        {CheckProblemKind::EndsInsideEvent, "ends-inside-event"},
        {CheckProblemKind::MissedEvent, "missed-event"},
        {CheckProblemKind::NoF7, "no-f7"},
        {CheckProblemKind::NoSysex, "no-sysex"},
        {CheckProblemKind::NotAnEvent, "not-an-event"},
        {CheckProblemKind::OutsideMessage, "outside-message"},
        {CheckProblemKind::StatusByteInside, "status-byte-inside"},
        {CheckProblemKind::SteppedOver, "stepped-over"},
        {CheckProblemKind::UnknownForm, "unknown-form"},
    };
    for (const auto& [kind, name] : names) EXPECT_EQ(ProblemKindName(kind), name);
}

// ---- The real files.

CheckReport CheckSample(const std::string& relative, std::optional<TConversionType> type = {}) {
    const std::filesystem::path path = SampleFile(relative);
    return CheckBytes(path.filename().string(), AsText(ReadBytes(path.string())), type);
}

class CleanDumps : public testing::TestWithParam<const char*> {};

TEST_P(CleanDumps, AreWholeMessagesFromStartToEnd) {
    REQUIRE_SAMPLES();
    const std::string relative = std::string("syx/") + GetParam();
    const CheckReport report = CheckSample(relative);
    EXPECT_EQ(report.form, SourceForm::SysexDump);
    EXPECT_TRUE(report.problems.empty()) << report.problems.front().text;
    EXPECT_EQ(report.bytes, static_cast<std::int64_t>(std::filesystem::file_size(SampleFile(relative))));
}

INSTANTIATE_TEST_SUITE_P(Samples, CleanDumps,
                         testing::Values("RobsColl.syx", "Boss-DS-330-All.syx", "OB6_Programs_v1.01.syx",
                                         "yamahaDX7II-STUDIOREINE BANK.syx", "full bank A midiOX K5000r.syx",
                                         "test-syx-7e-06-01-id-request.syx"));

TEST(CheckSamples, DumpsTellTheirMessages) {
    REQUIRE_SAMPLES();
    // 10 messages from 7 to 16165 bytes.
    const CheckReport dx7 = CheckSample("syx/yamahaDX7II-STUDIOREINE BANK.syx");
    EXPECT_EQ(dx7.messages, 10);
    EXPECT_EQ(dx7.smallest, 7);
    EXPECT_EQ(dx7.largest, 16165);
    EXPECT_EQ(CheckSample("syx/Boss-DS-330-All.syx").messages, 1809);
}

TEST(CheckSamples, ATruncatedLastMessageIsFound) {
    REQUIRE_SAMPLES();
    // 251 F0 bytes, 250 F7 bytes: the last message runs to the end of the file.
    const auto lines = FormatCheckReport("U220Factory.Syx", CheckSample("syx/U220Factory.Syx"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("U220Factory.Syx: sysex dump, 251 messages, 33883 bytes", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "  offset 33812: message without F7, runs to the end of the data");
}

TEST(CheckSamples, AWrappedDumpIsNoDumpUnlessTheTypeSaysSo) {
    REQUIRE_SAMPLES();
    // A 128-byte MacBinary header, one 16350-byte message, 33 bytes of padding.
    EXPECT_FALSE(CheckSample("syx/ORIGPROG.SYX").form.has_value());
    const CheckReport report = CheckSample("syx/ORIGPROG.SYX", ctSysexToMidi);
    EXPECT_EQ(report.messages, 1);
    EXPECT_EQ(report.largest, 16350);
    ASSERT_EQ(report.problems.size(), 2u);
    EXPECT_EQ(report.problems[0].offset, 0);
    EXPECT_EQ(report.problems[0].text, "128 bytes outside any message (before the first F0)");
    EXPECT_EQ(report.problems[1].offset, 128 + 16350);
}

TEST(CheckSamples, AMidiFileHoldsTheSysexOfItsDump) {
    REQUIRE_SAMPLES();
    // The same FS1R bank as a MIDI file and as a dump.
    const CheckReport mid = CheckSample("mid/Vdfs1r01.mid");
    const CheckReport syx = CheckSample("syx/Vdfs1r01.syx");
    EXPECT_EQ(mid.form, SourceForm::MidiFile);
    EXPECT_TRUE(mid.problems.empty());
    EXPECT_EQ(mid.messages, 256);
    EXPECT_EQ(mid.messages, syx.messages);
    EXPECT_EQ(mid.bytes, syx.bytes);
    EXPECT_EQ(mid.smallest, syx.smallest);
    EXPECT_EQ(mid.largest, syx.largest);
}

TEST(CheckSamples, AMidiFileWithoutSysexSaysSo) {
    REQUIRE_SAMPLES();
    const CheckReport report = CheckSample("mid/test-c-major-scale.mid");
    EXPECT_EQ(report.messages, 0);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].text, "no sysex message");
}

TEST(CheckSamples, AMidiMonitorLogIsNoHexText) {
    REQUIRE_SAMPLES();
    // Its lines begin with a time of day: "13:02:54.122: Out ...".
    const auto lines = FormatCheckReport("juno-ds_midi.log", CheckSample("txt/juno-ds_midi.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "  line 1, column 3: '0x:0' is not a valid integer value");
}

}  // namespace
}  // namespace quorvel::test

namespace quorvel::test {
namespace {

// A dump of F0 bytes alone: every byte an empty message. The report keeps
// the first ten and counts the rest; the summary counts them all.
TEST(CheckBounds, ManyProblemsOfAKindGiveTenLinesAndACount) {
    const std::vector<std::string> lines = FormatCheckReport("x", CheckBytes("x", std::string(25, '\xF0'), {}));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "x: sysex dump, 25 messages, 25 bytes, smallest 1, largest 1; makers: no maker ID 25");
    EXPECT_EQ(lines[10], "  offset 9: empty message (F0 directly followed by F0)");
    EXPECT_EQ(lines[11], "  … and 15 more like it");
}

// One line of 3000 messages without F7: the places in the kept problems'
// texts are found in one walk of the line.
TEST(CheckBounds, ALongLineOfTextNamesItsPlacesByColumn) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "F0 01 ";
    const CheckReport report = CheckBytes("t", text, ctTextToSysex);
    EXPECT_EQ(report.messages, 3000);
    EXPECT_EQ(report.counts.at(CheckProblemKind::NoF7), 3000);
    ASSERT_EQ(report.problems.size(), 10u);
    EXPECT_EQ(report.problems[9].line, 1);
    EXPECT_EQ(report.problems[9].column, 9 * 6 + 1);
    EXPECT_EQ(report.problems[9].text, "message without F7, cut off by the next F0 at line 1, column 61");
}

}  // namespace
}  // namespace quorvel::test

namespace quorvel::test {
namespace {

// GM system on (F0 7E 7F 09 01 F7), a note-on, then a delta time of three
// bytes whose middle byte is F0 (83 F0 00), a note-off and the end of track.
// The conversion's byte scan takes that F0 for a message; a MIDI reader sees
// one sysex event only.
TEST(CheckMidiEvents, AnF0InADeltaTimeIsNoSysexEvent) {
    const CheckReport report =
        CheckBytes("song.mid", Smf("00 F0 05 7E 7F 09 01 F7 00 90 3C 40 83 F0 00 80 3C 00 00 FF 2F 00"), {});
    EXPECT_EQ(report.sysexEvents, 1);
    EXPECT_EQ(report.messages, 2);
    ASSERT_EQ(report.counts.count(CheckProblemKind::NotAnEvent), 1u);
    const auto stray = std::find_if(report.problems.begin(), report.problems.end(),
                                    [](const CheckProblem& p) { return p.kind == CheckProblemKind::NotAnEvent; });
    ASSERT_NE(stray, report.problems.end());
    EXPECT_EQ(stray->offset, 35);
    EXPECT_EQ(stray->text, "the message extracted here is no sysex event of the file: this F0 is in a delta time of track 1");
}

// A sysex event directly followed by F0 without a delta time: the scan
// steps over that F0, and a MIDI reader takes it for the next delta time
// (F0 02), so the file holds one sysex event and nothing is missed.
TEST(CheckMidiEvents, AnF0SteppedOverIsAReadersDeltaTime) {
    const CheckReport report = CheckBytes("x", Smf("00 F0 02 43 F7 F0 02 41 F7 00 FF 2F 00"), {});
    EXPECT_EQ(report.sysexEvents, 1);
    EXPECT_EQ(report.messages, 1);
    EXPECT_EQ(report.counts.count(CheckProblemKind::SteppedOver), 1u);
    EXPECT_EQ(report.counts.count(CheckProblemKind::MissedEvent), 0u);
    EXPECT_EQ(report.counts.count(CheckProblemKind::NotAnEvent), 0u);
}

class ChecksumSamples : public testing::TestWithParam<const char*> {};

// Real Roland and Yamaha dumps check clean; one data byte changed in the
// middle of the first checked message gives exactly one checksum problem.
TEST_P(ChecksumSamples, CheckCleanAndCatchAChangedByte) {
    REQUIRE_SAMPLES();
    const Bytes dump = ReadBytes(SampleFile(std::string("syx/") + GetParam()));
    const CheckReport clean = CheckBytes(GetParam(), AsText(dump), {});
    EXPECT_GT(clean.checksumsChecked, 0);
    EXPECT_EQ(clean.checksumsBad, 0);

    Bytes changed = dump;
    const auto end = std::find(changed.begin(), changed.end(), 0xF7);
    ASSERT_NE(end, changed.end());
    auto& byte = changed[static_cast<std::size_t>((end - changed.begin()) / 2)];
    byte = static_cast<std::uint8_t>((byte + 1) & 0x7F);
    const CheckReport bad = CheckBytes(GetParam(), AsText(changed), {});
    EXPECT_EQ(bad.checksumsBad, 1);
    EXPECT_EQ(bad.counts.at(CheckProblemKind::Checksum), 1);
}

INSTANTIATE_TEST_SUITE_P(Samples, ChecksumSamples,
                         testing::Values("JV1080_AGSOUND1.SYX", "RobsColl.syx", "Boss-DS-330-All.syx",
                                         "Yamaha_TX7_rom1a.syx", "yamahaDX7-ROM2B.SYX"),
                         SampleFileTestName());

}  // namespace
}  // namespace quorvel::test
