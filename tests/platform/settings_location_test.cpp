// SPDX-License-Identifier: MIT
#include "platform/settings_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace quorvel {
namespace {

struct PlaceCase {
    const char* name;
    bool besideFileWritable;
    bool programFolderWritable;
    const char* configHome;
    const char* expected;
};

class SettingsPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(SettingsPlace, FollowsTheRule) {
    const PlaceCase& c = GetParam();
    SettingsPlaceFacts facts;
    facts.programFolder = "/opt/quorvel/bin";
    facts.besideFileWritable = c.besideFileWritable;
    facts.programFolderWritable = c.programFolderWritable;
    facts.configHome = c.configHome;
    facts.home = "/home/ann";
    EXPECT_EQ(ChooseSettingsPath(facts), c.expected);
}

constexpr char Beside[] = "/opt/quorvel/bin///Quorvel.ini";
constexpr char DotConfig[] = "/home/ann/.config/Quorvel/Quorvel.ini";

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPlace,
    ::testing::Values(
        // A portable copy: an existing file it may write, or a folder it may fill.
        PlaceCase{"WritableFileBeside", true, false, "/home/ann/cfg", Beside},
        PlaceCase{"WritableProgramFolder", false, true, "", Beside},
        PlaceCase{"WritableFileInWritableFolder", true, true, "/x", Beside},
        // An installed copy: the user's configuration folder.
        PlaceCase{"InstalledWithConfigHome", false, false, "/home/ann/cfg", "/home/ann/cfg/Quorvel/Quorvel.ini"},
        PlaceCase{"InstalledConfigHomeUnset", false, false, "", DotConfig},
        PlaceCase{"InstalledConfigHomeRelative", false, false, "cfg", DotConfig}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets an environment variable for one test, and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsPath, AWritableProgramFolderKeepsTheFileBesideIt) {
    test::TempDir program;
    EXPECT_EQ(SettingsPath(program.path().string()), program.path().string() + "///Quorvel.ini");
}

TEST(SettingsPath, ElsewhereTheConfigurationFolderIsCreatedPrivate) {
    test::TempDir dir;
    // No user may create files in a folder that is not there, root included.
    const std::string program = dir / "not-there";
    const std::string configHome = dir / "config/home";
    ScopedEnvironment variable("XDG_CONFIG_HOME", configHome);

    EXPECT_EQ(SettingsPath(program), configHome + "/Quorvel/Quorvel.ini");
    struct stat info {};
    ASSERT_EQ(::stat((configHome + "/Quorvel").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(std::filesystem::exists(program));
}

}  // namespace
}  // namespace quorvel
