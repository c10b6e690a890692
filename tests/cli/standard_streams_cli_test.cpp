// SPDX-License-Identifier: MIT
// quorvel-convert on the standard streams: `-` as FILE and `--output-dir -`.
// Standard output must get exactly the bytes the output file would hold,
// whether standard input is a file or a pipe and whether the output is
// small or spans several of the windows it is handed over in; every
// message goes to stderr.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

std::string Program() { return ShellQuote(std::string(QUORVEL_BIN_DIR) + "/quorvel-convert"); }

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A sysex dump of count messages, each with body bytes of data.
Bytes Dump(int count, std::size_t body) {
    Bytes dump;
    for (int i = 0; i < count; ++i) {
        dump.push_back(0xF0);
        dump.insert(dump.end(), body, static_cast<std::uint8_t>(0x10 + i));
        dump.push_back(0xF7);
    }
    return dump;
}

// The dump as hex text, a line per message.
Bytes TextOf(int count, std::size_t body) {
    const Bytes dump = Dump(count, body);
    std::string text;
    for (std::size_t at = 0; at < dump.size(); at += body + 2)
        text += HexLine(Bytes(dump.begin() + static_cast<std::ptrdiff_t>(at),
                              dump.begin() + static_cast<std::ptrdiff_t>(at + body + 2))) + "\r\n";
    return Bytes(text.begin(), text.end());
}

// A format-0 MIDI file whose one track holds the dump's messages as sysex
// events, each body with its F7 and a length of three bytes.
Bytes MidiOf(int count, std::size_t body) {
    Bytes track;
    for (int i = 0; i < count; ++i) {
        const std::size_t length = body + 1;
        track.insert(track.end(), {0x00, 0xF0, static_cast<std::uint8_t>(0x80 | (length >> 14 & 0x7F)),
                                   static_cast<std::uint8_t>(0x80 | (length >> 7 & 0x7F)),
                                   static_cast<std::uint8_t>(length & 0x7F)});
        track.insert(track.end(), body, static_cast<std::uint8_t>(0x10 + i));
        track.push_back(0xF7);
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes file = Hex("4D 54 68 64 00 00 00 06 00 00 00 01 00 60 4D 54 72 6B");
    const std::size_t n = track.size();
    file.insert(file.end(), {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                             static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

struct TypeCase {
    const char* type;
    const char* input;   // the input file's name
    const char* output;  // the name its output file gets
    Bytes (*make)(int count, std::size_t body);
};

// Small: one window. Large: several, so that a MIDI file's track length is
// patched after its start was handed over.
struct SizeCase {
    const char* name;
    int count;
    std::size_t body;
};

// How standard input is given: a file it reads from, or a pipe of unknown size.
enum class StdinKind { Redirected, Piped };

class StandardOutput : public ::testing::TestWithParam<std::tuple<TypeCase, SizeCase, StdinKind>> {};

TEST_P(StandardOutput, HoldsExactlyTheBytesOfTheOutputFile) {
    const auto& [type, size, stdinKind] = GetParam();
    TempDir dir;
    fs::create_directory(dir.path() / "out");
    WriteBytes(dir / type.input, type.make(size.count, size.body));
    const std::string t = std::string("-t ") + type.type;

    const CommandResult file = RunCli(t + " -o out " + type.input, dir.path().string());
    ASSERT_EQ(file.code, 0) << file.err;
    const std::string expected = AsText(ReadBytes(dir / (std::string("out/") + type.output)));
    ASSERT_FALSE(expected.empty());

    const std::string stdinArgs = t + " -";
    const CommandResult fromStdin =
        stdinKind == StdinKind::Piped
            ? RunCommand("cat " + std::string(type.input) + " | " + Program() + " " + stdinArgs, dir.path().string())
            : RunCli(stdinArgs + " < " + type.input, dir.path().string());
    EXPECT_EQ(fromStdin.code, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.err, "");
    EXPECT_TRUE(fromStdin.out == expected) << "stdout has " << fromStdin.out.size() << " bytes, the file "
                                           << expected.size();

    const CommandResult oneFile = RunCli(t + " -o - " + type.input, dir.path().string());
    EXPECT_EQ(oneFile.code, 0) << oneFile.err;
    EXPECT_EQ(oneFile.err, "");
    EXPECT_TRUE(oneFile.out == expected) << "stdout has " << oneFile.out.size() << " bytes";
    // Nothing was written beside the output folder's file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.type; }
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(StdinKind kind, std::ostream* os) { *os << (kind == StdinKind::Piped ? "Piped" : "Redirected"); }
INSTANTIATE_TEST_SUITE_P(
    EveryType, StandardOutput,
    ::testing::Combine(::testing::Values(TypeCase{"midi-to-sysex", "in.mid", "in.SYX", MidiOf},
                                         TypeCase{"sysex-to-midi", "in.syx", "in.MID", Dump},
                                         TypeCase{"sysex-to-text", "in.syx", "in.TXT", Dump},
                                         TypeCase{"text-to-sysex", "in.txt", "in.SYX", TextOf},
                                         TypeCase{"text-to-midi", "in.txt", "in.MID", TextOf}),
                       ::testing::Values(SizeCase{"Small", 2, 5}, SizeCase{"Large", 3, std::size_t{300} << 10}),
                       ::testing::Values(StdinKind::Redirected, StdinKind::Piped)),
    [](const auto& info) {
        std::string name = std::string(std::get<0>(info.param).type) + "_" + std::get<1>(info.param).name +
                           (std::get<2>(info.param) == StdinKind::Piped ? "_Piped" : "_Redirected");
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

struct MessageCase {
    const char* name;
    const char* commandLine;  // after the program's name, run in a folder with ok.syx
    const char* piped;        // printf's text for standard input, or nullptr
    int code;
    const char* err;  // "{dir}" stands for the folder
};

class StandardStreamMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(StandardStreamMessage, GoesToStderrAndNothingToStdout) {
    TempDir dir;
    WriteBytes(dir / "ok.syx", Hex("F0 7E 7F 09 01 F7"));
    const MessageCase c = GetParam();
    const std::string run = Program() + " " + c.commandLine;
    const CommandResult r = RunCommand(c.piped ? "printf '" + std::string(c.piped) + "' | " + run : run, dir.path().string());
    std::string expected = c.err;
    for (auto at = expected.find("{dir}"); at != std::string::npos; at = expected.find("{dir}"))
        expected.replace(at, 5, dir.path().string());
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, StandardStreamMessage,
    ::testing::Values(
        MessageCase{"StdinTwice", "-t sysex-to-text - - < ok.syx", nullptr, 2,
                    "quorvel-convert: - (standard input) can be given only once\n"},
        MessageCase{"StdinTwiceInCheck", "--check - - < ok.syx", nullptr, 2,
                    "quorvel-convert: - (standard input) can be given only once\n"},
        MessageCase{"TwoFilesToStdout", "-t sysex-to-text -o - ok.syx ok.syx", nullptr, 2,
                    "quorvel-convert: standard output takes the output of one FILE; 2 given\n"},
        MessageCase{"StdinBesideAFile", "-t sysex-to-text ok.syx - < ok.syx", nullptr, 2,
                    "quorvel-convert: standard output takes the output of one FILE; 2 given\n"},
        MessageCase{"NoFileToStdout", "-t sysex-to-text -o -", nullptr, 2,
                    "quorvel-convert: standard output takes the output of one FILE; 0 given\n"},
        MessageCase{"StdinWithAnOutputFolder", "-t sysex-to-text -o out - < ok.syx", nullptr, 2,
                    "quorvel-convert: the output of - (standard input) goes to standard output; "
                    "--output-dir out names no place for it\n"},
        // The pairs before the malformed one are not sent: the file would
        // not be written at all.
        MessageCase{"MalformedPairFromStdin", "-t text-to-sysex -", "F0 7E ZZ F7\\r\\n", 1,
                    "quorvel-convert: '0xZZ' is not a valid integer value\n"
                    "quorvel-convert: in standard input, line 1, column 7\n"
                    "quorvel-convert: not converted: standard input\n"},
        MessageCase{"MalformedPairLate", "-t text-to-midi -", "F0 41 F7\\nF0 4G F7\\n", 1,
                    "quorvel-convert: '0x4G' is not a valid integer value\n"
                    "quorvel-convert: in standard input, line 2, column 4\n"
                    "quorvel-convert: not converted: standard input\n"},
        MessageCase{"NotAMidiFileFromStdin", "-t midi-to-sysex - < ok.syx", nullptr, 1,
                    "quorvel-convert: File standard input is NOT a Standard Midi File.\n"
                    "quorvel-convert: hint: standard input looks like a sysex dump; did you mean --type sysex-to-midi?\n"},
        MessageCase{"StdinIsAFolder", "-t sysex-to-midi - < .", nullptr, 1,
                    "quorvel-convert: Cannot read standard input (Is a directory)\n"},
        MessageCase{"MissingFileToStdout", "-t sysex-to-text -o - missing.syx", nullptr, 1,
                    "quorvel-convert: Can't open file to read : {dir}/missing.syx\n"
                    "quorvel-convert: No such file or directory\n"
                    "quorvel-convert: not converted: {dir}/missing.syx\n"},
        MessageCase{"StdoutFull", "-t sysex-to-midi - < ok.syx > /dev/full", nullptr, 1,
                    "quorvel-convert: Cannot write to standard output (No space left on device)\n"},
        MessageCase{"StreamedStdoutFull", "-t sysex-to-text -o - ok.syx > /dev/full", nullptr, 1,
                    "quorvel-convert: Cannot write to standard output (No space left on device)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MalformedPairAfterWindows, SendsNothing) {
    // A file would not be written at all; the windows of pairs before the
    // malformed one must not reach standard output either.
    TempDir dir;
    Bytes text = TextOf(3, std::size_t{300} << 10);
    const Bytes bad = Hex("46 30 20 5A 5A 0D 0A");  // "F0 ZZ" CR LF
    text.insert(text.end(), bad.begin(), bad.end());
    WriteBytes(dir / "in.txt", text);
    const CommandResult r = RunCli("-t text-to-sysex - < in.txt", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.size(), 0u);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "quorvel-convert: '0xZZ' is not a valid integer value");
}

// A reader that stops early: with SIGPIPE ignored the failed write is
// reported; with its default action the program ends quietly, as Unix tools
// do. Either way the folder holds nothing new.
struct ClosedPipeCase {
    const char* name;
    const char* setup;  // shell text before the pipeline
    const char* wrap;   // runs the program under it
    int status;         // the program's exit status as the shell gives it
    const char* err;
};

class ClosedPipe : public ::testing::TestWithParam<ClosedPipeCase> {};

TEST_P(ClosedPipe, EndsTheRunAsUnixToolsDo) {
    TempDir dir;
    // Its hex text is far more than a pipe holds.
    WriteBytes(dir / "big.syx", Dump(4, std::size_t{256} << 10));
    const ClosedPipeCase c = GetParam();
    const CommandResult r =
        RunCommand(std::string(c.setup) + "{ " + c.wrap + Program() + " -t sysex-to-text - < big.syx; echo $? >status; } | head -c 3",
                   dir.path().string());
    EXPECT_EQ(r.out, "F0 ");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(ReadText(dir / "status"), std::to_string(c.status) + "\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

void PrintTo(const ClosedPipeCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedPipe,
    ::testing::Values(ClosedPipeCase{"SigpipeIgnored", "trap '' PIPE; ", "", 1,
                                     "quorvel-convert: Cannot write to standard output (Broken pipe)\n"},
                      ClosedPipeCase{"SigpipeDefault", "", "env --default-signal=PIPE ", 128 + SIGPIPE, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckOfStdin, NamesStandardInputInTheReport) {
    TempDir dir;
    WriteBytes(dir / "x.syx", Hex("F0 7E 7F 09 01 F7 F0 43"));
    const CommandResult r = RunCommand("cat x.syx | " + Program() + " --check -", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "standard input: sysex dump, 2 messages, 8 bytes, smallest 2, largest 6; makers: Yamaha 1, universal non-real-time 1");
    EXPECT_NE(r.out.find("offset 6:"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace quorvel::test
