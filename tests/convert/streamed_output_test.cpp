// SPDX-License-Identifier: MIT
// The batch run streams every output to its file as it is built, in pieces
// of 256 KiB, and writes a long run of input bytes straight through; the
// track length of a MIDI file is filled in last, in the file. The files must
// hold exactly what the converters build in memory.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "tests/support/fake_host.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// Messages of 100 to 4000 bytes across several output pieces, and two
// messages longer than a piece, one of them the last.
Bytes DumpAcrossPieces() {
    std::mt19937 rng(11);
    Bytes dump;
    auto message = [&](std::size_t length) {
        dump.push_back(0xF0);
        for (std::size_t i = 2; i < length; ++i) dump.push_back(static_cast<std::uint8_t>(rng() & 0x7F));
        dump.push_back(0xF7);
    };
    while (dump.size() < (std::size_t{600} << 10)) message(100 + rng() % 3900);
    message(std::size_t{300} << 10);
    while (dump.size() < (std::size_t{1200} << 10)) message(100 + rng() % 3900);
    message(std::size_t{700} << 10);
    return dump;
}

class StreamedOutput : public ::testing::Test {
protected:
    // The output file of a batch run of type on input, a file named name.
    Bytes BatchOutput(int type, const Bytes& input, const std::string& name, const std::string& output) {
        fs::create_directories(dir.path() / "out");
        WriteBytes(dir / name, input);
        FakeRun run(type);
        run.host.inputFolder = dir.path().string();
        run.host.outputFolder = dir / "out";
        run.host.dialog.choice = {dir / name};
        run.job.bOpenFilesClick();
        EXPECT_TRUE(run.host.Boxes().empty());
        return ReadBytes(dir / ("out/" + output));
    }

    // What a converter builds in memory from input.
    template <class Convert>
    static Bytes InMemory(int type, const Bytes& input, Convert convert) {
        FakeRun run(type);
        LoadInput(run.job, input);
        convert(run.job);
        return Bytes(run.job.OutBuf.data(), run.job.OutBuf.data() + run.job.OutLen);
    }

    TempDir dir;
};

TEST_F(StreamedOutput, SysexToMidiFileIsTheImageBuiltInMemory) {
    const Bytes dump = DumpAcrossPieces();
    const Bytes image = InMemory(ctSysexToMidi, dump, [](ConversionJob& job) {
        job.IndexSysexStarts(0);
        job.BuildSmfFromSysex();
    });
    ASSERT_GT(image.size(), std::size_t{1} << 20);
    EXPECT_EQ(BatchOutput(ctSysexToMidi, dump, "d.syx", "d.MID"), image);
}

TEST_F(StreamedOutput, MidiToSysexFileIsTheDumpExtractedInMemory) {
    const Bytes dump = DumpAcrossPieces();
    const Bytes smf = InMemory(ctSysexToMidi, dump, [](ConversionJob& job) {
        job.IndexSysexStarts(0);
        job.BuildSmfFromSysex();
    });
    const Bytes extracted = InMemory(ctMidiToSysex, smf, [](ConversionJob& job) {
        job.SkipToFirstSysex();
        job.ExtractSysexFromSmf();
    });
    EXPECT_EQ(extracted, dump);
    EXPECT_EQ(BatchOutput(ctMidiToSysex, smf, "d.mid", "d.SYX"), dump);
}

}  // namespace
}  // namespace quorvel::test
