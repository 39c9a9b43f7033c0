/*
 * Feeds configuration texts to TExtract and checks the entry table that comes out. Most texts sit
 * in a table of cases: Load reads one into a fresh engine, and Render turns the entries into a
 * single string, so a whole table is compared at once. Separate tests follow for start values, a
 * table of 9999 entries, replacing and freeing a table, a stream that did not open, and NUL bytes.
 * Every test builds its own engine, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "engine_test_util.h"
#include "extract/extract.h"
#include "tests/support/print_case.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

// The table as text: address, SY text and the six Wanted flags of every
// entry, entries separated by ';'.
std::string Render(const TExtract& engine) {
    std::string out;
    for (int i = 0; i < engine.EntryCount(); ++i) {
        const TExtractEntry& e = engine.Entry(i);
        // The separator goes in front of every entry but the first, so an empty table renders as
        // "", which is what the cases with count zero expect.
        if (i > 0) out += ';';
        // The length is given because the address is taken as exactly four characters, leading
        // blanks included: address 7 shows as three blanks and a 7.
        out.append(e.Address, 4);
        out += '|';
        // A one-character SY shows its padding here, "Z ", while an empty SY shows nothing between
        // the two bars.
        out += e.SYText();
        out += '|';
        for (int kind = 0; kind < kValueKinds; ++kind) out += e.Wanted(kind) ? '1' : '0';
    }
    return out;
}

// The table text is compared only when ok is true. Since config is made from a plain literal, it
// would end at the first NUL, so NUL bytes have a test of their own below.
struct LoadCase {
    const char* Name;
    std::string_view config;
    bool ok;
    std::string_view table;
};

// Failure messages name the case.
// The entry line for address 12, SY Z, ACT and DEV wanted, as the
// Configuration form writes it.
#define LINE_12_Z "  12\tZ\tX\t \t \t \tX\t \r\n"
// Address 7, SY D, ACT and NOM wanted, which Render shows as 110000.
#define LINE_7_D "   7\tD\tX\tX\t \t \t \t \r\n"
// Forty characters, so five in a row make the description of 200.
#define D40 "dddddddddddddddddddddddddddddddddddddddd"
// Six flag fields without a line end, so that each case can choose its own ending or none.
#define FLAGS_ACT_DEV "X\t \t \t \tX\t "

// The count is an upper limit: with 5 announced and three lines present, three entries load and
// the load succeeds. In FiveCharacterAddress the address keeps 1234 and SY reads empty. ACT then
// gets the Z, NOM the X meant for ACT and EXC the X meant for DEV, hence 010001. A \x1a in front
// of a digit needs a literal of its own, because the escape would take the digit as well.
constexpr LoadCase kLoadCases[] = {
    {"AsWritten", "Parts of line 3\r\n2\r\n" LINE_12_Z LINE_7_D, true,
     "  12|Z |100010;   7|D |110000"},
    {"LineFeedsAlone", "Parts\n1\n  12\tZ\t" FLAGS_ACT_DEV "\n", true, "  12|Z |100010"},
    {"UnpaddedAddress", "d\n1\n7\tD\tX\tX\t \t \t \t \n", true, "   7|D |110000"},
    {"EmptyAddress", "d\n1\n\tD\tX\t \t \t \t \t \n", true, "    |D |100000"},
    {"TwoCharacterSY", "d\n1\n  12\tZA\t" FLAGS_ACT_DEV "\n", true, "  12|ZA|100010"},
    {"ThreeCharacterSYKeepsTwo", "d\n1\n  12\tZAB\t" FLAGS_ACT_DEV "\n", true, "  12|ZA|100010"},
    {"EmptySY", "d\n1\n  12\t\t" FLAGS_ACT_DEV "\n", true, "  12||100010"},
    {"LowerCaseFlagNotWanted", "d\n1\n  12\tZ\tx\tX\tx\t \t \tX\n", true, "  12|Z |010001"},
    {"AllSixFlags", "d\n1\n  12\tZ\tX\tX\tX\tX\tX\tX\n", true, "  12|Z |111111"},
    {"NoFlagWanted", "d\n1\n  12\tZ\t \t \t \t \t \t \n", true, "  12|Z |000000"},
    // Over-long fields: the field leaves its TAB unread, the next field reads
    // empty and every later field takes the text of the one in front of it.
    {"FiveCharacterAddress", "d\n1\n12345\tZ\t" FLAGS_ACT_DEV "\n", true, "1234||010001"},
    {"FourCharacterSY", "d\n1\n  12\tZABC\t" FLAGS_ACT_DEV "\n", true, "  12|ZA|010001"},
    {"TwoCharacterFlag", "d\n1\n  12\tZ\tXX\t \t \t \tX\t \n", true, "  12|Z |100001"},
    {"EmptyLineRunsIntoNext", "d\n2\n\n  12\tZ\t" FLAGS_ACT_DEV "\n", true,
     "\n  1||010001;    ||000000"},
    // The description is read whole, whatever its length.
    {"Description79",
     "ddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
     "\r\n1\r\n" LINE_12_Z,
     true, "  12|Z |100010"},
    {"Description80",
     "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
     "\r\n1\r\n" LINE_12_Z,
     true, "  12|Z |100010"},
    {"Description200", D40 D40 D40 D40 D40 "\r\n1\r\n" LINE_12_Z, true, "  12|Z |100010"},
    {"EmptyDescription", "\r\n1\r\n" LINE_12_Z, true, "  12|Z |100010"},
    // The count comes from the first four characters of its line.
    {"FourDigitCount", "d\r\n1000\r\n" LINE_12_Z LINE_7_D, true, "  12|Z |100010;   7|D |110000"},
    {"FiveDigitCountTakesFour", "d\n12345\n" LINE_12_Z, true, "  12|Z |100010"},
    {"CountWithLeadingZero", "d\n010\n" LINE_12_Z, true, "  12|Z |100010"},
    {"CountWithLeadingBlank", "d\n 1\n" LINE_12_Z LINE_7_D, true, "  12|Z |100010"},
    {"CountWithPlus", "d\n+1\n" LINE_12_Z LINE_7_D, true, "  12|Z |100010"},
    {"CountWithTrailingText", "d\n1 entries\n" LINE_12_Z LINE_7_D, true, "  12|Z |100010"},
    {"CountWithoutDigits", "d\nabc\n" LINE_12_Z, true, ""},
    {"EmptyCountLine", "d\n\n" LINE_12_Z, true, ""},
    {"CountZero", "d\n0\n" LINE_12_Z, true, ""},
    {"NegativeCount", "d\n-1\n" LINE_12_Z, false, ""},
    {"NegativeZero", "d\n-0\n" LINE_12_Z, true, ""},
    {"CountFiveThreeLines", "d\n5\n" LINE_12_Z LINE_7_D LINE_12_Z, true,
     "  12|Z |100010;   7|D |110000;  12|Z |100010"},
    {"MoreLinesThanCount", "d\n1\n" LINE_12_Z LINE_7_D, true, "  12|Z |100010"},
    {"LastLineWithoutLineEnd", "d\n1\n  12\tZ\t" FLAGS_ACT_DEV, true, "  12|Z |100010"},
    {"EndsInsideEntryLine", "d\n2\n  12\tZ\tX", true, "  12|Z |100000"},
    {"CountLineLast", "d\n2", true, ""},
    {"CtrlZEndsFile", "d\n2\n" LINE_12_Z "\x1a" LINE_7_D, true, "  12|Z |100010"},
    // The stream fails before the first entry line.
    {"EmptyFile", "", false, ""},
    {"DescriptionOnly", "d\n", false, ""},
    {"DescriptionWithoutLineEnd", "d", false, ""},
    {"CtrlZBeforeCount",
     "d\n\x1a"
     "1\n" LINE_12_Z,
     false, ""},
};

#undef LINE_12_Z
#undef LINE_7_D
#undef FLAGS_ACT_DEV
#undef D40

class LoadEntriesTest : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadEntriesTest, Table) {
    const auto& c = GetParam();
    TExtract engine;
    EXPECT_EQ(testing_util::Load(engine, c.config), c.ok);
    // After a refused load the contents of the table are left unchecked.
    if (c.ok) {
        EXPECT_EQ(Render(engine), c.table);
    }
}

INSTANTIATE_TEST_SUITE_P(Loader, LoadEntriesTest, testing::ValuesIn(kLoadCases),
                         quelt::testing_support::CaseName);

TEST(LoadEntries, WantedValuesStartAsSingleBlank) {
    TExtract engine;
    // ACT, DEV and EXC are wanted here, which are the kinds 0, 4 and 5 read below.
    ASSERT_TRUE(testing_util::Load(engine, "d\n1\n  12\tZ\tX\t \t \t \tX\tX\n"));
    const TExtractEntry& e = engine.Entry(0);
    EXPECT_STREQ(e.Value(0), " ");
    EXPECT_STREQ(e.Value(4), " ");
    EXPECT_STREQ(e.Value(5), " ");
    EXPECT_EQ(e.Captured, 0);
}

TEST(LoadEntries, TakesMoreThan819Entries) {
    // 9999 is the largest count that fits the four characters read for it.
    std::string config = "many\r\n9999\r\n";
    for (int i = 0; i < 9999; ++i) {
        std::string address = std::to_string(i % 10000);
        // Pads to four characters, so 7 becomes three blanks and a 7. The subtraction cannot wrap,
        // as the number has at most four digits.
        config += std::string(4 - address.size(), ' ') + address + "\tZ\tX\t \t \t \t \t \r\n";
    }
    TExtract engine;
    ASSERT_TRUE(testing_util::Load(engine, config));
    // Stops the test on a wrong count, so that entry 9998 is not asked for when it does not exist.
    ASSERT_EQ(engine.EntryCount(), 9999);
    EXPECT_EQ(std::string(engine.Entry(9998).Address, 4), "9998");
}

TEST(LoadEntries, ReplacesHeldTableAndFreeEntriesReleasesIt) {
    TExtract engine;
    ASSERT_TRUE(
        testing_util::Load(engine, "d\n2\n  12\tZ\tX\t \t \t \t \t \n   7\tD\tX\t \t \t \t \t \n"));
    EXPECT_EQ(engine.EntryCount(), 2);
    ASSERT_TRUE(testing_util::Load(engine, "d\n1\n   9\tQ\tX\t \t \t \t \t \n"));
    // One entry, not three: the second load replaces the table instead of adding to it.
    EXPECT_EQ(Render(engine), "   9|Q |100000");
    engine.FreeEntries();
    EXPECT_FALSE(engine.HasEntries());
    EXPECT_EQ(engine.EntryCount(), 0);
}

TEST(LoadEntries, StreamThatDidNotOpen) {
    TExtract engine;
    TInStream in;
    EXPECT_FALSE(in.Open("/nonexistent/quelt/config.cfg"));
    EXPECT_FALSE(engine.LoadEntries(in));
}

TEST(LoadEntries, NulBytesAreCharactersOfTheirFields) {
    TExtract engine;
    // The literal is split after \0 because a 2 following directly would be read as part of the
    // octal escape.
    static constexpr char kConfig[] =
        "d\n1\n 1\0"
        "2\tZ\0\tX\t \t \t \t \t \n";
    // The length is passed explicitly, less the literal's own terminator; otherwise the text would
    // end at the NUL inside the address.
    ASSERT_TRUE(testing_util::Load(engine, std::string_view(kConfig, sizeof kConfig - 1)));
    ASSERT_EQ(engine.EntryCount(), 1);
    EXPECT_EQ(std::string(engine.Entry(0).Address, 4), std::string(" 1\0"
                                                                   "2",
                                                                   4));
    // SY is two characters long here, the NUL being the second, so the expected text needs its
    // length too.
    EXPECT_EQ(engine.Entry(0).SYText(), std::string_view("Z\0", 2));
}

}  // namespace
}  // namespace quelt
