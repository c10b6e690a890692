// SPDX-License-Identifier: MIT
// Each setting reads and writes the key that stored files hold, spelled as
// they spell it.

#include "platform/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

TEST(SettingsFile, EachSettingHasItsStoredKey) {
    TempDir dir;
    const std::string path = dir / "Quorvel.ini";
    Settings settings(path);
    settings.SetFolder(FolderSetting::Output, "/out");
    settings.SetFolder(FolderSetting::Input, "/in");
    settings.SetConversionType(-1);
    EXPECT_EQ(ReadText(path), "[Directory]\r\nSave=/out\r\nOpen=/in\r\nConversionType=-1\r\n");
    EXPECT_EQ(settings.Folder(FolderSetting::Output, ""), "/out");
    EXPECT_EQ(settings.Folder(FolderSetting::Input, ""), "/in");
    EXPECT_EQ(settings.ConversionType(3), -1);
    EXPECT_TRUE(settings.DonateButtonShown());

    const std::string edited = "[donate]\r\nbutton=0\r\n";
    WriteBytes(path, Bytes(edited.begin(), edited.end()));
    EXPECT_FALSE(settings.DonateButtonShown());
    EXPECT_EQ(settings.Folder(FolderSetting::Output, "/home"), "/home");
    EXPECT_EQ(settings.ConversionType(0), 0);
}

}  // namespace
}  // namespace quorvel::test
