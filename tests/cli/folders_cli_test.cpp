// SPDX-License-Identifier: MIT
// quorvel-convert on whole folders: -r and its mirrored tree, the folder
// message without it, --check -r, and --duplicates across a library.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

#include "tests/support/run_command.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// The files under folder, as paths relative to it, sorted.
std::vector<std::string> Tree(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) names.push_back(fs::relative(e.path(), folder).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A small library: dumps at the top and two levels down, a text file and
// another extension in between. F0 7E 7F 09 01 F7: General MIDI System On.
void MakeLibrary(const TempDir& dir) {
    for (const char* folder : {"lib/Roland/JV", "lib/Yamaha", "out"}) fs::create_directories(dir.path() / folder);
    for (const char* name : {"lib/top.syx", "lib/Roland/a.SYX", "lib/Roland/JV/b.Syx", "lib/Yamaha/c.syx"})
        WriteBytes(dir / name, Hex("F0 7E 7F 09 01 F7"));
    WriteBytes(dir / "lib/Yamaha/notes.txt", Hex("46 30"));  // the hex text "F0"
    WriteBytes(dir / "lib/Yamaha/c.syx.bak", Hex("F0 F7"));
}

TEST(CliFolders, RecursiveConversionMirrorsTheTree) {
    TempDir dir;
    MakeLibrary(dir);
    const CommandResult r = RunCli("-t sysex-to-midi -r -o out lib", dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Tree(dir.path() / "out"),
              (std::vector<std::string>{"Roland/JV/b.MID", "Roland/a.MID", "Yamaha/c.MID", "top.MID"}));
    // Each output is what the same file converted alone gives.
    const CommandResult alone = RunCli("-t sysex-to-midi -o . lib/Roland/JV/b.Syx", dir.path().string());
    ASSERT_EQ(alone.code, 0) << alone.err;
    EXPECT_EQ(ReadBytes(dir / "out/Roland/JV/b.MID"), ReadBytes(dir / "b.MID"));
}

TEST(CliFolders, OutputsClashingInOneFolderAreRefusedThere) {
    TempDir dir;
    MakeLibrary(dir);
    // x.1.syx and x.2.syx both give x.MID; the same names in another folder
    // are no clash.
    for (const char* name : {"lib/Yamaha/x.1.syx", "lib/Yamaha/x.2.syx", "lib/Roland/x.1.syx"})
        WriteBytes(dir / name, Hex("F0 43 F7"));
    const CommandResult r = RunCli("-t sysex-to-midi -r -o out lib", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Not converted : the output " + (dir / "out/Yamaha/x.MID") + " of " +
                         (dir / "lib/Yamaha/x.1.syx") + " would be replaced by that of " +
                         (dir / "lib/Yamaha/x.2.syx")),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(dir / "out/Roland/x.MID"));
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(CliFolders, AnOutputOverItsInputIsRefusedInTheTree) {
    TempDir dir;
    MakeLibrary(dir);
    // p.SYX is another name of p.txt, so the output of p.txt written into
    // the tree itself would replace its own input.
    const std::string text = "F0 43 F7\r\n";
    WriteBytes(dir / "lib/Yamaha/p.txt", Bytes(text.begin(), text.end()));
    fs::create_symlink("p.txt", dir.path() / "lib/Yamaha/p.SYX");
    const CommandResult r = RunCli("-t text-to-sysex -r -o lib lib", dir.path().string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Not converted : the output " + (dir / "lib/Yamaha/p.SYX") + " would replace its own input " +
                         (dir / "lib/Yamaha/p.txt")),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadBytes(dir / "lib/Yamaha/p.txt"), Bytes(text.begin(), text.end()));
}

struct UsageCase {
    const char* name;
    const char* args;
    int code;
    const char* err;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class CliFolderUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(CliFolderUsage, SaysWhatToDo) {
    TempDir dir;
    MakeLibrary(dir);
    const CommandResult r = RunCli(GetParam().args, dir.path().string());
    EXPECT_EQ(r.code, GetParam().code);
    EXPECT_EQ(r.err, GetParam().err);
    EXPECT_EQ(Tree(dir.path() / "out"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliFolderUsage,
    testing::Values(
        UsageCase{"FolderWithoutRecursive", "-t sysex-to-midi -o out lib/top.syx lib", 2,
                  "quorvel-convert: lib is a folder: add -r to convert the files in it\n"},
        UsageCase{"FolderWithNoFileOfTheType", "-t midi-to-sysex -r -o out lib", 1,
                  "quorvel-convert: No file ending in .mid (in any case) was found to convert\n"},
        UsageCase{"CheckOfAFolderWithNoFileOfTheType", "--check -r -t midi-to-sysex lib", 1,
                  "quorvel-convert: No file ending in .mid (in any case) was found to check\n"},
        UsageCase{"FollowAlone", "-t sysex-to-midi --follow -o out lib/top.syx", 2,
                  "quorvel-convert: --follow goes with -r or --duplicates\n"},
        UsageCase{"RecursiveToStandardOutput", "-t sysex-to-midi -r -o - lib", 2,
                  "quorvel-convert: -r writes each output into --output-dir; standard output takes the output of "
                  "one FILE\n"},
        UsageCase{"DuplicatesWithAType", "--duplicates -t sysex-to-midi lib", 2,
                  "quorvel-convert: --duplicates goes alone, without --type, --check, -r or --pace (it always "
                  "walks the folders)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliFolders, SymlinkedFoldersAreWalkedOnlyWithFollow) {
    TempDir dir;
    MakeLibrary(dir);
    fs::create_directory_symlink(dir.path() / "lib/Yamaha", dir.path() / "lib/Roland/linked");
    // A loop: followed, it must be walked once.
    fs::create_directory_symlink(dir.path() / "lib", dir.path() / "lib/Yamaha/loop");
    CommandResult r = RunCli("-t sysex-to-midi -r -o out lib", dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "quorvel-convert: hint: 2 symlinked folders were left out; add --follow to walk them\n");
    EXPECT_FALSE(fs::exists(dir / "out/Roland/linked"));
    fs::remove_all(dir.path() / "out");
    r = RunCli("-t sysex-to-midi -r --follow -o out lib", dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    // The folder removed above is made again, and said so.
    EXPECT_EQ(r.err, "quorvel-convert: created folder out/\n");
    // Yamaha is reached once, by the first link in name order.
    const auto tree = Tree(dir.path() / "out");
    EXPECT_EQ(std::count_if(tree.begin(), tree.end(), [](const std::string& n) { return n.ends_with("c.MID"); }), 1)
        << testing::PrintToString(tree);
}

TEST(CliFolders, CheckWalksTheSameFiles) {
    TempDir dir;
    MakeLibrary(dir);
    const CommandResult r = RunCli("--check -r lib", dir.path().string());
    for (const char* name : {"lib/top.syx:", "lib/Roland/a.SYX:", "lib/Roland/JV/b.Syx:", "lib/Yamaha/c.syx:",
                             "lib/Yamaha/notes.txt:"})
        EXPECT_NE(r.out.find(name), std::string::npos) << name << "\n" << r.out;
    EXPECT_EQ(r.out.find("c.syx.bak"), std::string::npos) << r.out;
    const CommandResult typed = RunCli("--check -r -t sysex-to-midi lib", dir.path().string());
    EXPECT_EQ(typed.code, 0) << typed.out;
    EXPECT_EQ(typed.out.find("notes.txt"), std::string::npos) << typed.out;
}

// The samples in a nested tree convert into the mirrored tree, file for file.
TEST(CliFolders, NestedSamplesConvertIntoTheMirroredTree) {
    REQUIRE_SAMPLES();
    TempDir dir;
    std::vector<std::string> expected;
    int i = 0;
    for (const std::string& name : SampleFileNames("syx")) {
        const std::string folder = i % 3 == 0 ? "" : (i % 3 == 1 ? "one/" : "one/two/");
        fs::create_directories(dir.path() / "lib" / folder);
        fs::copy_file(SampleFile("syx/" + name), dir.path() / "lib" / (folder + name));
        expected.push_back(folder + name.substr(0, name.find('.') + 1) + "MID");
        ++i;
    }
    std::sort(expected.begin(), expected.end());
    const CommandResult r = RunCli("-t sysex-to-midi -r -o out lib", dir.path().string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Tree(dir.path() / "out"), expected);
}

// Copies one sample under another name, the copy's device ID changed in
// every message, as a dump received from a second unit would be.
TEST(CliDuplicates, FindsASampleCopiedWithAnotherDeviceId) {
    REQUIRE_SAMPLES();
    struct Case {
        const char* sample;
        std::uint8_t device;  // the new byte 2 of every message
    };
    // A Roland DT1 dump (its checksums then change too), a Yamaha bulk dump
    // on another channel, and a universal message.
    for (const Case& c : {Case{"JV1080_AGSOUND1.SYX", 0x11}, Case{"yamahaDX7-ROM2B.SYX", 0x05},
                          Case{"test-syx-7e-06-01-id-request.syx", 0x01}}) {
        SCOPED_TRACE(c.sample);
        TempDir dir;
        fs::create_directories(dir.path() / "lib/copies");
        fs::copy_file(SampleFile(std::string("syx/") + c.sample), dir.path() / "lib" / c.sample);
        Bytes copy = ReadBytes(SampleFile(std::string("syx/") + c.sample));
        for (std::size_t at = 0; at + 2 < copy.size(); ++at) {
            if (copy[at] == 0xF0) copy[at + 2] = c.device;
        }
        WriteBytes(dir / "lib/copies/renamed.syx", copy);
        WriteBytes(dir / "lib/other.syx", Hex("F0 43 10 4C 00 00 7E 00 F7"));

        const CommandResult r = RunCli("--duplicates --json lib", dir.path().string());
        ASSERT_EQ(r.code, 0) << r.err;
        const auto doc = nlohmann::json::parse(r.out);
        EXPECT_EQ(doc["files"], 3);
        ASSERT_EQ(doc["same_dumps"].size(), 1u) << r.out;
        EXPECT_EQ(doc["same_dumps"][0]["files"],
                  (nlohmann::json{"lib/" + std::string(c.sample), "lib/copies/renamed.syx"}));
        EXPECT_EQ(doc["same_messages"].size(), 0u) << r.out;

        const CommandResult text = RunCli("--duplicates lib", dir.path().string());
        EXPECT_NE(text.out.find("same dump in 2 files"), std::string::npos) << text.out;
        EXPECT_NE(text.out.find("  lib/copies/renamed.syx\n"), std::string::npos) << text.out;
    }
}

TEST(CliDuplicates, FindsOneMessageSharedByDifferentDumps) {
    TempDir dir;
    fs::create_directory(dir.path() / "lib");
    // The same Yamaha parameter change (F0 43 1n ...: not a bulk dump, so its
    // channel counts) in two dumps with other messages around it.
    WriteBytes(dir / "lib/a.syx", Hex("F0 7E 7F 09 01 F7 F0 43 10 4C 00 00 7E 00 F7"));
    WriteBytes(dir / "lib/b.syx", Hex("F0 43 10 4C 00 00 7E 00 F7 F0 41 10 42 12 40 00 7F 00 41 F7"));
    WriteBytes(dir / "lib/c.syx", Hex("F0 43 11 4C 00 00 7E 00 F7"));
    const CommandResult r = RunCli("--duplicates lib", dir.path().string());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "same message in 2 files (Yamaha, 9 bytes):\n"
              "  lib/a.syx: message 2 at offset 6\n"
              "  lib/b.syx: message 1 at offset 0\n"
              "3 files, 5 messages: 0 groups of the same dump, 1 of the same message\n");
}

}  // namespace
}  // namespace quorvel::test
