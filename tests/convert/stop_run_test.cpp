// SPDX-License-Identifier: MIT
// A big file's turn reports its progress to the host, and the host can stop
// it there: the stopped file gets no output (an older one of its name
// stays), the outputs of the files before it stay, and no temporary file
// is left in the output folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/support/fake_host.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t BigMessage = std::int64_t{3} << 20;
constexpr std::int64_t FewestBytesBetweenReports = std::int64_t{64} << 10;

// F0 7D, then count data bytes 01, then F7: one long non-commercial message.
std::string BigDump(std::int64_t count) {
    std::string bytes = "\xF0\x7D";
    bytes.append(static_cast<std::size_t>(count), '\x01');
    return bytes + "\xF7";
}

// The same message as hex text, 32 pairs a line.
std::string BigText(std::int64_t count) {
    const std::string dump = BigDump(count);
    std::string text;
    static const char digits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < dump.size(); ++i) {
        const auto byte = static_cast<unsigned char>(dump[i]);
        text += digits[byte >> 4];
        text += digits[byte & 15];
        text += (i % 32 == 31) ? "\r\n" : " ";
    }
    return text + "\r\n";
}

// A format-0 MIDI file whose one track holds the dump as a sysex event.
std::string BigMidiFile(std::int64_t count) {
    const std::string dump = BigDump(count);
    std::string event = std::string(1, '\0') + '\xF0';
    // The event's length (all bytes after F0) as a variable-length quantity.
    std::uint32_t length = static_cast<std::uint32_t>(dump.size() - 1);
    std::string quantity(1, static_cast<char>(length & 0x7F));
    for (length >>= 7; length > 0; length >>= 7) quantity.insert(0, 1, static_cast<char>(0x80 | (length & 0x7F)));
    event += quantity + dump.substr(1) + std::string("\x00\xFF\x2F\x00", 4);
    const auto be32 = [](std::size_t n) {
        return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                           static_cast<char>(n)};
    };
    return std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14) + "MTrk" + be32(event.size()) + event;
}

// A host that stops the run at the first report for the file at stopAt.
class StoppingHost : public FakeHost {
public:
    std::int64_t stopAt = -1;
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;  // done, total of every report
    bool FileProgress(std::int64_t index, std::int64_t done, std::int64_t total) override {
        reports.emplace_back(done, total);
        return index != stopAt;
    }
};

struct StopCase {
    const char* name;
    int type;
    std::string (*input)(std::int64_t);
    const char* inputExt;
    const char* outputExt;
};

class StopRun : public ::testing::TestWithParam<StopCase> {
protected:
    std::vector<std::string> Inputs() {
        const StopCase& c = GetParam();
        fs::create_directory(dir.path() / "out");
        host.inputFolder = dir.path().string();
        host.outputFolder = dir / "out";
        host.type = c.type;
        // A small first file, then a big one.
        for (const auto& [name, size] : {std::pair{"small", std::int64_t{16}}, {"big", BigMessage}}) {
            const std::string bytes = c.input(size);
            WriteBytes(dir / (std::string(name) + c.inputExt), Bytes(bytes.begin(), bytes.end()));
            host.dialog.choice.push_back(dir / (std::string(name) + c.inputExt));
        }
        return host.dialog.choice;
    }
    std::set<std::string> OutputFolder() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path() / "out")) names.insert(entry.path().filename().string());
        return names;
    }
    TempDir dir;
    StoppingHost host;
};

TEST_P(StopRun, LeavesNothingOfTheStoppedFile) {
    const StopCase& c = GetParam();
    Inputs();
    const std::string older = "an output of an earlier run";
    const std::string bigOutput = dir / (std::string("out/big.") + c.outputExt);
    WriteBytes(bigOutput, Bytes(older.begin(), older.end()));
    host.stopAt = 1;
    ConversionJob job(host);
    EXPECT_THROW(job.bOpenFilesClick(), ERunStopped);

    EXPECT_EQ(OutputFolder(), (std::set<std::string>{std::string("small.") + c.outputExt,
                                                      std::string("big.") + c.outputExt}));
    EXPECT_EQ(ReadText(bigOutput), older);
    EXPECT_FALSE(ReadText(dir / (std::string("out/small.") + c.outputExt)).empty());
}

TEST_P(StopRun, ReportsTheWholeFileInSteps) {
    Inputs();
    ConversionJob job(host);
    job.bOpenFilesClick();

    EXPECT_EQ(OutputFolder().size(), 2u);
    ASSERT_FALSE(host.reports.empty());
    // The big file's reports: rising in steps, up to the whole of the work.
    std::int64_t before = -1;
    std::int64_t last = 0, total = 0;
    for (const auto& [done, of] : host.reports) {
        if (of < FewestBytesBetweenReports) continue;  // the small file's
        if (before >= 0 && done != of) {
            EXPECT_GE(done - before, FewestBytesBetweenReports);
        }
        EXPECT_LE(done, of);
        if (total > 0) {
            EXPECT_EQ(of, total);
        }
        before = done;
        last = done;
        total = of;
    }
    EXPECT_GT(total, BigMessage);
    EXPECT_EQ(last, total);
}

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

const StopCase StopCases[] = {
    {"MidiToSysex", ctMidiToSysex, BigMidiFile, ".mid", "SYX"},
    {"SysexToMidi", ctSysexToMidi, BigDump, ".syx", "MID"},
    {"SysexToText", ctSysexToText, BigDump, ".syx", "TXT"},
    {"TextToSysex", ctTextToSysex, BigText, ".txt", "SYX"},
    {"TextToMidi", ctTextToMidi, BigText, ".txt", "MID"},
};

INSTANTIATE_TEST_SUITE_P(EveryType, StopRun, ::testing::ValuesIn(StopCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::test
