// SPDX-License-Identifier: MIT
#include "app/select_dir_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QTreeView>
#include <QFile>
#include <QPushButton>
#include <QStorageInfo>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "tests/app/window_fixture.h"
#include "tests/support/temp_dir.h"

namespace quorvel {
namespace {

using test::TempDir;

QString Q(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// One scripted use of the chooser: what the user types before each OK (then
// Cancel when the names run out) and how every question is answered.
class SelectDirTest : public ::testing::Test {
protected:
    SelectDirTest() { test::EnsureApplication(); }

    // Types each name in turn and presses OK, until the chooser closes;
    // then presses Cancel if it is still open.
    bool Choose(std::string& folder, std::vector<QString> names) {
        ScopedSelectDirHooks scoped({
            [&, names](TSelectDirDlg& dialog) {
                shownAtStart = dialog.ShownFolder();
                for (const QString& name : names) {
                    dialog.SetFolderName(name);
                    dialog.OkClick();
                    if (dialog.result() == QDialog::Accepted) return dialog.result();
                }
                dialog.reject();
                return dialog.result();
            },
            [&](QWidget*, const QString& question) {
                questions.push_back(question);
                const bool yes = !answers.empty() && answers.front();
                if (!answers.empty()) answers.erase(answers.begin());
                return yes;
            },
            [&](QWidget*, const QString& text) { helpTexts.push_back(text); },
        });
        return SelectDirectory(folder, 1000, nullptr);
    }

    TempDir dir;
    std::vector<bool> answers;  // for the questions, in order; none left means No
    std::vector<QString> questions;
    std::vector<QString> helpTexts;
    QString shownAtStart;
};

TEST_F(SelectDirTest, OkOnAnExistingFolderAsksNothing) {
    std::filesystem::create_directory(dir / "out");
    std::string folder = dir.path().string();
    ASSERT_TRUE(Choose(folder, {Q(dir / "out")}));
    EXPECT_EQ(folder, dir / "out");
    EXPECT_EQ(shownAtStart, Q(dir.path().string()));
    EXPECT_TRUE(questions.empty());
}

TEST_F(SelectDirTest, OkWithoutTypingKeepsTheStartFolder) {
    std::string folder = dir.path().string();
    ASSERT_TRUE(Choose(folder, {Q(dir.path().string())}));
    EXPECT_EQ(folder, dir.path().string());
}

TEST_F(SelectDirTest, CancelChangesNothing) {
    std::string folder = dir / "missing";
    EXPECT_FALSE(Choose(folder, {}));
    EXPECT_EQ(folder, dir / "missing");
}

TEST_F(SelectDirTest, NoKeepsTheChooserOpenAndYesCreatesTheFolderWithItsParents) {
    std::string folder = dir.path().string();
    answers = {false, true};
    ASSERT_TRUE(Choose(folder, {Q(dir / "first"), Q(dir / "a/b/c")}));
    EXPECT_EQ(questions, (std::vector<QString>{"The specified directory does not exist. Create it?",
                                               "The specified directory does not exist. Create it?"}));
    EXPECT_EQ(folder, dir / "a/b/c");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
    EXPECT_FALSE(std::filesystem::exists(dir / "first"));
}

TEST_F(SelectDirTest, NoAndThenCancelCreatesNothing) {
    std::string folder = dir.path().string();
    answers = {false};
    EXPECT_FALSE(Choose(folder, {Q(dir / "new")}));
    EXPECT_EQ(folder, dir.path().string());
    EXPECT_FALSE(std::filesystem::exists(dir / "new"));
}

TEST_F(SelectDirTest, RelativeNameIsTakenInsideTheShownFolder) {
    std::string folder = dir.path().string();
    answers = {true};
    ASSERT_TRUE(Choose(folder, {"sub/../made"}));
    EXPECT_EQ(folder, dir / "made");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "made"));
}

TEST_F(SelectDirTest, EmptyNameConfirmedForCreationRaisesAndChangesNothing) {
    std::string folder = dir.path().string();
    answers = {true};
    try {
        Choose(folder, {""});
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Unable to create directory");
    }
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(folder, dir.path().string());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(SelectDirTest, FolderThatCannotBeCreatedIsNotReported) {
    test::WriteBytes(dir / "file", {0x41});  // "A": a file where a parent folder would have to be
    std::string folder = dir.path().string();
    answers = {true};
    ASSERT_TRUE(Choose(folder, {Q(dir / "file/sub")}));
    EXPECT_EQ(folder, dir / "file/sub");
    EXPECT_FALSE(std::filesystem::exists(dir / "file/sub"));
}

TEST_F(SelectDirTest, FolderNamesKeepTheirBytes) {
    const std::string name = "Gr\xC3\xB6\xC3\x9F" "e \xE2\x99\xAA";  // "Größe ♪" in UTF-8
    std::filesystem::create_directory(dir / name);
    std::string folder = dir / name;
    answers = {true};
    ASSERT_TRUE(Choose(folder, {Q(dir / name) + "/new"}));
    EXPECT_EQ(shownAtStart, Q(dir / name));
    EXPECT_EQ(folder, dir / (name + "/new"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / (name + "/new")));
}

struct UnshownStart {
    const char* name;
    std::string (*make)(const TempDir&);
};

class SelectDirStart : public SelectDirTest, public ::testing::WithParamInterface<UnshownStart> {};

TEST_P(SelectDirStart, FallsBackToTheCurrentFolder) {
    std::string folder = GetParam().make(dir);
    const std::string before = folder;
    EXPECT_FALSE(Choose(folder, {}));
    EXPECT_EQ(shownAtStart, QDir::currentPath());
    EXPECT_EQ(folder, before);
}

void PrintTo(const UnshownStart& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(
    Folders, SelectDirStart,
    ::testing::Values(UnshownStart{"Empty", [](const TempDir&) { return std::string(); }},
                      UnshownStart{"Missing", [](const TempDir& d) { return d / "not there"; }},
                      UnshownStart{"AFile",
                                   [](const TempDir& d) {
                                       test::WriteBytes(d / "f", {0x41});  // "A"
                                       return d / "f";
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectDirTest, HelpSaysNoHelpIsInstalled) {
    TSelectDirDlg dialog(Q(dir.path().string()), 1000, nullptr);
    dialog.ShowHelp = [&](QWidget*, const QString& text) { helpTexts.push_back(text); };
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* help = buttons->button(QDialogButtonBox::Help);
    ASSERT_NE(help, nullptr);
    help->click();
    ASSERT_EQ(helpTexts.size(), 1u);
    EXPECT_EQ(helpTexts[0], "No help is installed for this program (help topic 1000).");
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    TSelectDirDlg plain(Q(dir.path().string()), 0, nullptr);
    EXPECT_EQ(plain.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help), nullptr);
}

TEST_F(SelectDirTest, DriveListHoldsTheStartFoldersVolumeAndChoosingOneShowsItsRoot) {
    TSelectDirDlg dialog(Q(dir.path().string()), 0, nullptr);
    auto* drives = dialog.findChild<QComboBox*>();
    ASSERT_NE(drives, nullptr);
    const QString volume = QStorageInfo(Q(dir.path().string())).rootPath();
    EXPECT_EQ(drives->currentData().toString(), volume);
    const int root = drives->findData(QDir::rootPath());
    ASSERT_GE(root, 0);
    drives->setCurrentIndex(root);
    emit drives->activated(root);
    EXPECT_EQ(dialog.ShownFolder(), QDir::rootPath());
    EXPECT_EQ(dialog.FolderName(), QDir::toNativeSeparators(QDir::rootPath()));
}

TEST_F(SelectDirTest, TheShownFolderIsScrolledWhollyIntoView) {
    // Deep in a tree with many folders above it, so that the list must
    // scroll, and with names long enough to need the side scroll bar too.
    const std::string longName = "a folder with a name long enough to run past the edge of the list ";
    for (int i = 0; i < 40; ++i) std::filesystem::create_directory(dir.path() / (longName + std::to_string(100 + i)));
    const std::string deepest = longName + "139/inner/" + longName + "deepest";
    std::filesystem::create_directories(dir.path() / deepest);
    const QString shown = Q(dir / deepest);
    TSelectDirDlg dialog(shown, 0, nullptr);
    dialog.show();
    auto* tree = dialog.findChild<QTreeView*>();
    ASSERT_NE(tree, nullptr);
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    // Wholly in view, with the folders after it in view too.
    const auto inView = [&] {
        const QRect row = tree->visualRect(tree->currentIndex());
        const QRect view = tree->viewport()->rect();
        return view.contains(row.topLeft()) && row.bottom() + row.height() <= view.bottom();
    };
    QElapsedTimer clock;
    clock.start();
    // The model reads the folders in the background, and rows it adds above
    // the shown one move it; the chooser follows until the reading settles.
    // A busy machine reads late, so the wait is for the result, not a time.
    while (clock.elapsed() < 1500 ||
           ((model->filePath(tree->currentIndex()) != shown || !inView()) && clock.elapsed() < 20000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(model->filePath(tree->currentIndex()), shown);
    const QRect row = tree->visualRect(tree->currentIndex());
    const QRect view = tree->viewport()->rect();
    EXPECT_TRUE(inView()) << "row " << row.top() << ".." << row.bottom() << ", view " << view.top() << ".."
                          << view.bottom();
}

}  // namespace
}  // namespace quorvel
