// SPDX-License-Identifier: MIT
// Outputs the batch run refuses to write: one that would replace its own
// input, and one that would replace the output of an earlier file of the
// same run. The run goes on with the next file.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fake_host.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

const Bytes GmOn = Hex("F0 7E 7F 09 01 F7");  // GM system on
const Bytes Korg = Hex("F0 42 10 23 33 00 F7");  // a Korg parameter change

struct RefusalCase {
    const char* name;
    int type;
    // Input files in run order, with their bytes; "out/" names the output
    // folder, anything else the input folder.
    std::vector<std::pair<std::string, std::string>> inputs;
    // A hard link made before the run: {existing, new name}.
    std::pair<std::string, std::string> link;
    // Files there before the run, not part of it.
    std::vector<std::pair<std::string, std::string>> present;
    std::vector<std::string> boxes;  // "{dir}" stands for the test folder
    // Files expected after the run, with their bytes as text.
    std::vector<std::pair<std::string, std::string>> after;
};

class OutputRefusal : public ::testing::TestWithParam<RefusalCase> {
protected:
    std::string Expand(std::string text) const {
        for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
            text.replace(at, 5, dir.path().string());
        return text;
    }
    TempDir dir;
};

TEST_P(OutputRefusal, NamesTheFilesAndGoesOn) {
    const RefusalCase& c = GetParam();
    fs::create_directory(dir.path() / "out");
    FakeRun run(c.type);
    run.host.inputFolder = dir.path().string();
    run.host.outputFolder = dir / "out";
    for (const auto& [name, text] : c.inputs) {
        WriteBytes(dir / name, Bytes(text.begin(), text.end()));
        run.host.dialog.choice.push_back(dir / name);
    }
    for (const auto& [name, text] : c.present) WriteBytes(dir / name, Bytes(text.begin(), text.end()));
    if (!c.link.first.empty()) fs::create_hard_link(dir / c.link.first, dir / c.link.second);

    run.job.bOpenFilesClick();
    std::vector<std::string> boxes;
    for (const std::string& box : c.boxes) boxes.push_back(Expand(box));
    EXPECT_EQ(run.host.Boxes(), boxes);
    for (const auto& [name, text] : c.after) EXPECT_EQ(ReadText(dir / name), text) << name;
}

const std::string GmOnText(GmOn.begin(), GmOn.end());
const std::string KorgText(Korg.begin(), Korg.end());

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputRefusal,
    ::testing::Values(
        // a.x.syx and a.y.syx both give a.TXT.
        RefusalCase{"TwoInputsOneOutput",
                    ctSysexToText,
                    {{"a.x.syx", GmOnText}, {"a.y.syx", KorgText}, {"b.syx", KorgText}},
                    {},
                    {},
                    {"message: Not converted : the output {dir}/out/a.TXT of {dir}/a.x.syx would be replaced by "
                     "that of {dir}/a.y.syx"},
                    {{"out/a.TXT", "F0 7E 7F 09 01 F7 \r\n\r\n"}, {"out/b.TXT", "F0 42 10 23 33 00 F7 \r\n\r\n"}}},
        // Hex text named h.SYX gives the output h.SYX in its own folder.
        RefusalCase{"OutputIsTheInput",
                    ctTextToSysex,
                    {{"out/h.SYX", "F0 01 F7"}, {"g.txt", "F0 02 F7"}},
                    {},
                    {},
                    {"message: Not converted : the output {dir}/out/h.SYX would replace its own input {dir}/out/h.SYX"},
                    {{"out/h.SYX", "F0 01 F7"}, {"out/g.SYX", "\xF0\x02\xF7"}}},
        // The output's name is a second link to the input.
        RefusalCase{"OutputIsALinkToTheInput",
                    ctTextToSysex,
                    {{"h.txt", "F0 01 F7"}},
                    {"h.txt", "out/h.SYX"},
                    {},
                    {"message: Not converted : the output {dir}/out/h.SYX would replace its own input {dir}/h.txt"},
                    {{"h.txt", "F0 01 F7"}}},
        // An output of an earlier run is replaced as always.
        RefusalCase{"OutputOfAnEarlierRun",
                    ctSysexToText,
                    {{"a.syx", KorgText}},
                    {},
                    {{"out/a.TXT", "old"}},
                    {},
                    {{"out/a.TXT", "F0 42 10 23 33 00 F7 \r\n\r\n"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::test
