// Loading splits lines at every kind of line end; saving ends every line with
// CR LF and never damages an earlier file.

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/exceptions.h"
#include "platform/string_list.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

std::vector<std::string> Lines(const TStringList& list) { return {list.begin(), list.end()}; }

struct SplitCase {
    std::string text;
    std::vector<std::string> lines;
};

class StringListSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(StringListSplit, LinesEndAtCrLfLfOrCr) {
    TStringList list;
    list.SetText(GetParam().text);
    EXPECT_EQ(Lines(list), GetParam().lines);
}

void PrintTo(const SplitCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }
INSTANTIATE_TEST_SUITE_P(Texts, StringListSplit,
                         ::testing::Values(SplitCase{"", {}}, SplitCase{"a", {"a"}}, SplitCase{"a\r\n", {"a"}},
                                           SplitCase{"a\r\nb", {"a", "b"}}, SplitCase{"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
                                           SplitCase{"\r\n\r\n", {"", ""}}, SplitCase{"a\n\rb", {"a", "", "b"}},
                                           SplitCase{"a\r\r\nb", {"a", "", "b"}},
                                           SplitCase{std::string("x\0y\n", 4), {std::string("x\0y", 3)}}));

TEST(StringList, SaveEndsEveryLineWithCrLfAndLoadReadsItBack) {
    TempDir dir;
    TStringList list;
    list.Add("F0 43 ");
    list.Add("");
    list.SaveToFile(dir / "out.txt");
    EXPECT_EQ(ReadText(dir / "out.txt"), "F0 43 \r\n\r\n");

    TStringList loaded;
    loaded.LoadFromFile(dir / "out.txt");
    EXPECT_EQ(Lines(loaded), (std::vector<std::string>{"F0 43 ", ""}));
}

TEST(StringList, LoadedLinesSaveWithCrLfWhateverTheirEndsWere) {
    TempDir dir;
    TStringList list;
    list.SetText("a\nb\rc\r\nd");  // LF, CR, CR LF, and no end at all
    list.Add("e");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    list.SaveToFile(dir / "mixed.txt");
    EXPECT_EQ(ReadText(dir / "mixed.txt"), "a\r\nb\r\nc\r\nd\r\ne\r\n");

    list.SetText("x\r\ny");  // CR LF throughout once the last line gets its end
    list.SaveToFile(dir / "crlf.txt");
    EXPECT_EQ(ReadText(dir / "crlf.txt"), "x\r\ny\r\n");
}

TEST(StringList, AppendToLastLineExtendsItOrStartsTheFirst) {
    TStringList list;
    list.AppendToLastLine("F0 ");
    list.AppendToLastLine("43 ");
    list.Add("10");
    list.AppendToLastLine(" 4C");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"F0 43 ", "10 4C"}));

    list.SetText("a\nb");
    list.AppendToLastLine("c");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "bc"}));
}

TEST(StringList, LinesOfTheListItselfCanBeAddedWhileItGrows) {
    TStringList list;
    list.Add(std::string(100, 'x'));
    // Each Add may move the text the line is taken from.
    for (int i = 0; i < 2000; ++i) list.Add(list[i]);
    list.AppendToLastLine(list[0]);
    ASSERT_EQ(list.Count(), 2001);
    EXPECT_EQ(list[1999], std::string(100, 'x'));
    EXPECT_EQ(list[2000], std::string(200, 'x'));

    TStringList copy = list;
    list.Clear();
    EXPECT_EQ(copy.Count(), 2001);
    EXPECT_EQ(copy[2000], std::string(200, 'x'));
}

TEST(StringList, EmptyListSavesAnEmptyFile) {
    TempDir dir;
    TStringList().SaveToFile(dir / "empty.txt");
    EXPECT_TRUE(ReadBytes(dir / "empty.txt").empty());
}

TEST(StringList, FailedSaveRaisesNamesThePathAndKeepsTheEarlierFile) {
    TempDir dir;
    std::filesystem::create_directory(dir / "ro");
    WriteBytes(dir / "ro/keep.txt", Hex("41 42"));
    // A file that its user may write would be written in place.
    std::filesystem::permissions(dir / "ro/keep.txt", std::filesystem::perms::owner_read);
    std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::access((dir / "ro").c_str(), W_OK) == 0) GTEST_SKIP() << "running as a user who may write anywhere";

    TStringList list;
    list.Add("new");
    try {
        list.SaveToFile(dir / "ro/keep.txt");
        FAIL() << "save into a read-only folder succeeded";
    } catch (const EFCreateError& e) {
        EXPECT_NE(std::string(e.what()).find(dir / "ro/keep.txt"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadBytes(dir / "ro/keep.txt"), Hex("41 42"));
}

TEST(StringList, LoadOfMissingFileRaisesEFOpenError) {
    TempDir dir;
    TStringList list;
    EXPECT_THROW(list.LoadFromFile(dir / "missing.txt"), EFOpenError);
}

}  // namespace
}  // namespace quorvel::test
