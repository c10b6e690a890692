// SPDX-License-Identifier: MIT
// Midi to Sysex on real files: the output must be the sysex that mido, an
// independent SMF parser, reads from them. In these files every sysex event
// ends in F7 and no F0 or FF stands where the byte scan would take it
// differently, so both readings agree.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tests/support/fake_host.h"
#include "tests/support/run_command.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

constexpr const char* Python = "/usr/bin/python3";

// Prints, in hex, every sysex message of the file as F0, its data, F7.
constexpr const char* MidoScript = R"(import sys, mido
out = bytearray()
for track in mido.MidiFile(sys.argv[1]).tracks:
    for msg in track:
        if msg.type == 'sysex':
            out += bytes([0xF0]) + bytes(msg.data) + bytes([0xF7])
sys.stdout.write(out.hex())
)";

bool MidoAvailable() {
    static const bool available =
        std::filesystem::exists(Python) &&
        std::system((std::string(Python) + " -c 'import mido' >/dev/null 2>&1").c_str()) == 0;
    return available;
}

Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

Bytes SysexByMido(const std::string& path, const TempDir& dir) {
    const std::string script = dir / "read_sysex.py";
    WriteBytes(script, Bytes(MidoScript, MidoScript + std::char_traits<char>::length(MidoScript)));
    const CommandResult r =
        RunCommand(std::string(Python) + " " + ShellQuote(script) + " " + ShellQuote(path), dir.path().string());
    EXPECT_EQ(r.code, 0) << "mido could not read " << path << ": " << r.err;
    return FromHex(r.out);
}

// Both steps on the file's bytes in a buffer that ends at the last byte.
Bytes Extract(const Bytes& file, std::vector<std::string>* boxes) {
    FakeRun run(ctMidiToSysex);
    ConversionJob& job = run.job;
    job.FileSize = job.InLen = static_cast<std::int64_t>(file.size());
    job.InBuf.Allocate(job.InLen);
    std::memcpy(job.InBuf.data(), file.data(), file.size());
    job.OutBuf.Allocate(2 * job.FileSize);
    job.SkipToFirstSysex();
    job.ExtractSysexFromSmf();
    *boxes = run.host.Boxes();
    return Bytes(job.OutBuf.data(), job.OutBuf.data() + job.OutLen);
}

Bytes ExtractSample(const std::string& relative) {
    const Bytes file = ReadBytes(SampleFile(relative));
    std::vector<std::string> boxes;
    Bytes out = Extract(file, &boxes);
    EXPECT_TRUE(boxes.empty()) << relative;
    return out;
}

class RealMidiFiles : public testing::TestWithParam<const char*> {};

TEST_P(RealMidiFiles, GiveTheSysexThatMidoReads) {
    REQUIRE_SAMPLES();
    if (!MidoAvailable()) GTEST_SKIP() << "python3 with mido not available";
    const std::string relative = std::string("mid/") + GetParam();
    TempDir dir;
    EXPECT_EQ(ExtractSample(relative), SysexByMido(SampleFile(relative), dir));
}

// The file's stem, its letters and digits only: the names these cases have always had.
std::string TestName(const testing::TestParamInfo<const char*>& info) {
    const std::string_view file = info.param;
    return SampleTestName(file.substr(0, file.find('.')), OtherCharacters::Dropped);
}

INSTANTIATE_TEST_SUITE_P(MidiToSysex, RealMidiFiles,
                         testing::Values("M1EX.mid", "SysExTest.mid", "Vdfs1r01.mid", "super.mid",
                                         "test-2-tracks-type-1.mid", "test-2-tracks-type-2.mid",
                                         "test-all-gs-sounds.mid", "test-c-major-scale.mid",
                                         "test-gs-doggy-01-00-7b.mid", "test-sysex-7e-09-01-gm1-enable.mid",
                                         "test-sysex-7x-08-0x-scale-tuning.mid", "test-xg-doggy-40-00-30.mid",
                                         "tttheme2.mid"),
                         TestName);

TEST(MidiToSysex, RunningStatusAcrossSysexStillGivesItsMessage) {
    // mido refuses this file; the scan does not care about running status.
    REQUIRE_SAMPLES();
    EXPECT_EQ(ExtractSample("mid/test-running-status-sysex.mid"), Hex("F0 7E 7F 06 01 F7"));
}

TEST(MidiToSysex, FsOneRBankGivesTheMatchingDump) {
    REQUIRE_SAMPLES();
    EXPECT_EQ(ExtractSample("mid/Vdfs1r01.mid"), ReadBytes(SampleFile("syx/Vdfs1r01.syx")));
}

}  // namespace
}  // namespace quorvel::test
