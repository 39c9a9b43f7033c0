// Entry lines made from the form's fields and taken apart again, and the
// list that keeps them in order: find, insert, load a file's lines.

#include "config/entry_list.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/print_case.h"

namespace quelt {
namespace {

using testing_support::PrintTo;

// Kinds wanted, in the order of the kind table, as '1' and '0'.
std::string WantedText(const TEntryFields& fields) {
    // Turns the flags into text so that a failed comparison prints them all at once, for example
    // "100010".
    std::string text;
    for (bool wanted : fields.Wanted) text += wanted ? '1' : '0';
    return text;
}

// Builds the input from the same '1' and '0' text that WantedText produces. Positions beyond the
// end of a short text count as not wanted.
TEntryFields Fields(std::string_view address, std::string_view sy, std::string_view wanted) {
    TEntryFields fields{std::string(address), std::string(sy), {}};
    for (std::size_t kind = 0; kind < fields.Wanted.size(); ++kind)
        fields.Wanted[kind] = kind < wanted.size() && wanted[kind] == '1';
    return fields;
}

// ---- Making a line -------------------------------------------------------------

struct FormatCase {
    const char* Name;
    std::string_view Address;
    std::string_view SY;
    std::string_view Wanted;  // ACT NOM UTOL LTOL DEV EXC
    // The exact line, with a blank standing for each kind not wanted, so the number of columns
    // stays the same.
    std::string_view Line;
};

// The address is cut to four characters and then padded on the left: "12345" becomes "1234", and
// "7 " becomes "  7 " with its own blank kept. The second field is not padded, so the line is one
// character longer when that field has two.
constexpr FormatCase kFormatCases[] = {
    {"ActualAndDeviation", "12", "Z", "100010", "  12\tZ\tX\t \t \t \tX\t "},
    {"FourDigits", "9999", "xy", "111111", "9999\txy\tX\tX\tX\tX\tX\tX"},
    {"LongerAddressCutToFour", "12345", "Z", "100000", "1234\tZ\tX\t \t \t \t \t "},
    {"BlankAddressFourBlanks", "  ", "D", "000001", "    \tD\t \t \t \t \t \tX"},
    {"LeadingBlankKept", " 7", "D", "001000", "   7\tD\t \t \tX\t \t \t "},
    {"TrailingBlankKept", "7 ", "D", "000100", "  7 \tD\t \t \t \tX\t \t "},
    {"NominalOnly", "7", "AB", "010000", "   7\tAB\t \tX\t \t \t \t "},
    {"NothingWanted", "7", "D", "000000", "   7\tD\t \t \t \t \t \t "},
    {"EightBitSY", "5", "\xC3\xA9", "100000", "   5\t\xC3\xA9\tX\t \t \t \t \t "},
};

class FormatEntryLineTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatEntryLineTest, GivesTheFormsLine) {
    const FormatCase& c = GetParam();
    const std::string line = FormatEntryLine(Fields(c.Address, c.SY, c.Wanted));
    EXPECT_EQ(line, c.Line);
    // With an address of four and a second field of two, as in "9999" and "xy", a line comes to 19
    // characters.
    EXPECT_LE(line.size(), kEntryLineLength);
}

INSTANTIATE_TEST_SUITE_P(EntryList, FormatEntryLineTest, testing::ValuesIn(kFormatCases),
                         quelt::testing_support::CaseName);

// ---- Taking a line apart ----------------------------------------------------------

struct ParseCase {
    const char* Name;
    std::string_view Line;
    std::string_view Address;
    std::string_view SY;
    std::string_view Wanted;
};

using namespace std::string_view_literals;

// Reading is looser than writing: blanks are taken out of the address, and up to five characters
// are kept although the form's line has room for four. Only a capital X counts as wanted. Flags
// sit at every second character after the second field, so in "XX" the second X falls on a TAB's
// place and is ignored. Lines that end early give empty fields and unset flags.
constexpr ParseCase kParseCases[] = {
    {"OneCharacterSY", "  12\tZ\tX\t \t \t \tX\t ", "12", "Z", "100010"},
    {"TwoCharacterSY", "   7\tZA\t \tX\tX\t \t \tX", "7", "ZA", "011001"},
    {"EveryFlag", "9999\tAB\tX\tX\tX\tX\tX\tX", "9999", "AB", "111111"},
    {"LowerCaseXNotWanted", "   7\tD\tx\t \t \tX\t \t ", "7", "D", "000100"},
    {"BlanksInsideTheAddressRemoved", " 1 2\tQ\t \t \t \t \tX\t ", "12", "Q", "000010"},
    {"FiveCharacterAddressWhole", "12345\tQ\tX", "12345", "Q", "100000"},
    {"SixthAddressCharacterDropped", "123456\tQ\tX", "12345", "Q", "100000"},
    {"AddressEndsAtNul", "1\0 2\tQ\tX"sv, "1", "Q", "100000"},
    // Flags are read by position: a missing TAB shifts them.
    {"FlagsByPosition", "   7\tD\tXX\t \t \t \t ", "7", "D", "100000"},
    {"LineCutAfterTheFirstFlag", "  12\tZ\tX", "12", "Z", "100000"},
    {"SYAtTheEnd", "  12\tZA", "12", "ZA", "000000"},
    {"LineWithoutTab", "12", "12", "", "000000"},
    {"EmptyLine", "", "", "", "000000"},
};

class ParseEntryLineTest : public testing::TestWithParam<ParseCase> {};

// Every input gives fields and none is refused, so broken lines from a file can still be loaded
// into the form.
TEST_P(ParseEntryLineTest, GivesTheFieldsTheFormLoads) {
    const ParseCase& c = GetParam();
    const TEntryFields fields = ParseEntryLine(c.Line);
    EXPECT_EQ(fields.Address, c.Address);
    EXPECT_EQ(fields.SY, c.SY);
    EXPECT_EQ(WantedText(fields), c.Wanted);
}

INSTANTIATE_TEST_SUITE_P(EntryList, ParseEntryLineTest, testing::ValuesIn(kParseCases),
                         quelt::testing_support::CaseName);

// Every set of kinds comes back from the line made of it.
TEST(ParseEntryLineTest, ReadsBackEveryFlagTheLineWasMadeWith) {
    // Each bit of the mask stands for one kind: mask 5 sets the first and the third and nothing
    // else. Going through all masks also covers the two ends, nothing wanted and everything
    // wanted.
    for (unsigned mask = 0; mask < (1u << kValueKinds); ++mask) {
        TEntryFields fields{"12", "ZA", {}};
        for (int kind = 0; kind < kValueKinds; ++kind)
            fields.Wanted[static_cast<std::size_t>(kind)] = (mask >> kind) & 1u;
        const TEntryFields back = ParseEntryLine(FormatEntryLine(fields));
        EXPECT_EQ(WantedText(back), WantedText(fields)) << "mask " << mask;
        EXPECT_EQ(back.Address, "12");
        EXPECT_EQ(back.SY, "ZA");
        // Mask 0 is the one case in which no kind is wanted.
        EXPECT_EQ(back.AnyWanted(), mask != 0);
    }
}

// ---- Finding an entry ---------------------------------------------------------------

constexpr std::string_view k7D = "   7\tD\tX\t \t \t \t \t ";
constexpr std::string_view k7Z = "   7\tZ\tX\t \t \t \t \t ";
// Differs from the line above only in the longer second field, to show that a search does not stop
// at a common beginning.
constexpr std::string_view k7ZA = "   7\tZA\tX\t \t \t \t \t ";

struct FindCase {
    const char* Name;
    std::vector<std::string_view> Listed;  // in list order
    std::string_view Address;
    std::string_view SY;
    // Index in the sorted list, or npos when there is no such entry.
    std::size_t Want;
};

// The search text is built like a line: the address padded to four, the second field and a TAB.
// That is why "  7" finds "   7", while a line starting with an unpadded "7", or one that ends
// right after the second field, is not found. The closing TAB keeps "Z" and "ZA" apart.
const FindCase kFindCases[] = {
    {"SameAddressAndSY", {k7D, k7Z}, "7", "Z", 1},
    {"SYWithoutCase", {k7Z}, "7", "z", 0},
    {"AddressLettersWithoutCase", {"  AB\tZ\tX\t \t \t \t \t "}, "ab", "Z", 0},
    {"AddressTypedWithBlanks", {k7Z}, "  7", "Z", 0},
    {"FlagsPlayNoPart", {"   7\tZ\t \t \t \t \t \t "}, "7", "Z", 0},
    {"FirstOfEqualLines", {k7Z, "   7\tz\t \tX\t \t \t \t "}, "7", "Z", 0},
    {"TwoCharacterSYStartingAlike", {k7Z}, "7", "ZA", TEntryList::npos},
    {"OneCharacterSYBesideTwo", {k7ZA}, "7", "Z", TEntryList::npos},
    {"OtherAddress", {k7Z}, "17", "Z", TEntryList::npos},
    {"UnpaddedHandMadeLine", {"7\tZ\tX\t \t \t \t \t "}, "7", "Z", TEntryList::npos},
    {"LineEndingAtTheSY", {"   7\tZ"}, "7", "Z", TEntryList::npos},
    {"EmptyList", {}, "7", "Z", TEntryList::npos},
};

class FindEntryTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindEntryTest, FindsTheSameAddressAndSY) {
    const FindCase& c = GetParam();
    TEntryList list;
    // Copies the views into strings; Assign sorts them, so a row's index is right only if its
    // lines are listed in order.
    list.Assign({c.Listed.begin(), c.Listed.end()});
    EXPECT_EQ(list.Find(c.Address, c.SY), c.Want);
}

INSTANTIATE_TEST_SUITE_P(EntryList, FindEntryTest, testing::ValuesIn(kFindCases),
                         quelt::testing_support::CaseName);

// ---- Keeping the order --------------------------------------------------------------

TEST(EntryListTest, InsertSortsInAndReturnsThePlace) {
    // The returned index is the place after the insertion. "   7" goes in front of "  12" and gets
    // 0, "9999" goes to the end with 2, and "Z" lands between them at 1. Then "a" takes 1 in its
    // turn and pushes "Z" to 2.
    TEntryList list;
    EXPECT_EQ(list.Insert("  12\tZA\t \t \t \t \t \tX"), 0u);
    EXPECT_EQ(list.Insert("   7\tD\tX\tX\t \t \t \t "), 0u);
    EXPECT_EQ(list.Insert("9999\tA\tX\t \t \t \t \t "), 2u);
    EXPECT_EQ(list.Insert("  12\tZ\tX\t \t \t \tX\t "), 1u);
    EXPECT_EQ(list.Insert("  12\ta\tX\t \t \t \tX\t "), 1u);
    const std::vector<std::string> want = {
        "   7\tD\tX\tX\t \t \t \t ", "  12\ta\tX\t \t \t \tX\t ", "  12\tZ\tX\t \t \t \tX\t ",
        "  12\tZA\t \t \t \t \t \tX", "9999\tA\tX\t \t \t \t \t "};
    EXPECT_EQ(list.Lines(), want);
}

TEST(EntryListTest, EqualLinesKeepTheirOrder) {
    TEntryList list;
    list.Assign({"  12\tZ"});
    // Lines that differ only in case compare as equal, and the new one goes behind those already
    // there. Going in front would give 0 here.
    EXPECT_EQ(list.Insert("  12\tz"), 1u);
    EXPECT_EQ(list.Insert("  12\tZ"), 2u);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"  12\tZ", "  12\tz", "  12\tZ"}));
}

// A file's lines are put in order as if each were inserted in turn.
TEST(EntryListTest, AssignSortsAsInsertingEachInTurn) {
    // The mixed rows make an unstable sort show itself: "Z" and "z" followed by TAB and X are
    // equal and must stay in file order. The line with a blank flag sorts before them, since a
    // blank is below 'x'. The empty line comes first and \xe9 last.
    const std::vector<std::string> file = {
        "  12\tZ\tX", "   7\tD\tX", "  12\tz\t \tX", "   7\td", "  12\tz\tX", "", "\xe9", "  12\tZ",
    };
    TEntryList inserted;
    for (const std::string& line : file) inserted.Insert(line);
    TEntryList assigned;
    assigned.Assign(file);
    EXPECT_EQ(assigned.Lines(), inserted.Lines());
    EXPECT_EQ(assigned.Lines(),
              (std::vector<std::string>{"", "   7\td", "   7\tD\tX", "  12\tZ", "  12\tz\t \tX",
                                        "  12\tZ\tX", "  12\tz\tX", "\xe9"}));
}

TEST(EntryListTest, EraseRemovesOneLine) {
    TEntryList list;
    list.Assign({std::string(k7D), std::string(k7Z), std::string(k7ZA)});
    // Takes an index into the sorted lines, so the ones behind it move up by one and indexes
    // obtained earlier no longer fit.
    list.Erase(1);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{std::string(k7D), std::string(k7ZA)}));
    EXPECT_EQ(list.Find("7", "Z"), TEntryList::npos);
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

}  // namespace
}  // namespace quelt
