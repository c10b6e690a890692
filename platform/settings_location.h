// SPDX-License-Identifier: MIT
#pragma once
// Where the settings file lives: beside the program for a portable copy, in
// the user's configuration folder for an installed one.

#include <string>

namespace quorvel {

// What the choice depends on, gathered from the system by SettingsPath.
struct SettingsPlaceFacts {
    std::string programFolder;       // folder of the running executable, no trailing separator
    bool besideFileWritable = false;  // a settings file is there and this user may write it
    bool programFolderWritable = false;  // this user may create files in programFolder
    std::string configHome;          // $XDG_CONFIG_HOME (%APPDATA% on Windows), empty when unset
    std::string home;                // $HOME (%USERPROFILE% on Windows)
};

// The settings file's path by the rule alone: beside the program when the file
// there is writable or the folder is, else <config home>/Quorvel/Quorvel.ini,
// the config home being ~/.config when the variable is unset, empty or relative.
// On Windows the user's place is %APPDATA%\Quorvel\Quorvel.ini.
std::string ChooseSettingsPath(const SettingsPlaceFacts& facts);

// Applies the rule for the current user and creates the configuration folder
// (mode 0700) when the choice lands there. A folder that cannot be created is
// not reported here: the first write of the file fails and says so.
std::string SettingsPath(const std::string& programFolder);

// The program's folder of user data: $XDG_DATA_HOME/Quorvel, or
// ~/.local/share/Quorvel where that is unset or relative. Not created here.
std::string UserDataFolder();

}  // namespace quorvel
