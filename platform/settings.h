// SPDX-License-Identifier: MIT
#pragma once
// The program's settings file: the name of every section and key in it, and
// one reader and one writer for each setting, so that the window, its tests
// and anyone editing the file by hand agree on the spelling.

#include <string>

#include "platform/ini_file.h"

namespace quorvel {

// The two folders the window keeps between runs.
enum class FolderSetting { Output, Input };

class Settings {
public:
    static constexpr char FileName[] = "Quorvel.ini";

    static constexpr char SectionDirectory[] = "Directory";  // the folders and the type
    static constexpr char KeySave[] = "Save";                  // output folder
    static constexpr char KeyOpen[] = "Open";                  // input folder
    static constexpr char KeyConversionType[] = "ConversionType";  // radio index, -1 for none

    static constexpr char SectionDonate[] = "Donate";  // the donation button
    static constexpr char KeyButton[] = "Button";      // 0 hides the button; only ever read

    static constexpr char SectionWindow[] = "Window";    // what the window offers beyond the stored one
    static constexpr char KeyRunReport[] = "RunReport";  // 0: no report opens after a run; only ever read

    // The settings of the file at path. Nothing is cached: every call reads
    // or writes the file, as TIniFile does.
    explicit Settings(std::string path);

    // Reading never fails: a missing file or key, or a value that is not
    // one, gives the default (shown; fallback).
    bool DonateButtonShown() const;
    bool RunReportShown() const;
    std::string Folder(FolderSetting which, const std::string& fallback) const;
    int ConversionType(int fallback) const;

    // Writing throws EIniFileException("Unable to write to " + path) and
    // leaves the file as it was.
    void SetFolder(FolderSetting which, const std::string& folder);
    void SetConversionType(int type);

private:
    TIniFile ini_;
};

}  // namespace quorvel
