// SPDX-License-Identifier: MIT
#include "platform/settings_location.h"

#include <windows.h>

#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/windows_text.h"

namespace quorvel {

namespace {

constexpr char ApplicationFolder[] = "Quorvel";

std::string Environment(const wchar_t* name) {
    const DWORD n = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return {};
    std::wstring value(n, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), n));
    return Utf8Text(value);
}

// Access rights on Windows live in lists that no attribute shows: only a
// write tells. The probe is deleted by the system as its handle closes.
bool FolderWritable(const std::string& folder) {
    const std::string probe = folder + PathSeparator + ".quorvel-probe-" + std::to_string(::GetCurrentProcessId());
    const HANDLE file = ::CreateFileW(SystemPath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

bool FileWritable(const std::string& path) {
    const std::wstring name = SystemPath(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

// Every missing folder on the way; a drive or a share's root is there.
void CreateFolders(const std::string& folder) {
    for (std::size_t end = folder.find_first_of(PathSeparators, 3);; end = folder.find_first_of(PathSeparators, end + 1)) {
        ::CreateDirectoryW(SystemPath(folder.substr(0, end)).c_str(), nullptr);
        if (end == std::string::npos) return;
    }
}

// %APPDATA%, or the roaming folder under the profile when a stripped
// environment lacks it.
std::string RoamingFolder(const SettingsPlaceFacts& facts) {
    if (!facts.configHome.empty()) return facts.configHome;
    return facts.home + PathSeparator + "AppData" + PathSeparator + "Roaming";
}

std::string UserFolder(const SettingsPlaceFacts& facts) {
    return RoamingFolder(facts) + PathSeparator + ApplicationFolder;
}

bool BesideProgram(const SettingsPlaceFacts& facts) { return facts.besideFileWritable || facts.programFolderWritable; }

}  // namespace

std::string ChooseSettingsPath(const SettingsPlaceFacts& facts) {
    if (BesideProgram(facts)) return facts.programFolder + PathSeparator + Settings::FileName;
    return UserFolder(facts) + PathSeparator + Settings::FileName;
}

std::string SettingsPath(const std::string& programFolder) {
    SettingsPlaceFacts facts;
    facts.programFolder = programFolder;
    facts.besideFileWritable = FileWritable(programFolder + PathSeparator + Settings::FileName);
    facts.programFolderWritable = FolderWritable(programFolder);
    facts.configHome = Environment(L"APPDATA");
    facts.home = Environment(L"USERPROFILE");
    const std::string path = ChooseSettingsPath(facts);
    if (!BesideProgram(facts)) CreateFolders(UserFolder(facts));
    return path;
}

std::string UserDataFolder() {
    std::string local = Environment(L"LOCALAPPDATA");
    if (local.empty()) local = Environment(L"APPDATA");
    return local + PathSeparator + ApplicationFolder;
}

}  // namespace quorvel
