// SPDX-License-Identifier: MIT
// The compiled-in makers' table against the MIDI Association's published
// one: every published ID is named, by the published name, and no other ID
// is. The published table lies beside the repository, as the samples do.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "check/check_report.h"
#include "check/sysex_makers.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

// Skips, or fails with QUORVEL_REQUIRE_SAMPLES=1, naming the folder looked in.
#define REQUIRE_PUBLISHED_TABLE()                                                                        \
    do {                                                                                                 \
        const std::string missing = MissingSamplesLine(                                                  \
            {std::filesystem::path(QUORVEL_MAKERS_SOURCE).parent_path().string()});                      \
        if (!missing.empty()) {                                                                          \
            if (SamplesRequired()) FAIL() << missing;                                                    \
            GTEST_SKIP() << missing;                                                                     \
        }                                                                                                \
    } while (false)

struct Published {
    std::string provenance;
    std::vector<std::pair<std::string, std::string>> ids;  // "00 21 1D", "Ableton"
};

Published ReadPublished() {
    Published table;
    std::ifstream in(QUORVEL_MAKERS_SOURCE);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line[0] == '#') {
            if (table.provenance.empty() && line != "# id\tname") table.provenance = line;
            continue;
        }
        const std::size_t tab = line.find('\t');
        table.ids.emplace_back(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
    }
    return table;
}

std::vector<std::uint8_t> IdBytes(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 3)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

TEST(PublishedMakers, EveryIdIsNamedAndNoOther) {
    REQUIRE_PUBLISHED_TABLE();
    const Published published = ReadPublished();
    ASSERT_FALSE(published.ids.empty()) << "cannot read " << QUORVEL_MAKERS_SOURCE;
    for (const auto& [id, name] : published.ids) {
        std::vector<std::uint8_t> message{0xF0};
        const std::vector<std::uint8_t> bytes = IdBytes(id);
        message.insert(message.end(), bytes.begin(), bytes.end());
        message.insert(message.end(), {0x01, 0xF7});
        const SysexMaker maker = IdentifyMaker(message);
        EXPECT_TRUE(maker.known) << id << " " << name;
        EXPECT_EQ(maker.officialName, name) << id;
        EXPECT_FALSE(maker.name.empty()) << id;
    }
    // Each published ID is found, so a table of the same size holds no other.
    EXPECT_EQ(MakerTableSize(), published.ids.size());
}

TEST(PublishedMakers, TheCommittedTableCarriesTheirProvenance) {
    REQUIRE_PUBLISHED_TABLE();
    const std::string provenance = ReadPublished().provenance;
    ASSERT_FALSE(provenance.empty());
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/check/manufacturers.tsv");
    std::string line;
    bool found = false;
    while (!found && std::getline(in, line) && line.starts_with("#")) found = line == provenance;
    EXPECT_TRUE(found) << "check/manufacturers.tsv lacks the line\n" << provenance;
}

// The makers a musician met as unknown before the table was renewed, and IDs
// that stay unknown: their count follows a colon, so that it cannot be read
// as one more ID byte.
TEST(MakerSummary, NamesTheNewMakersAndCountsUnknownOnesApart) {
    struct Case {
        const char* dump;
        const char* makers;
    };
    const Case cases[] = {
        {"F0 00 02 10 01 F7 F0 00 21 1A 01 F7 F0 00 48 04 01 F7",
         "makers: IK Multimedia 1, Meris 1, Sonicware 1"},
        {"F0 60 01 F7 F0 00 7F 7F 01 F7 F0 00 7F 7F 02 F7", "makers: unknown maker 00 7F 7F: 2, unknown maker 60: 1"},
        {"F0 00 20 F7", "makers: incomplete maker ID 00 20: 1"},
        {"F0 41 10 F7 F0 F7", "makers: Roland 1, no maker ID 1"},
    };
    for (const Case& c : cases) {
        const Bytes dump = Hex(c.dump);
        const std::string summary =
            FormatCheckReport("m.syx", CheckBytes("m.syx", std::string(dump.begin(), dump.end()), {})).front();
        EXPECT_TRUE(summary.ends_with(c.makers)) << summary;
    }
}

}  // namespace
}  // namespace quorvel::test
