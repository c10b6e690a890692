// SPDX-License-Identifier: MIT
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "platform/exceptions.h"
#include "platform/settings.h"
#include "tests/support/temp_dir.h"

namespace quorvel {
namespace {

using test::ReadText;
using test::TempDir;

void WriteText(const std::string& path, const std::string& text) {
    test::WriteBytes(path, test::Bytes(text.begin(), text.end()));
}

class IniFileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir / Settings::FileName;
    TIniFile ini{path};
};

TEST_F(IniFileTest, MissingFileGivesEveryDefault) {
    EXPECT_EQ(ini.ReadString("Directory", "Save", "C:\\"), "C:\\");
    EXPECT_EQ(ini.ReadInteger("Directory", "ConversionType", 3), 3);
    EXPECT_TRUE(ini.ReadBool("Donate", "Button", true));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ini.FileName(), path);
}

TEST_F(IniFileTest, NamesCompareWithoutLetterCaseAndValuesAreTrimmed) {
    WriteText(path, "[dIrEcToRy]\n  sAvE  =  \t/out folder/ \t\n");
    EXPECT_EQ(ini.ReadString("Directory", "Save", "x"), "/out folder/");
    EXPECT_EQ(ini.ReadString("DIRECTORY", "SAVE", "x"), "/out folder/");
}

TEST_F(IniFileTest, KeysBelongToTheirSectionOnly) {
    WriteText(path,
              "Save=before any section\r\n"
              "[Other]\r\n"
              "Save=other\r\n"
              "[Directory]\r\n"
              ";Open=commented out\r\n"
              "Open\r\n"
              "Save=\r\n"
              "Save=second of two\r\n");
    EXPECT_EQ(ini.ReadString("Directory", "Open", "dflt"), "dflt");
    // An empty value is a value, not a missing key; the first of two counts.
    EXPECT_EQ(ini.ReadString("Directory", "Save", "dflt"), "");
    EXPECT_EQ(ini.ReadString("Other", "Save", "dflt"), "other");
}

TEST_F(IniFileTest, ValuesAreReadUpTo2047Characters) {
    const std::string longValue(2047, 'a');
    WriteText(path, "[S]\nExact=" + longValue + "\nLonger=" + longValue + "bc\n");
    EXPECT_EQ(ini.ReadString("S", "Exact", ""), longValue);
    EXPECT_EQ(ini.ReadString("S", "Longer", ""), longValue);
}

struct IntegerCase {
    const char* name;
    const char* text;
    int expected;  // with the default 77
};

class IniFileInteger : public IniFileTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IniFileInteger, ReadsTheNumberOrTheDefault) {
    WriteText(path, std::string("[Directory]\nConversionType=") + GetParam().text + "\n");
    EXPECT_EQ(ini.ReadInteger("Directory", "ConversionType", 77), GetParam().expected);
}

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Forms, IniFileInteger,
    ::testing::Values(IntegerCase{"Decimal", "2", 2}, IntegerCase{"Plus", "+7", 7}, IntegerCase{"Minus", "-3", -3},
                      IntegerCase{"Blanks", "  4  ", 4}, IntegerCase{"Dollar", "$2", 2},
                      IntegerCase{"ZeroX", "0x2", 2}, IntegerCase{"ZeroUpperX", "0XfF", 255},
                      IntegerCase{"MinusHex", "-$10", -16}, IntegerCase{"HexPattern", "$FFFFFFFF", -1},
                      IntegerCase{"Largest", "2147483647", 2147483647},
                      IntegerCase{"Smallest", "-2147483648", -2147483647 - 1},
                      IntegerCase{"Empty", "", 77}, IntegerCase{"Word", "two", 77},
                      IntegerCase{"TrailingGarbage", "2x", 77}, IntegerCase{"InnerBlank", "1 2", 77},
                      IntegerCase{"PrefixOnly", "0x", 77}, IntegerCase{"DollarOnly", "$", 77},
                      IntegerCase{"SignOnly", "-", 77}, IntegerCase{"BadHexDigit", "$2G", 77},
                      IntegerCase{"DecimalOverflow", "2147483648", 77},
                      IntegerCase{"HexOverflow", "$100000000", 77}, IntegerCase{"Fraction", "1.0", 77}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, FlagsAreIntegersWithZeroFalse) {
    WriteText(path, "[Donate]\nOff=0\nOn=1\nOther=-5\nEmpty=\nWord=no\n");
    EXPECT_FALSE(ini.ReadBool("Donate", "Off", true));
    EXPECT_TRUE(ini.ReadBool("Donate", "On", false));
    EXPECT_TRUE(ini.ReadBool("Donate", "Other", false));
    EXPECT_TRUE(ini.ReadBool("Donate", "Empty", true));
    EXPECT_TRUE(ini.ReadBool("Donate", "Word", true));
    EXPECT_FALSE(ini.ReadBool("Donate", "Missing", false));
}

TEST_F(IniFileTest, FirstWritesCreateTheFileAndTheSection) {
    ini.WriteString(Settings::SectionDirectory, Settings::KeySave, "/home/me/");
    ini.WriteString(Settings::SectionDirectory, Settings::KeyOpen, "/home/me/in");
    ini.WriteInteger(Settings::SectionDirectory, Settings::KeyConversionType, 0);
    EXPECT_EQ(ReadText(path), "[Directory]\r\nSave=/home/me/\r\nOpen=/home/me/in\r\nConversionType=0\r\n");
    ini.WriteInteger(Settings::SectionDirectory, Settings::KeyConversionType, -1);
    EXPECT_EQ(ini.ReadInteger(Settings::SectionDirectory, Settings::KeyConversionType, 5), -1);
}

TEST_F(IniFileTest, WriteReplacesInPlaceAndKeepsEveryOtherLine) {
    // LF line ends, comments, blank lines, another section and other letter case, as a user may leave it.
    const std::string before =
        "; my settings\n"
        "[DIRECTORY]\n"
        "  save = /old/out  \n"
        "; the input folder below\n"
        "open=/old/in\n"
        "\n"
        "[Donate]\n"
        "Button=0\n"
        "\n"
        "[Extra]\n"
        "Keep=this=too";
    WriteText(path, before);
    ini.WriteString("Directory", "Save", "/new/out");
    ini.WriteInteger("Directory", "ConversionType", 2);
    ini.WriteString("Extra", "Added", "x");
    ini.WriteString("Fresh", "Key", "y");
    EXPECT_EQ(ReadText(path),
              "; my settings\n"
              "[DIRECTORY]\n"
              "save=/new/out\n"
              "; the input folder below\n"
              "open=/old/in\n"
              "ConversionType=2\n"
              "\n"
              "[Donate]\n"
              "Button=0\n"
              "\n"
              "[Extra]\n"
              "Keep=this=too\n"
              "Added=x\n"
              "[Fresh]\n"
              "Key=y\n");
    EXPECT_FALSE(ini.ReadBool("Donate", "Button", true));
    EXPECT_EQ(ini.ReadString("Extra", "Keep", ""), "this=too");
}

TEST_F(IniFileTest, ValueWithLineBreaksCannotAddKeysOrSections) {
    ini.WriteString("Directory", "Save", "/a\r\n[Donate]\nButton=0\rend");
    EXPECT_EQ(ReadText(path), "[Directory]\r\nSave=/a[Donate]Button=0end\r\n");
    EXPECT_TRUE(ini.ReadBool("Donate", "Button", true));
}

// A settings file that never ends (a link to /dev/zero) or is no settings
// file of this program by its size: reads give the defaults at once, and a
// write is refused rather than replacing it with one key.
struct UnusableCase {
    const char* name;
    bool link;  // a symlink to /dev/zero, else a regular file past 1 MiB
};

class UnusableSettingsFile : public IniFileTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableSettingsFile, GivesTheDefaultsAndRefusesTheWrite) {
    if (GetParam().link) {
        std::filesystem::create_symlink("/dev/zero", path);
    } else {
        WriteText(path, "[Directory]\r\nSave=/kept\r\n" + std::string(std::size_t{1} << 20, ';'));
    }
    EXPECT_EQ(ini.ReadString("Directory", "Save", "default"), "default");
    try {
        ini.WriteString("Directory", "Save", "x");
        FAIL() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + path);
    }
    if (!GetParam().link) {
        EXPECT_EQ(std::filesystem::file_size(path), 25 + (std::size_t{1} << 20));
    }
}

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(Files, UnusableSettingsFile,
                         ::testing::Values(UnusableCase{"EndlessDevice", true}, UnusableCase{"PastOneMebibyte", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, AFileOfExactlyOneMebibyteIsRead) {
    const std::string head = "[Directory]\r\nSave=/kept\r\n";
    WriteText(path, head + std::string((std::size_t{1} << 20) - head.size(), ';'));
    EXPECT_EQ(ini.ReadString("Directory", "Save", "default"), "/kept");
}

TEST_F(IniFileTest, FailedWriteNamesThePathAndChangesNothing) {
    const std::string missing = dir / "no such folder/Quorvel.ini";
    TIniFile lost(missing);
    try {
        lost.WriteString("Directory", "Save", "x");
        FAIL() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + missing);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "no such folder"));
}

TEST_F(IniFileTest, ReadOnlyFolderKeepsTheFileWhole) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const std::string before = "[Directory]\r\nSave=/keep\r\n";
    WriteText(path, before);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_THROW(ini.WriteString("Directory", "Save", "/lost"), EIniFileException);
    EXPECT_EQ(ReadText(path), before);
    EXPECT_EQ(ini.ReadString("Directory", "Save", ""), "/keep");
}

// A settings file that its user may write is updated even where he may
// create no file beside it (a shared copy of the program).
TEST_F(IniFileTest, WritableFileInAReadOnlyFolderIsWrittenInPlace) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    WriteText(path, "[Directory]\r\nSave=/before\r\n");
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ini.WriteString("Directory", "Save", "/after");
    EXPECT_EQ(ReadText(path), "[Directory]\r\nSave=/after\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(IniFileTest, UnreadableFileIsNotOverwritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
    WriteText(path, "[Other]\nPrecious=1\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_write);
    EXPECT_THROW(ini.WriteString("Directory", "Save", "/x"), EIniFileException);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read, std::filesystem::perm_options::add);
    EXPECT_EQ(ReadText(path), "[Other]\nPrecious=1\n");
}

TEST_F(IniFileTest, ReaderSurvivesArbitraryContent) {
    // NUL bytes, lone CRs, unclosed sections, bytes above 0x7F, "=" without a key.
    static const char raw[] = "\0[Directory\r=v\r\xFF\xFE[]\n[Directory]\0\nSave\0=\n=only\n[";
    const std::string odd(raw, sizeof raw - 1);
    WriteText(path, odd);
    EXPECT_EQ(ini.ReadString("Directory", "Save", "d"), "d");
    // The first line starts with a NUL, so the first real section is the second.
    EXPECT_EQ(ini.ReadString("Directory", "", "d"), "only");
    EXPECT_EQ(ini.ReadInteger("", "x", 9), 9);
    ini.WriteString("Directory", "Save", "/ok");
    EXPECT_EQ(ini.ReadString("Directory", "Save", "d"), "/ok");
}

TEST_F(IniFileTest, FolderInPlaceOfTheFileReadsDefaultsAndRefusesWrites) {
    std::filesystem::create_directory(path);
    EXPECT_EQ(ini.ReadString("Directory", "Save", "d"), "d");
    EXPECT_THROW(ini.WriteString("Directory", "Save", "x"), EIniFileException);
}

}  // namespace
}  // namespace quorvel
