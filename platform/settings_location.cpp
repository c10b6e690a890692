// SPDX-License-Identifier: MIT
#include "platform/settings_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/paths.h"
#include "platform/settings.h"

namespace quorvel {

namespace {

constexpr char ApplicationFolder[] = "Quorvel";
constexpr mode_t PrivateFolderMode = 0700;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool Writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

// mkdir -p: every missing folder on the way, each private to the user.
void CreateFolders(const std::string& folder) {
    for (std::size_t end = folder.find(PathSeparator, 1);; end = folder.find(PathSeparator, end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), PrivateFolderMode) != 0 && errno != EEXIST) return;
        if (end == std::string::npos) return;
    }
}

// The base directory rule: a relative value of the variable is to be ignored.
std::string BaseFolder(const std::string& variable, const std::string& home, const char* fallback) {
    if (!variable.empty() && variable.front() == PathSeparator) return variable + PathSeparator + ApplicationFolder;
    return home + PathSeparator + fallback + PathSeparator + ApplicationFolder;
}

std::string UserFolder(const SettingsPlaceFacts& facts) { return BaseFolder(facts.configHome, facts.home, ".config"); }

bool BesideProgram(const SettingsPlaceFacts& facts) { return facts.besideFileWritable || facts.programFolderWritable; }

// $HOME, or the account's home folder when a stripped environment lacks it.
std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (home.empty())
        if (const passwd* account = ::getpwuid(::getuid())) home = account->pw_dir;
    return home;
}

}  // namespace

std::string ChooseSettingsPath(const SettingsPlaceFacts& facts) {
    if (BesideProgram(facts))
        // The folder with its trailing separator, then "//" and the name: the
        // run of separators reads as one, and the text stays what it always was.
        return facts.programFolder + PathSeparator + "//" + Settings::FileName;
    return UserFolder(facts) + PathSeparator + Settings::FileName;
}

std::string SettingsPath(const std::string& programFolder) {
    SettingsPlaceFacts facts;
    facts.programFolder = programFolder;
    facts.besideFileWritable = Writable(programFolder + PathSeparator + Settings::FileName);
    facts.programFolderWritable = Writable(programFolder);
    facts.configHome = Environment("XDG_CONFIG_HOME");
    facts.home = HomeFolder();
    const std::string path = ChooseSettingsPath(facts);
    if (!BesideProgram(facts)) CreateFolders(UserFolder(facts));
    return path;
}

std::string UserDataFolder() {
    return BaseFolder(Environment("XDG_DATA_HOME"), HomeFolder(), ".local/share");
}

}  // namespace quorvel
