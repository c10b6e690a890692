// SPDX-License-Identifier: MIT
// The open-file dialog's habits, on a folder of a few files: typed
// wildcards, names typed without extension, readable columns.

#include "app/open_file_dialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeView>

#include <algorithm>

#include "app/qt_text.h"
#include "tests/app/window_fixture.h"

namespace quorvel::test {
namespace {

class OpenFileBox : public ::testing::Test {
protected:
    OpenFileBox() {
        EnsureApplication();
        for (const char* name : {"nanoKey.syx", "patch1.SYX", "bank.syx", "notes.txt", "readme.TXT"})
            WriteBytes(dir / name, Bytes(26900, 0xF0));
        settings.InitialDir = dir.path().string();
        settings.Filter = "System Exclusive files (*.syx)|*.SYX";
        settings.DefaultExt = "Syx";
        settings.FileName = "*.Syx";
        settings.Options = {TOpenOption::ofAllowMultiSelect, TOpenOption::ofFileMustExist};
    }

    // The dialog shown, with its list read.
    TOpenFileBox& Shown() {
        box = std::make_unique<TOpenFileBox>(settings, nullptr);
        box->show();
        QElapsedTimer clock;
        clock.start();
        while (Listed().size() < 3 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return *box;
    }
    QFileSystemModel& Model() const { return *box->findChild<QFileSystemModel*>(); }
    // The names the list shows, sorted.
    std::vector<std::string> Listed() const {
        QFileSystemModel& model = Model();
        const QModelIndex folder = model.index(PathToQt(dir.path().string()));
        std::vector<std::string> names;
        for (int row = 0; row < model.rowCount(folder); ++row)
            names.push_back(model.index(row, 0, folder).data().toString().toStdString());
        std::sort(names.begin(), names.end());
        return names;
    }
    void PressEnterWith(const QString& typed) {
        QLineEdit* nameBox = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameBox, nullptr);
        nameBox->setText(typed);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(nameBox, &enter);
    }

    TempDir dir;
    TQtOpenDialog settings;
    std::unique_ptr<TOpenFileBox> box;
};

TEST_F(OpenFileBox, ATypedWildcardFiltersTheListInAnyLetterCase) {
    Shown();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"bank.syx", "nanoKey.syx", "patch1.SYX"}));
    PressEnterWith(QStringLiteral("*.txt"));
    EXPECT_NE(box->result(), QDialog::Accepted);
    QElapsedTimer clock;
    clock.start();
    while (Listed().size() != 2 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"notes.txt", "readme.TXT"}));
}

TEST_F(OpenFileBox, ANameWithoutExtensionOpensTheFileWithTheDefaultOne) {
    Shown();
    PressEnterWith(QStringLiteral("nanoKey"));
    EXPECT_EQ(box->result(), QDialog::Accepted);
    EXPECT_EQ(box->selectedFiles(), QStringList{PathToQt(dir / "nanoKey.syx")});
}

struct TypedCase {
    const char* typed;
    const char* taken;
};

class OpenFileBoxNames : public OpenFileBox, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(OpenFileBoxNames, AreCompletedWhereAFileHasTheDefaultExtension) {
    const TOpenFileBox dialog(settings, nullptr);
    EXPECT_EQ(dialog.ResolvedNames(QString::fromUtf8(GetParam().typed)).toStdString(), GetParam().taken);
}

void PrintTo(const TypedCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.typed); }
INSTANTIATE_TEST_SUITE_P(
    Typed, OpenFileBoxNames,
    ::testing::Values(TypedCase{"nanoKey", "nanoKey.syx"}, TypedCase{"patch1", "patch1.SYX"},
                      TypedCase{"bank.syx", "bank.syx"},
                      // Left for the dialog, which says it does not exist.
                      TypedCase{"missing", "missing"}, TypedCase{"notes", "notes"},
                      TypedCase{"\"nanoKey\" \"bank\" \"bank.syx\"", "\"nanoKey.syx\" \"bank.syx\" \"bank.syx\""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(OpenFileBoxWildcard, IsToldFromNames) {
    EXPECT_EQ(TOpenFileBox::TypedWildcard(QStringLiteral(" *.Syx ")), QStringList{QStringLiteral("*.[sS][yY][xX]")});
    EXPECT_EQ(TOpenFileBox::TypedWildcard(QStringLiteral("*.txt;a?.mid")),
              (QStringList{QStringLiteral("*.[tT][xX][tT]"), QStringLiteral("[aA]?.[mM][iI][dD]")}));
    EXPECT_TRUE(TOpenFileBox::TypedWildcard(QStringLiteral("nanoKey")).isEmpty());
    EXPECT_TRUE(TOpenFileBox::TypedWildcard(QStringLiteral("\"a*.syx\" \"b.syx\"")).isEmpty());
}

TEST_F(OpenFileBox, SizeAndDateColumnsShowTheirWholeText) {
    Shown();
    auto* view = box->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QFileSystemModel& model = Model();
    const QModelIndex folder = model.index(PathToQt(dir.path().string()));
    ASSERT_GT(model.rowCount(folder), 0);
    const QFontMetrics metrics(view->font());
    for (int column : {1, 3}) {
        const QString text = model.index(0, column, folder).data().toString();
        EXPECT_LE(metrics.horizontalAdvance(text), view->header()->sectionSize(column) - 8) << text.toStdString();
    }
}

}  // namespace
}  // namespace quorvel::test
