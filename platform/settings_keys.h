#pragma once
// Names inside the program's settings file, in one place so that the window,
// its tests and anyone editing the file by hand agree on the spelling.

namespace quorvel {

struct SettingsKeys {
    static constexpr char FileName[] = "Quorvel.ini";

    static constexpr char Directory[] = "Directory";  // section of the folders and the type
    static constexpr char Save[] = "Save";              // output folder
    static constexpr char Open[] = "Open";              // input folder
    static constexpr char ConversionType[] = "ConversionType";  // radio index, -1 for none

    static constexpr char Donate[] = "Donate";  // section of the donation button
    static constexpr char Button[] = "Button";  // 0 hides the button; only ever read
};

}  // namespace quorvel
