// SPDX-License-Identifier: MIT
// Checksums by the makers' rules: inline messages for each rule and each way
// a message can fall outside a rule, and the real Roland and Yamaha dumps of
// the sample data, which must check clean until one data byte is changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "check/sysex_checksums.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace quorvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct ChecksumCase {
    const char* what;
    Bytes bytes;
    ChecksumStatus status;
    ChecksumRule rule;
    NotCheckableReason reason;
    std::uint8_t expected;
    std::uint8_t found;
    std::int64_t offset;
};

constexpr auto Ok = ChecksumStatus::Ok;
constexpr auto Bad = ChecksumStatus::Bad;
constexpr auto No = ChecksumStatus::NotCheckable;
constexpr auto Checked = NotCheckableReason::None;

const ChecksumCase ChecksumCases[] = {
    // GS reset: 41 Roland, 10 device, 42 GS, 12 DT1, address 40 00 7F, data
    // 00; 40+00+7F+00 = BF, and 41 brings it to 100.
    {"GS reset", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}, Ok,
     ChecksumRule::RolandDataSet, Checked, 0x41, 0x41, 9},
    {"GS reset with a wrong sum", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x42, 0xF7}, Bad,
     ChecksumRule::RolandDataSet, Checked, 0x41, 0x42, 9},
    {"GS reset as an event's data, without F0", {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x01, 0x41, 0xF7}, Bad,
     ChecksumRule::RolandDataSet, Checked, 0x40, 0x41, 8},
    // JV-1080 RQ1 (11): address 00 00 00 00, size 00 00 00 48; sum 38.
    {"RQ1, one-byte model", {0xF0, 0x41, 0x10, 0x6A, 0x11, 0, 0, 0, 0, 0, 0, 0, 0x48, 0x38, 0xF7}, Ok,
     ChecksumRule::RolandDataRequest, Checked, 0x38, 0x38, 13},
    // JD-Xi: model 00 00 00 0E, so DT1 is the eighth byte; address 18 00 00
    // 00, data 01; sum 67. Taken as a one-byte model, 00 would be the command.
    {"DT1, four-byte model", {0xF0, 0x41, 0x10, 0x00, 0x00, 0x00, 0x0E, 0x12, 0x18, 0, 0, 0, 0x01, 0x67, 0xF7}, Ok,
     ChecksumRule::RolandDataSet, Checked, 0x67, 0x67, 13},
    // Integra-7: model 00 00 64; address 19 00 00 00, data 7F 02.
    {"DT1, three-byte model", {0xF0, 0x41, 0x10, 0x00, 0x00, 0x64, 0x12, 0x19, 0, 0, 0, 0x7F, 0x02, 0x66, 0xF7}, Ok,
     ChecksumRule::RolandDataSet, Checked, 0x66, 0x66, 13},
    {"four 00 bytes where the model starts", {0xF0, 0x41, 0x10, 0, 0, 0, 0, 0x12, 0x01, 0x7F, 0xF7}, No,
     ChecksumRule::None, NotCheckableReason::RolandModelUnclear, 0, 0, 0},
    // JX-8P APR: 35 is an operation code where newer forms have the device.
    {"older Roland form", {0xF0, 0x41, 0x35, 0x00, 0x21, 0x20, 0x01, 0x12, 0x05, 0xF7}, No, ChecksumRule::None,
     NotCheckableReason::NoRule, 0, 0, 0},
    {"Roland, no DT1 or RQ1", {0xF0, 0x41, 0x10, 0x42, 0x13, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}, No,
     ChecksumRule::None, NotCheckableReason::NoRule, 0, 0, 0},
    {"DT1 without address", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0xF7}, No, ChecksumRule::None,
     NotCheckableReason::TooShort, 0, 0, 0},
    {"no F7", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41}, No, ChecksumRule::None,
     NotCheckableReason::NoEnd, 0, 0, 0},
    {"status byte inside", {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x80, 0x7F, 0x00, 0x41, 0xF7}, No,
     ChecksumRule::None, NotCheckableReason::StatusByteInside, 0, 0, 0},
    // Yamaha 43, 00 bulk dump of device 1, format 00, count 00 03, data 01 02
    // 03; their sum 06 and 7A make 80.
    {"Yamaha bulk dump", {0xF0, 0x43, 0x00, 0x00, 0x00, 0x03, 0x01, 0x02, 0x03, 0x7A, 0xF7}, Ok,
     ChecksumRule::YamahaBulkDump, Checked, 0x7A, 0x7A, 9},
    {"Yamaha bulk dump, wrong sum", {0xF0, 0x43, 0x00, 0x00, 0x00, 0x03, 0x01, 0x02, 0x04, 0x7A, 0xF7}, Bad,
     ChecksumRule::YamahaBulkDump, Checked, 0x79, 0x7A, 9},
    // Count 20 00 = 4096, as a 32-voice bank states, over three bytes.
    {"Yamaha count against the length", {0xF0, 0x43, 0x00, 0x09, 0x20, 0x00, 0x01, 0x02, 0x03, 0x7A, 0xF7}, No,
     ChecksumRule::None, NotCheckableReason::LengthMismatch, 0, 0, 0},
    // XG style: model 4C, count 00 02, address 00 00 00, data 10 20; the sum
    // covers count, address and data: 32, so 4E.
    {"Yamaha addressed dump", {0xF0, 0x43, 0x00, 0x4C, 0x00, 0x02, 0, 0, 0, 0x10, 0x20, 0x4E, 0xF7}, Ok,
     ChecksumRule::YamahaAddressedDump, Checked, 0x4E, 0x4E, 11},
    // reface: 7F 1C, count 00 04 over model 05 and address 0E 0F 00; sum 5E.
    {"Yamaha reface dump", {0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x04, 0x05, 0x0E, 0x0F, 0x00, 0x5E, 0xF7}, Ok,
     ChecksumRule::YamahaRefaceDump, Checked, 0x5E, 0x5E, 11},
    {"Yamaha 7F of another group", {0xF0, 0x43, 0x00, 0x7F, 0x03, 0x00, 0x01, 0x05, 0x7B, 0xF7}, No,
     ChecksumRule::None, NotCheckableReason::NoRule, 0, 0, 0},
    {"Yamaha parameter change", {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}, No, ChecksumRule::None,
     NotCheckableReason::NoRule, 0, 0, 0},
    {"Korg, no rule", {0xF0, 0x42, 0x30, 0x03, 0x00, 0xF7}, No, ChecksumRule::None, NotCheckableReason::NoRule, 0,
     0, 0},
    {"identity request", {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, No, ChecksumRule::None, NotCheckableReason::NoRule,
     0, 0, 0},
    {"F0 41", {0xF0, 0x41}, No, ChecksumRule::None, NotCheckableReason::NoEnd, 0, 0, 0},
    {"F0 43 F7", {0xF0, 0x43, 0xF7}, No, ChecksumRule::None, NotCheckableReason::TooShort, 0, 0, 0},
    {"F0", {0xF0}, No, ChecksumRule::None, NotCheckableReason::NoRule, 0, 0, 0},
};

class Checksums : public testing::TestWithParam<ChecksumCase> {};

TEST_P(Checksums, FollowTheRuleOfTheForm) {
    const ChecksumCase& c = GetParam();
    const ChecksumResult r = CheckChecksum(c.bytes);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.rule, c.rule);
    EXPECT_EQ(r.reason, c.reason);
    if (c.status != No) {
        EXPECT_EQ(r.expected, c.expected);
        EXPECT_EQ(r.found, c.found);
        EXPECT_EQ(r.checksumOffset, c.offset);
    }
}

std::string CaseName(const testing::TestParamInfo<ChecksumCase>& info) { return test::SampleTestName(info.param.what); }

void PrintTo(const ChecksumCase& c, std::ostream* os) { *os << c.what; }
INSTANTIATE_TEST_SUITE_P(Messages, Checksums, testing::ValuesIn(ChecksumCases), CaseName);

// A sample dump data packet: 7E, channel 00, 02, packet 05, 120 data bytes;
// the checksum is the exclusive or of all of them from 7E on.
TEST(SampleDumpPacket, IsTheExclusiveOrFrom7E) {
    Bytes packet = {0xF0, 0x7E, 0x00, 0x02, 0x05};
    std::uint8_t x = 0x7E ^ 0x00 ^ 0x02 ^ 0x05;
    for (int i = 0; i < 120; ++i) {
        packet.push_back(static_cast<std::uint8_t>(i));
        x ^= static_cast<std::uint8_t>(i);
    }
    packet.push_back(x);
    packet.push_back(0xF7);
    ChecksumResult r = CheckChecksum(packet);
    EXPECT_EQ(r.status, Ok);
    EXPECT_EQ(r.rule, ChecksumRule::SampleDumpPacket);
    packet[60] ^= 0x01;
    r = CheckChecksum(packet);
    EXPECT_EQ(r.status, Bad);
    EXPECT_EQ(r.checksumOffset, 125);
    packet.erase(packet.begin() + 60);
    EXPECT_EQ(CheckChecksum(packet).reason, NotCheckableReason::LengthMismatch);
}

// The real dumps, message by message (F0 to the next F7, as the files hold
// nothing between). What each holds, seen with xxd:
struct DumpFile {
    const char* name;
    std::size_t checked;      // messages a rule applies to
    std::size_t notCheckable; // and why the others are not
};

const DumpFile DumpFiles[] = {
    {"JV1080_AGSOUND1.SYX", 230, 0},  // DT1, model 6A
    {"JDXi-SN-Atmo_Pad.syx", 5, 0},   // DT1, model 00 00 00 0E
    {"RobsColl.syx", 136, 0},         // DT1, GS
    {"U220Factory.Syx", 250, 1},      // DT1, model 2B; the last message is cut off before its F7
    {"Boss-DS-330-All.syx", 1809, 0}, // DT1, device 00, GS
    {"MKS70_internalBank_receivefromsynthKK_MIDIOX.syx", 0, 384},  // older form (APR, IPR): no checksum
    {"Roland_JX_8P_FACTORY_BANK_1-32.syx", 0, 64},                 // older form: no checksum
    {"Yamaha_TX7_rom1a.syx", 1, 0},                                // 32-voice bank, format 09
    {"yamahaDX7-ROM2B.SYX", 1, 0},
    // DX7II: banks 09, 06, 7E with "LM  8973.." headers; 2 parameter changes
    // (43 1n); 2 "LM  FKSYC" dumps whose count 502 does not fit their length.
    {"yamahaDX7II-STUDIOREINE BANK.syx", 6, 4},
    {"refaceDX-00-Piano_1___.syx", 7, 0},  // 7F 1C
    {"Vdfs1r01.syx", 256, 0},               // addressed dumps, model 5E
};

Bytes ReadDump(const DumpFile& f) { return test::ReadBytes(test::SampleFile(std::string("syx/") + f.name)); }

struct Tally {
    std::size_t ok = 0, bad = 0, notCheckable = 0;
    std::size_t firstBad = 0;  // offset of the first bad checksum in the file
    std::vector<std::size_t> checkedAt;  // offset of each checked message's checksum in the file
};

Tally CheckAll(const Bytes& file) {
    Tally t;
    std::size_t pos = 0;
    while (pos < file.size()) {
        if (file[pos] != 0xF0) {
            ++pos;
            continue;
        }
        std::size_t end = pos + 1;
        while (end < file.size() && file[end] != 0xF7) ++end;
        end = std::min(end + 1, file.size());
        const ChecksumResult r = CheckChecksum(std::span<const std::uint8_t>(file).subspan(pos, end - pos));
        if (r.status == No) {
            ++t.notCheckable;
        } else {
            t.checkedAt.push_back(pos + r.checksumOffset);
            if (r.status == Ok) ++t.ok;
            else if (t.bad++ == 0) t.firstBad = pos + r.checksumOffset;
        }
        pos = end;
    }
    return t;
}

class RealDumps : public testing::TestWithParam<DumpFile> {};

TEST_P(RealDumps, CheckClean) {
    REQUIRE_SAMPLES();
    const Tally t = CheckAll(ReadDump(GetParam()));
    EXPECT_EQ(t.bad, 0u);
    EXPECT_EQ(t.ok, GetParam().checked);
    EXPECT_EQ(t.notCheckable, GetParam().notCheckable);
}

class RealDumpsWithChecksums : public RealDumps {};

TEST_P(RealDumpsWithChecksums, GiveOneBadChecksumForOneChangedDataByte) {
    REQUIRE_SAMPLES();
    Bytes file = ReadDump(GetParam());
    const Tally clean = CheckAll(file);
    // The last data byte of the middle checked message, kept a data byte.
    const std::size_t sum = clean.checkedAt[clean.checkedAt.size() / 2];
    file[sum - 1] ^= 0x01;
    const Tally changed = CheckAll(file);
    EXPECT_EQ(changed.bad, 1u);
    EXPECT_EQ(changed.firstBad, sum);
    EXPECT_EQ(changed.ok + 1, clean.ok);
}

std::string FileCaseName(const testing::TestParamInfo<DumpFile>& info) { return test::SampleTestName(info.param.name); }

std::vector<DumpFile> FilesWithChecksums() {
    std::vector<DumpFile> files;
    for (const DumpFile& f : DumpFiles)
        if (f.checked > 0) files.push_back(f);
    return files;
}

void PrintTo(const DumpFile& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(Samples, RealDumps, testing::ValuesIn(DumpFiles), FileCaseName);
INSTANTIATE_TEST_SUITE_P(Samples, RealDumpsWithChecksums, testing::ValuesIn(FilesWithChecksums()), FileCaseName);

}  // namespace
}  // namespace quorvel
