// Names shown on a terminal: control characters escaped, everything else
// as it is.
#include "io/terminal_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include "tests/support/print_case.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

struct ShownCase {
    const char* Name;
    std::string_view bytes;
    std::string_view shown;
};

constexpr ShownCase kShownCases[] = {
    {"Plain", "part-0001.dat", "part-0001.dat"},
    {"Escape", "a\033[31mb.dat", "a\\033[31mb.dat"},
    {"LineEndsAndTab", "a\r\n\tb", "a\\015\\012\\011b"},
    {"Nul", std::string_view("a\0b", 3), "a\\000b"},
    {"Delete", "a\x7f", "a\\177"},
    {"BackslashStays", "C:\\data\\a.dat", "C:\\data\\a.dat"},
    {"Utf8Stays",
     "M\xc3\xbc"
     "ller \xe2\x82\xac.dat",
     "M\xc3\xbc"
     "ller \xe2\x82\xac.dat"},
    {"Latin1Stays", "M\xfcller.dat", "M\xfcller.dat"},
    {"C1InUtf8",
     "a\xc2\x9b"
     "31m",
     "a\\302\\233"
     "31m"},
    {"C1Byte",
     "a\x9b"
     "31m",
     "a\\233"
     "31m"},
    {"CutUtf8AtTheEnd", "a\xe2\x82", "a\xe2\\202"},
    {"OverlongIsNoUtf8", "\xc0\x9b", "\xc0\\233"},
};

class TerminalTextTest : public testing::TestWithParam<ShownCase> {};

TEST_P(TerminalTextTest, EscapesControlsOnly) {
    EXPECT_EQ(TerminalText(GetParam().bytes), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(TerminalText, TerminalTextTest, testing::ValuesIn(kShownCases),
                         quelt::testing_support::CaseName);

// Long names on a status line: cut by characters, never inside one.
TEST(ShortenedText, CutsWholeCharacters) {
    EXPECT_EQ(ShortenedText("part1.dat", 9), "part1.dat");
    EXPECT_EQ(ShortenedText("part12.dat", 9), "part12.da...");
    EXPECT_EQ(ShortenedText("\xce\xbc\xce\xad\xcf\x84\xcf\x81", 2), "\xce\xbc\xce\xad...");
    EXPECT_EQ(ShortenedText("a\xe6\xb8\xac\xe5\xae\x9a", 2), "a\xe6\xb8\xac...");
    EXPECT_EQ(ShortenedText("\xe4\xf6\xfc", 2), "\xe4\xf6...");  // Latin-1 bytes
}

// A redrawn status line: escape codes where the terminal takes them, else
// blanks over what the line shows, as many as its characters (UTF-8
// sequences count once).
struct RedrawCase {
    const char* Name;
    std::string_view shownBefore;
    std::string_view text;
    bool escapes;
    std::string_view bytes;
};
constexpr RedrawCase kRedrawCases[] = {
    {"EscapesFirstDraw", "", "[##] 1/2 a.dat", true, "\r\033[K[##] 1/2 a.dat"},
    {"EscapesRedraw", "[#-] 0/2", "[##] 1/2", true, "\r\033[K[##] 1/2"},
    {"EscapesClear", "[##] 1/2", "", true, "\r\033[K"},
    {"BlanksFirstDraw", "", "Watching 1 folder", false, "\rWatching 1 folder"},
    {"BlanksOverLongerText", "abcdef", "xy", false, "\r      \rxy"},
    {"BlanksClear", "abc", "", false, "\r   \r"},
    {"BlanksCountCharactersNotBytes", "\xc3\xa4\xce\xb1\xe6\xb8\xac", "", false, "\r   \r"},
};

class RedrawTest : public testing::TestWithParam<RedrawCase> {};

TEST_P(RedrawTest, Bytes) {
    const RedrawCase& c = GetParam();
    EXPECT_EQ(RedrawnLine(c.text, ShownWidth(c.shownBefore), c.escapes), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(TerminalText, RedrawTest, testing::ValuesIn(kRedrawCases),
                         quelt::testing_support::CaseName);

}  // namespace
}  // namespace quelt
