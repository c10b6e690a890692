// SPDX-License-Identifier: MIT
// The settings reader on any file: reading never throws and gives values as
// documented (trimmed, one line, at most 2047 characters; a flag agrees with
// the integer), and writing one key reads back as written while every other
// key keeps the value it had.

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "fuzz/fuzz_job.h"
#include "platform/ini_file.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process for the settings file, in memory where the
// system has a memory file system. Made and removed for every input, since
// libFuzzer ends the process without running destructors of statics.
class SettingsFolder {
public:
    SettingsFolder() {
        const fs::path shm("/dev/shm");
        const fs::path base = ::access(shm.c_str(), W_OK) == 0 ? shm : fs::temp_directory_path();
        folder_ = base / ("quorvel-ini-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        path_ = (folder_ / "Quorvel.ini").string();
    }
    ~SettingsFolder() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    fs::path folder_;
    std::string path_;
};

struct Key {
    const char* section;
    const char* key;
};
constexpr Key Keys[] = {{"Directory", "Save"}, {"Directory", "Open"}, {"Directory", "ConversionType"},
                        {"Donate", "Button"}, {"directory", "SAVE"}, {"Other", "Save"}};

void CheckValue(const std::string& value) {
    using quorvel::fuzz::Require;
    Require(value.size() <= 2047, "a value has at most 2047 characters");
    Require(value.find('\n') == std::string::npos && value.find('\r') == std::string::npos, "a value is one line");
    Require(value.empty() || (value.front() != ' ' && value.front() != '\t' && value.back() != ' ' &&
                              value.back() != '\t'),
            "a value is trimmed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvel;
    using namespace quorvel::fuzz;

    const SettingsFolder folder;
    const std::string& path = folder.Path();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TIniFile ini(path);
    std::vector<std::string> before;
    for (const Key& k : Keys) {
        const std::string value = ini.ReadString(k.section, k.key, "\x01missing");
        if (value != "\x01missing") CheckValue(value);
        before.push_back(value);
        const int a = ini.ReadInteger(k.section, k.key, 7);
        const int b = ini.ReadInteger(k.section, k.key, -9);
        Require(a == b || (a == 7 && b == -9), "an integer does not depend on the default unless it is missing");
        Require(ini.ReadBool(k.section, k.key, true) == (ini.ReadInteger(k.section, k.key, 1) != 0), "flag as integer");
        Require(ini.ReadBool(k.section, k.key, false) == (ini.ReadInteger(k.section, k.key, 0) != 0), "flag as integer");
    }

    // Keys[0] and Keys[4] name the same key in other letter cases.
    ini.WriteString("Directory", "Save", "C:\\out\\x");
    Require(ini.ReadString("DIRECTORY", "save", "") == "C:\\out\\x", "a written text reads back");
    ini.WriteInteger("Directory", "ConversionType", -3);
    Require(ini.ReadInteger("Directory", "ConversionType", 0) == -3, "a written integer reads back");
    Require(ini.ReadString("Directory", "Save", "") == "C:\\out\\x", "a second write keeps the first");
    for (std::size_t i = 0; i < std::size(Keys); ++i) {
        if (i == 0 || i == 2 || i == 4) continue;
        Require(ini.ReadString(Keys[i].section, Keys[i].key, "\x01missing") == before[i], "other keys keep their values");
    }
    return 0;
}
