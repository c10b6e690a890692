// SPDX-License-Identifier: MIT
// A text splits into lines at every kind of line end, and lines taken from
// the list itself survive its growth.

#include <gtest/gtest.h>

#include "platform/string_list.h"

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

TEST(StringList, ALineAddedAfterATextFollowsItsLastLine) {
    TStringList list;
    list.SetText("a\nb\rc\r\nd");  // LF, CR, CR LF, and no end at all
    list.Add("e");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST(StringList, LinesOfTheListItselfCanBeAddedWhileItGrows) {
    TStringList list;
    list.Add(std::string(100, 'x'));
    // Each Add may move the text the line is taken from.
    for (int i = 0; i < 2000; ++i) list.Add(list[i]);
    ASSERT_EQ(list.Count(), 2001);
    EXPECT_EQ(list[2000], std::string(100, 'x'));

    TStringList copy = list;
    list.Clear();
    EXPECT_EQ(copy.Count(), 2001);
    EXPECT_EQ(copy[2000], std::string(100, 'x'));
}

}  // namespace
}  // namespace quorvel::test
