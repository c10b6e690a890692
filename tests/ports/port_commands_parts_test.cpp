// SPDX-License-Identifier: MIT
// The parts of the port commands that need no port: which port a PORT
// argument names, the progress text, and the files sent and written.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/port_files.h"
#include "cli/progress_line.h"
#include "midi/port_choice.h"
#include "tests/ports/fakes.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

struct ChoiceCase {
    const char* name;
    std::string text;
    std::string chosen;  // empty: none, with the reason
    std::string reason;
};

class Choice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, NamesOnePortOrSaysWhyNot) {
    const std::vector<std::string> names{"synth:in", "synth:in2", "Midi Through:Port-0 14:0"};
    std::string reason;
    const auto chosen = midi::ChoosePort(names, GetParam().text, "output", reason);
    EXPECT_EQ(chosen.value_or(""), GetParam().chosen);
    EXPECT_EQ(reason, GetParam().reason);
}

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, Choice,
    ::testing::Values(
        ChoiceCase{"Index", "2", "Midi Through:Port-0 14:0", ""},
        ChoiceCase{"IndexPastTheEnd", "3", "",
                   "There is no output port 3 (the output ports are 0 to 2; --list-ports lists them)"},
        // A whole name wins over the longer name it is part of.
        ChoiceCase{"WholeName", "synth:in", "synth:in", ""},
        ChoiceCase{"PartOfOneName", "Through", "Midi Through:Port-0 14:0", ""},
        ChoiceCase{"PartOfSeveral", "synth", "",
                   "The name \"synth\" fits several output ports: \"synth:in\", \"synth:in2\"; "
                   "give more of the name, or the port's number"},
        ChoiceCase{"NoSuchName", "piano", "", "There is no output port \"piano\" (--list-ports lists them)"},
        ChoiceCase{"Empty", "", "", "There is no output port \"\" (--list-ports lists them)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RequestCase {
    const char* name;
    std::string input;
    std::vector<std::string> outputs;
    bool systemTells;    // the system names the devices: the part before "/"
    std::string chosen;  // empty: none, with the reason
    std::string reason;
};

class RequestPort : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestPort, IsTheOneOutputOfTheInputsDevice) {
    const RequestCase& c = GetParam();
    const midi::DeviceOfPort tells = [](const std::string& port) { return port.substr(0, port.find('/')); };
    const midi::DeviceOfPort cannotTell = [](const std::string&) { return std::string(); };
    std::string reason;
    const auto chosen = midi::RequestPortFor(c.input, c.outputs, c.systemTells ? tells : cannotTell, reason);
    EXPECT_EQ(chosen.value_or(""), c.chosen);
    EXPECT_EQ(reason, c.reason);
}

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestPort,
    ::testing::Values(
        // JACK's and the sequencer's names: the client before the first ':'.
        RequestCase{"SameClientByName", "synthr:out", {"other:in", "synthr:in", "synthr2:in"}, false, "synthr:in", ""},
        RequestCase{"AlsaStyleNames", "K5000:K5000 MIDI 1 24:0", {"Midi Through:Port-0 14:0", "K5000:K5000 MIDI 1 24:0"},
                    false, "K5000:K5000 MIDI 1 24:0", ""},
        // What the system tells wins over the names.
        RequestCase{"TheSystemTells", "dev/a:out", {"dev/b:in", "a:in"}, true, "dev/b:in", ""},
        RequestCase{"NoOutputOfTheDevice", "synthr:out", {"other:in", "x:in"}, false, "",
                    "The request has no output port to go to: \"synthr\", the device of the input \"synthr:out\", "
                    "has none; --request-port names one of \"other:in\", \"x:in\""},
        RequestCase{"NoOutputsAtAll", "synthr:out", {}, false, "",
                    "The request has no output port to go to: \"synthr\", the device of the input \"synthr:out\", "
                    "has none; there are no output ports"},
        RequestCase{"SeveralOutputs", "synthr:out", {"synthr:in", "synthr:thru", "other:in"}, false, "",
                    "The request could go to several output ports: \"synthr\", the device of the input "
                    "\"synthr:out\", has \"synthr:in\", \"synthr:thru\"; --request-port names one"},
        RequestCase{"NoDeviceInTheName", "Keyboard", {"Keyboard", "other:in"}, false, "",
                    "Which output port the request goes to is not known: the input \"Keyboard\" names no device; "
                    "--request-port names one of \"Keyboard\", \"other:in\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Progress, TextRoundsTheTimeLeftUp) {
    midi::SendProgress p{1200, 5000, 3, 12, 1500ms};
    EXPECT_EQ(ProgressText(p), "sent 1200 of 5000 bytes, 3 of 12 messages, 2 s left");
    p.left = {};
    EXPECT_EQ(ProgressText(p), "sent 1200 of 5000 bytes, 3 of 12 messages, 0 s left");
    // The largest time the sender's plan can hold (its sums stop there).
    p.left = midi::Duration::max();
    EXPECT_EQ(ProgressText(p), "sent 1200 of 5000 bytes, 3 of 12 messages, 9223372037 s left");
}

TEST(Progress, ATerminalGetsOneLineWrittenOverALogALineNowAndThen) {
    FakeClock clock;
    std::ostringstream terminal;
    std::ostringstream log;
    ProgressLine onTerminal(terminal, true, clock);
    ProgressLine inLog(log, false, clock);
    for (int i = 0; i <= 100; ++i) {
        const midi::SendProgress p{i * 10, 1000, i, 100, {}};
        onTerminal.Update(p);
        inLog.Update(p);
        clock.SleepFor(100ms);  // ten seconds in all
    }
    onTerminal.End();
    inLog.End();
    const std::string shown = terminal.str();
    EXPECT_EQ(shown.find('\n'), shown.size() - 1) << "one line, ended at the end";
    EXPECT_NE(shown.find("\rquorvel-convert: sent 1000 of 1000 bytes"), std::string::npos) << "the last shown";
    // At 0, 5 and 10 s.
    EXPECT_EQ(log.str(), "quorvel-convert: sent 0 of 1000 bytes, 0 of 100 messages, 0 s left\n"
                         "quorvel-convert: sent 500 of 1000 bytes, 50 of 100 messages, 0 s left\n"
                         "quorvel-convert: sent 1000 of 1000 bytes, 100 of 100 messages, 0 s left\n");
}

struct FileCase {
    const char* name;
    std::string fileName;
    std::string content;                // written as is
    std::vector<std::string> messages;  // what is sent
};

class FileMessages : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileMessages, AreCutAsTheConvertersCutThem) {
    TempDir dir;
    const std::string path = dir / GetParam().fileName;
    const std::string& content = GetParam().content;
    WriteBytes(path, Bytes(content.begin(), content.end()));
    std::vector<Bytes> messages;
    std::vector<std::string> errors;
    EXPECT_TRUE(ReadFileMessages(path, messages, errors));
    EXPECT_TRUE(errors.empty());
    std::vector<std::string> got;
    for (const Bytes& m : messages) got.push_back(HexLine(m));
    EXPECT_EQ(got, GetParam().messages);
}

std::string Text(const std::string& hex) {
    const Bytes b = Hex(hex);
    return {b.begin(), b.end()};
}

// MThd, 6, format 0, 1 track, 96; MTrk of 12 bytes: F0 3 43 10 F7, then end
// of track.
std::string OneSysexMidiFile() {
    return Text("4D 54 68 64 00 00 00 06 00 00 00 01 00 60 4D 54 72 6B 00 00 00 0C "
                "00 F0 03 43 10 F7 00 FF 2F 00");
}

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, FileMessages,
    ::testing::Values(
        // Bytes before the first F0 are no message; those after an F7 go
        // with the message before, as Sysex to Midi cuts them.
        FileCase{"Syx", "a.syx", Text("00 F0 01 F7 55 F0 02 F7"), {"F0 01 F7 55", "F0 02 F7"}},
        FileCase{"SyxInCapitals", "A.SYX", Text("F0 01 F7"), {"F0 01 F7"}},
        // A name of no known type, or of none, holds raw bytes.
        FileCase{"OtherExtension", "a.bin", Text("F0 01 F7 F0 02 F7"), {"F0 01 F7", "F0 02 F7"}},
        FileCase{"NoExtension", "dump", Text("F0 01 F7"), {"F0 01 F7"}},
        FileCase{"HexText", "a.txt", "F0 43 10 F7 ; a comment\r\nF0 7E F7\r\n", {"F0 43 10 F7", "F0 7E F7"}},
        FileCase{"Midi", "a.mid", OneSysexMidiFile(), {"F0 43 10 F7"}},
        FileCase{"MidiInCapitals", "A.MID", OneSysexMidiFile(), {"F0 43 10 F7"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileMessages, AFileThatFailsGivesTheConvertersMessageAndNothingElse) {
    TempDir dir;
    WriteBytes(dir / "bad.txt", Hex("46 30 20 5A 5A"));  // "F0 ZZ"
    WriteBytes(dir / "notmidi.mid", Hex("F0 01 F7"));
    std::vector<Bytes> messages{Hex("F0 55 F7")};
    std::vector<std::string> errors;
    EXPECT_FALSE(ReadFileMessages(dir / "bad.txt", messages, errors));
    EXPECT_FALSE(ReadFileMessages(dir / "notmidi.mid", messages, errors));
    EXPECT_FALSE(ReadFileMessages(dir / "missing.syx", messages, errors));
    EXPECT_EQ(messages.size(), 1u) << "nothing of a failed file is taken";
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "'0xZZ' is not a valid integer value");
    EXPECT_EQ(errors[1], "File notmidi.mid is NOT a Standard Midi File.");
    EXPECT_EQ(errors[2].rfind("Can't open file to read : " + (dir / "missing.syx"), 0), 0u) << errors[2];
}

TEST(ReceivedFile, IsWrittenByItsExtensionAndAFailureLeavesTheOldFile) {
    TempDir dir;
    const Bytes dump = Hex("F0 43 10 F7");
    std::string error;
    ASSERT_TRUE(WriteReceivedFile(dir / "a.syx", dump, error)) << error;
    ASSERT_TRUE(WriteReceivedFile(dir / "a.TXT", dump, error)) << error;
    ASSERT_TRUE(WriteReceivedFile(dir / "a.mid", dump, error)) << error;
    EXPECT_EQ(ReadBytes(dir / "a.syx"), dump);
    // As Sysex to Text writes it: a line for the message, then the empty last line.
    EXPECT_EQ(ReadText(dir / "a.TXT"), "F0 43 10 F7 \r\n\r\n");
    const Bytes midi = ReadBytes(dir / "a.mid");
    ASSERT_GE(midi.size(), 4u);
    EXPECT_EQ(std::string(midi.begin(), midi.begin() + 4), "MThd");

    std::filesystem::create_directory(dir.path() / "folder.syx");
    EXPECT_FALSE(WriteReceivedFile(dir / "folder.syx", dump, error));
    EXPECT_EQ(error.rfind("Failed to Open File to write\n" + (dir / "folder.syx"), 0), 0u) << error;
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder.syx"));
}

}  // namespace
}  // namespace quorvel::test
