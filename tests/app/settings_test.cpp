// SPDX-License-Identifier: MIT
// The window's settings: what creation reads and writes back, the folder
// boxes, the Browse buttons and FormDestroy, on a settings file in a
// temporary folder.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>

#include <filesystem>
#include <fstream>

#include "app/application.h"
#include "app/qt_text.h"
#include "app/select_dir_dialog.h"
#include "platform/exceptions.h"
#include "platform/ini_file.h"
#include "tests/app/window_fixture.h"

namespace quorvel::test {
namespace {

const std::string Home = PathFromQt(QDir::homePath());

// The settings text with CR LF after every line.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

TEST(Settings, FirstStartWritesTheFourLinesAndShowsTheDefaults) {
    WindowTest t;
    TfMain& w = t.Open();
    EXPECT_EQ(w.eOutDir->Text(), Home);
    EXPECT_EQ(w.eInDir->Text(), Home);
    EXPECT_EQ(w.rgConversionType->ItemIndex(), ctMidiToSysex);
    EXPECT_EQ(w.Caption(), "Midi (SMF) to Syex");
    EXPECT_FALSE(w.sbDonate->isHidden());
    EXPECT_EQ(t.Settings(), Lines({"[Directory]", "Save=" + Home, "Open=" + Home, "ConversionType=0"}));
}

TEST(Settings, IniPathIsBesideTheExecutable) {
    WindowTest t;
    t.services.iniPath.clear();
    TfMain& w = t.Open();
    EXPECT_EQ(w.IniPath, PathFromQt(QCoreApplication::applicationDirPath()) + "///Quorvel.ini");
    w.IniPath = t.iniPath;  // keep the closing write out of the build folder
}

struct ButtonCase {
    const char* name;
    const char* value;
    bool shown;
};

class DonateButton : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(DonateButton, OnlyZeroHidesIt) {
    WindowTest t;
    TfMain& w = t.Open(Lines({"[Donate]", std::string("Button=") + GetParam().value}));
    EXPECT_EQ(!w.sbDonate->isHidden(), GetParam().shown);
}

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(Window, DonateButton,
                         ::testing::Values(ButtonCase{"Zero", "0", false}, ButtonCase{"One", "1", true},
                                           ButtonCase{"Other", "7", true}, ButtonCase{"Empty", "", true},
                                           ButtonCase{"NotANumber", "no", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TypeCase {
    const char* name;
    const char* stored;
    int selected;
    const char* afterStart;
};

class StoredType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(StoredType, IsClampedAndWrittenBack) {
    const TypeCase& c = GetParam();
    WindowTest t;
    TfMain& w = t.Open(Lines({"[Directory]", std::string("ConversionType=") + c.stored}));
    EXPECT_EQ(w.rgConversionType->ItemIndex(), c.selected);
    EXPECT_NE(t.Settings().find(std::string("ConversionType=") + c.afterStart + "\r\n"), std::string::npos)
        << t.Settings();
}

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(Window, StoredType,
                         ::testing::Values(TypeCase{"Seven", "7", 4, "4"}, TypeCase{"MinusThree", "-3", -1, "-3"},
                                           TypeCase{"ZeroXHex", "0x2", 2, "2"}, TypeCase{"DollarHex", "$2", 2, "2"},
                                           TypeCase{"Garbage", "two", 0, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Settings, NoTypeIsWrittenAsMinusOneWhenTheWindowCloses) {
    WindowTest t;
    t.Open(Lines({"[Directory]", "ConversionType=-3"}));
    t.window.reset();
    EXPECT_NE(t.Settings().find("ConversionType=-1\r\n"), std::string::npos) << t.Settings();
}

TEST(Settings, EmptySaveLeavesTheBoxEmptyAndBrowseStartsInTheCurrentFolder) {
    WindowTest t;
    std::vector<std::string> startFolders;
    t.services.selectDirectory = [&](std::string& folder, int help, QWidget*) {
        startFolders.push_back(folder + "|" + std::to_string(help));
        return false;
    };
    const std::string stored = Lines({"[Directory]", "Save=", "Open=/in", "ConversionType=1"});
    TfMain& w = t.Open(stored);
    EXPECT_EQ(w.eOutDir->Text(), "");
    EXPECT_EQ(t.Settings(), stored);  // the values in force, written back unchanged

    w.bOutDirBrowse->click();  // an empty start: the chooser shows the current folder
    std::ofstream(t.iniPath, std::ios::binary | std::ios::trunc) << Lines({"[Directory]"});
    w.bOutDirBrowse->click();  // Save missing: the long default
    w.bInDir->click();
    EXPECT_EQ(startFolders, (std::vector<std::string>{"|1000", Home + "|1000", Home + "|1000"}));
}

TEST(Settings, TypingRewritesTheKeyAtEveryChange) {
    WindowTest t;
    TfMain& w = t.Open();
    w.eOutDir->clear();  // in code, without the handler
    w.eOutDir->setFocus();
    for (const char c : std::string("/ab")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
        QCoreApplication::sendEvent(w.eOutDir, &press);
        EXPECT_NE(t.Settings().find("Save=" + w.eOutDir->Text() + "\r\n"), std::string::npos) << t.Settings();
    }
    EXPECT_EQ(w.eOutDir->Text(), "/ab");
}

TEST(Settings, BrowseOkSetsTheBoxAndTheKeyCancelChangesNothing) {
    WindowTest t;
    bool ok = true;
    t.services.selectDirectory = [&](std::string& folder, int, QWidget*) {
        if (ok) folder = "/chosen/folder";
        return ok;
    };
    TfMain& w = t.Open();
    w.bInDir->click();
    EXPECT_EQ(w.eInDir->Text(), "/chosen/folder");
    EXPECT_NE(t.Settings().find("Open=/chosen/folder\r\n"), std::string::npos);

    ok = false;
    const std::string before = t.Settings();
    w.bOutDirBrowse->click();
    EXPECT_EQ(w.eOutDir->Text(), Home);
    EXPECT_EQ(t.Settings(), before);
}

TEST(Settings, ChooserErrorIsShownAndChangesNothing) {
    WindowTest t;
    t.services.selectDirectory = [](std::string& folder, int, QWidget*) -> bool {
        folder = "/not/this";
        throw Exception("Unable to create directory");
    };
    TfMain& w = t.Open();
    const std::string before = t.Settings();
    w.bOutDirBrowse->click();
    EXPECT_EQ(t.events, (std::vector<std::string>{"exception: Unable to create directory"}));
    EXPECT_EQ(w.eOutDir->Text(), Home);
    EXPECT_EQ(t.Settings(), before);
}

// The real chooser behind the Browse button, driven by a script in place of
// its modal loop: a new folder two levels deep, created after Yes.
TEST(Settings, BrowseCreatesANewFolderWithItsParents) {
    WindowTest t;
    t.services.selectDirectory = DesktopServices().selectDirectory;
    const std::string target = t.dir / "new/deeper";
    std::vector<std::string> asked;
    ScopedSelectDirHooks hooks({[&](TSelectDirDlg& dialog) {
                                    dialog.SetFolderName(PathToQt(target));
                                    dialog.OkClick();
                                    return dialog.result();
                                },
                                [&](QWidget*, const QString& question) {
                                    asked.push_back(FromQt(question));
                                    return true;
                                },
                                {}});
    TfMain& w = t.Open();
    w.bOutDirBrowse->click();
    EXPECT_EQ(asked, (std::vector<std::string>{"The specified directory does not exist. Create it?"}));
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(w.eOutDir->Text(), target);
    EXPECT_NE(t.Settings().find("Save=" + target + "\r\n"), std::string::npos) << t.Settings();
    EXPECT_TRUE(t.events.empty());
}

TEST(Settings, HandEditedFileKeepsEveryOtherLine) {
    WindowTest t;
    const std::string edited = Lines({"; my settings", "[Other]", "x=1", "", "[DIRECTORY]", "save = /out",
                                      "; the input", "OPEN=/in", "conversiontype=3", "[donate]", "button=1"});
    TfMain& w = t.Open(edited);
    EXPECT_EQ(w.eOutDir->Text(), "/out");
    EXPECT_EQ(w.rgConversionType->ItemIndex(), ctTextToSysex);
    w.eInDir->SetText("/in2");
    t.window.reset();
    EXPECT_EQ(t.Settings(), Lines({"; my settings", "[Other]", "x=1", "", "[DIRECTORY]", "save=/out", "; the input",
                                   "OPEN=/in2", "conversiontype=3", "[donate]", "button=1"}));
}

TEST(Settings, FailedWriteDuringCreationEndsTheCreation) {
    WindowTest t;
    t.services.iniPath = t.dir / "missing-folder/Quorvel.ini";
    try {
        t.Open();
        FAIL() << "the window was created";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + t.services.iniPath);
    }
    EXPECT_TRUE(t.events.empty());  // shown by the program's start, not by a handler
}

TEST(Settings, FailedWriteWhenClosingIsShown) {
    WindowTest t;
    TfMain& w = t.Open();
    w.IniPath = t.dir / "missing-folder/Quorvel.ini";
    t.window.reset();
    EXPECT_EQ(t.events, (std::vector<std::string>{"exception: Unable to write to " + (t.dir / "missing-folder/Quorvel.ini")}));
}

TEST(Settings, AFolderThatIsNotUtf8SurvivesTwoStartsByteForByteAndIsUsed) {
    WindowTest t;
    const std::string out = t.dir / "m\xFC" "ller";  // "müller" in Latin-1: byte FC alone
    std::filesystem::create_directory(out);
    std::filesystem::create_directory(t.dir.path() / "in");
    // F0 7E 7F 09 01 F7: General MIDI System On
    WriteBytes(t.dir / "in/a.syx", Hex("F0 7E 7F 09 01 F7"));
    t.Open(Lines({"[Directory]", "Save=" + out, "Open=" + (t.dir / "in"), "ConversionType=1"}));
    t.window.reset();
    TfMain& w = t.Open();
    EXPECT_EQ(w.eOutDir->Text(), out);

    t.choice = {t.dir / "in/a.syx"};
    w.bOpenFiles->click();
    EXPECT_EQ(t.events, std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::exists(out + "/a.MID"));

    t.window.reset();
    EXPECT_EQ(TIniFile(t.iniPath).ReadString("Directory", "Save", ""), out);
}

TEST(Settings, EditingTheBoxReplacesTheKeptBytes) {
    WindowTest t;
    TfMain& w = t.Open(Lines({"[Directory]", "Save=/tmp/m\xFC" "ller"}));
    w.eOutDir->setFocus();
    w.eOutDir->end(false);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(w.eOutDir, &press);
    // What the box shows is now the value: the mark the user saw and edited.
    EXPECT_EQ(w.eOutDir->Text(), "/tmp/m\xEF\xBF\xBD" "llerx");
}

}  // namespace
}  // namespace quorvel::test
