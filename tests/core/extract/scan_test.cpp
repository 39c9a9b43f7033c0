/*
 * Scans data texts with a loaded entry table and checks the row of values written for each.
 * ReadLine hands over pieces of at most 81 characters and carries the current address from one to
 * the next, and matching an entry depends on that address and the SY text of the piece. Further
 * tables check these reading steps and the header row by themselves. At the end NaiveScan compares
 * every entry with every piece, and random inputs must give the same cells both ways.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine_test_util.h"
#include "extract/extract.h"
#include "tests/support/print_case.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

using testing_util::Lines;
using testing_util::Load;
using testing_util::ScanRow;

// Address 7, SY Z, ACT and DEV wanted.
constexpr std::string_view kCfg7Z = "d\n1\n   7\tZ\tX\t \t \t \tX\t \n";
// Address 7 without SY, ACT wanted.
constexpr std::string_view kCfg7NoSY = "d\n1\n   7\t\tX\t \t \t \t \t \n";
// Address 7, SY Z, every kind wanted.
constexpr std::string_view kCfg7ZAll = "d\n1\n   7\tZ\tX\tX\tX\tX\tX\tX\n";
// 7 Z ACT, 8 Z ACT, 7 Z DEV: two entries share a key.
constexpr std::string_view kCfgShared =
    "d\n3\n   7\tZ\tX\t \t \t \t \t \n   8\tZ\tX\t \t \t \t \t \n   7\tZ\t \t \t \t \tX\t \n";
// An entry whose address is the header line's.
constexpr std::string_view kCfgHeaderAddress = "d\n1\nADR|\t\tX\t \t \t \t \t \n";
// An entry that loads but wants no kind: it adds no cell to a data row and no title to the header
// row.
constexpr std::string_view kCfgNothingWanted = "d\n1\n   7\tZ\t \t \t \t \t \t \n";
// A count of zero loads as a valid table without entries.
constexpr std::string_view kCfgEmpty = "d\n0\n";

// The cells start with a comma because the name in front of them is empty. A single blank between
// commas means that no line matched, while nothing between them means that a line matched and its
// field was blank or past the line's end. "<no header>" stands for a FindHeader that gave false.
struct ScanCase {
    const char* Name;
    std::string_view config;
    std::string_view data;  // in the notation of Lines()
    std::string_view cells;
};

// Failure messages name the case.
constexpr ScanCase kScanCases[] = {
    {"Found", kCfg7Z, "ADR|\n   7~~Z ~12.345~~~~0.005\n", ",12.345,0.005"},
    {"HeaderSectionNotExamined", kCfg7Z, "   7~~Z ~9~~~~9\nPart 1\nADR| ADDRESS\n   7~~Z ~1~~~~2\n",
     ",1,2"},
    {"MissingFeatureGivesSingleBlanks", kCfg7Z, "ADR|\n   8~~Z ~1~~~~2\n", ", , "},
    {"AddressLeftJustifiedNoMatch", kCfg7Z, "ADR|\n7   ~~Z ~1~~~~2\n", ", , "},
    {"AddressZeroPaddedNoMatch", kCfg7Z, "ADR|\n0007~~Z ~1~~~~2\n", ", , "},
    {"SYWithSecondCharacterNoMatch", kCfg7Z, "ADR|\n   7~~ZA~1~~~~2\n", ", , "},
    {"SYLowerCaseNoMatch", kCfg7Z, "ADR|\n   7~~z ~1~~~~2\n", ", , "},
    {"LineEndsAtColumn25NoMatch", kCfg7Z, "ADR|\n   7~~Z\n", ", , "},
    {"LineEndsBeforeColumn25MatchesNoSY", kCfg7NoSY, "ADR|\n   7~short\n", ","},
    {"EntryWithoutSYSkipsLineWithSY", kCfg7NoSY, "ADR|\n   7~~Z ~1\n", ", "},
    {"EntryWithoutSYSkipsOneCharacterSY", kCfg7NoSY, "ADR|\n   7~~Z\n", ", "},
    {"BlankAddressContinues", kCfg7Z, "ADR|\n   7~~A ~1\n    ~~Z ~2.5~~~~1\n", ",2.5,1"},
    {"BeforeFirstAddressBelongsToHeader", kCfg7Z, "ADR|\n    ~~Z ~9~~~~9\n   7~~A ~1\n", ", , "},
    {"ShortLineKeepsAddress", kCfg7Z, "ADR|\n   7~~A ~1\n12\n    ~~Z ~3~~~~4\n", ",3,4"},
    {"FirstOccurrenceWins", kCfg7Z, "ADR|\n   7~~Z ~1~~~~2\n   7~~Z ~3~~~~4\n", ",1,2"},
    {"SharedKeyAllTakeFirstLine", kCfgShared,
     "ADR|\n   7~~Z ~1~~~~2\n   8~~Z ~5\n   7~~Z ~3~~~~4\n", ",1,5,2"},
    {"BlanksInsideValueRemoved", kCfg7Z, "ADR|\n   7~~Z ~1 234.5~~~~ - 0.1\n", ",1234.5,-0.1"},
    {"AllBlankValueIsEmptyCell", kCfg7Z, "ADR|\n   7~~Z ~~~~~0.005\n", ",,0.005"},
    {"ValuePastLineEndIsEmptyCell", kCfg7Z, "ADR|\n   7~~Z ~12.5\n", ",12.5,"},
    {"ValuesFromOwnColumns", kCfg7ZAll,
     "ADR|\n   7~~Z ~AAAAAAAAAAA~NNNNNNNNNNN~UUUUUUUU~LLLLLLLL~DDDDDDDD~EEEEEEEE~rest\n",
     ",AAAAAAAAAAA,NNNNNNNNNNN,UUUUUUUU,LLLLLLLL,DDDDDDDD,EEEEEEEE"},
    {"ValueWithCommaQuoted", kCfg7Z, "ADR|\n   7~~Z ~1,5~~~~2\n", ",\"1,5\",2"},
    {"ValueWithQuoteQuoted", kCfg7Z, "ADR|\n   7~~Z ~1\"5~~~~2\n", ",\"1\"\"5\",2"},
    {"EightBitValues", kCfg7Z, "ADR|\n   7~~Z ~\xb0\xe4~~~~\xff\n", ",\xb0\xe4,\xff"},
    {"LastLineWithoutLineEnd", kCfg7Z, "ADR|\n   7~~Z ~5~~~~6", ",5,6"},
    {"CrLfSameAsLf", kCfg7Z, "ADR|\r\n   7~~Z ~5~~~~6\r\n", ",5,6"},
    {"CtrlZEndsData", kCfg7Z, "ADR|\n   8~~Z ~1\n\x1a   7~~Z ~5\n", ", , "},
    // 90 characters: 81, then a line of 9 whose first four are an address.
    {"NinetyCharacterLineSplits", kCfg7Z, "ADR|\n   8~~Q ~~~~~~~X   7abcde\n    ~~Z ~3\n", ",3,"},
    {"HeaderLineIsExamined", kCfgHeaderAddress, "ADR|\n", ","},
    {"NothingWantedNoCells", kCfgNothingWanted, "ADR|\n   7~~Z ~1\n", ""},
    {"EmptyTableNoCells", kCfgEmpty, "ADR|\n   7~~Z ~1\n", ""},
    // FindHeader gives false: nothing is scanned.
    {"HeaderLowerCase", kCfg7Z, "adr|\n   7~~Z ~1\n", "<no header>"},
    {"HeaderAfterBlank", kCfg7Z, " ADR|\n   7~~Z ~1\n", "<no header>"},
    {"HeaderLastWithoutLineEnd", kCfg7Z, "x\nADR|", "<no header>"},
    {"HeaderLongerLastWithoutLineEnd", kCfg7Z, "ADR| rest", "<no header>"},
    {"EmptyData", kCfg7Z, "", "<no header>"},
    {"NoHeaderLine", kCfg7Z, "a\n   7~~Z ~1\n", "<no header>"},
    {"CtrlZBeforeHeader", kCfg7Z,
     "x\n\x1a"
     "ADR|\n",
     "<no header>"},
    {"HeaderOnlyLine", kCfg7Z, "ADR|\n", ", , "},
};

// Each case gets its own engine and scratch folder, so captured values and result files cannot
// leak from one case into another.
class ScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanTest, Cells) {
    const auto& c = GetParam();
    testing_support::TScratchDir dir;
    TExtract engine;
    // Asserted, because the cells would say nothing about the scan if the table had not loaded.
    ASSERT_TRUE(Load(engine, c.config));
    EXPECT_EQ(ScanRow(engine, dir.Path() / "result.txt", Lines(c.data)), c.cells);
}

INSTANTIATE_TEST_SUITE_P(Engine, ScanTest, testing::ValuesIn(kScanCases),
                         quelt::testing_support::CaseName);

// What each ReadLine leaves behind: characters stored, characters taken,
// CurrentAddress.
struct ReadLineStep {
    // The characters of the piece without its line end.
    std::size_t length;
    // Includes the line end: "   7 x" and a line feed give length 6 and taken 7. The two are equal
    // when the piece stopped at 81 characters or the data ended without a line end, and 0 taken
    // means nothing was left to read.
    std::size_t taken;
    // Changes only when more than four characters were taken and the first four are not all blank;
    // before that it is four blanks.
    const char* address;
};

// Only the first count steps are compared. The count must not exceed the steps written out, since
// the rest hold a null address.
struct ReadLineCase {
    const char* Name;
    std::string_view data;
    ReadLineStep steps[3];
    int count;
};

// Failure messages name the case.
#define A77 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
// With the four address characters in front this makes a line of 80, and A77 makes one of 81, the
// two sides of the limit.
#define A76 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"

// A line of 80 is read together with its line end, 81 taken. A line of 81 fills the piece, so its
// line end is left over and the next read gives length 0, taken 1. A line of 90 splits into 81 and
// 9, and the second piece is treated like any line: its first four characters become the address
// unless they are blank.
constexpr ReadLineCase kReadLineCases[] = {
    {"AddressLine", "   7 x\n", {{6, 7, "   7"}}, 1},
    {"FourCharactersAndLineEndSetAddress", "   7\n", {{4, 5, "   7"}}, 1},
    {"FourCharactersAtEndKeepAddress", "   7", {{4, 4, "    "}}, 1},
    {"BlankAddressKeeps", "   7 x\n    x\n", {{6, 7, "   7"}, {5, 6, "   7"}}, 2},
    {"ShortLineKeeps", "   7 x\nab\n", {{6, 7, "   7"}, {2, 3, "   7"}}, 2},
    {"EightyCharacters", "   8" A76 "\n", {{80, 81, "   8"}, {0, 0, "   8"}}, 2},
    {"EightyOneThenEmptyLine",
     "   8" A77 "\n   9 x\n",
     {{81, 81, "   8"}, {0, 1, "   8"}, {6, 7, "   9"}},
     3},
    {"NinetySplitsWithAddress",
     "   8" A77 "   7abcde\n",
     {{81, 81, "   8"}, {9, 10, "   7"}, {0, 0, "   7"}},
     3},
    {"NinetySplitsWithBlankAddress",
     "   8" A77 "    abcde\n",
     {{81, 81, "   8"}, {9, 10, "   8"}},
     2},
};

#undef A77
#undef A76

class ReadLineTest : public testing::TestWithParam<ReadLineCase> {};

TEST_P(ReadLineTest, Steps) {
    const auto& c = GetParam();
    // One engine and one stream serve all steps of a case, as the address kept from the step
    // before is part of what is checked.
    TExtract engine;
    TInStream in;
    in.OpenText(c.data);
    for (int i = 0; i < c.count; ++i) {
        // Adds the step's index to a failure message, next to the case name.
        SCOPED_TRACE(i);
        engine.ReadLine(in);
        EXPECT_EQ(engine.LineLength(), c.steps[i].length);
        EXPECT_EQ(engine.LineTaken(), c.steps[i].taken);
        // Four characters are compared by length, without relying on a terminator.
        EXPECT_EQ(std::string(engine.CurrentAddress(), 4), c.steps[i].address);
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, ReadLineTest, testing::ValuesIn(kReadLineCases),
                         quelt::testing_support::CaseName);

// The row is the whole file, byte for byte, with its CR LF. Each wanted kind of an entry gives one
// title with the blanks of address and SY removed: "  12" and "X " with ACT give "ADR:12 SY:X
// ACT".
struct HeaderRowCase {
    const char* Name;
    std::string_view config;
    std::string_view row;
};

// Failure messages name the case.
constexpr HeaderRowCase kHeaderRowCases[] = {
    {"Example", "d\n1\n  12\tX\tX\t \t \t \tX\t \n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\n"},
    {"KindOrder", kCfg7ZAll,
     "File Name,ADR:7 SY:Z ACT,ADR:7 SY:Z NOM,ADR:7 SY:Z UTOL,ADR:7 SY:Z LTOL,ADR:7 SY:Z DEV,"
     "ADR:7 SY:Z EXC\r\n"},
    {"EntriesInFileOrder", "d\n2\n  12\tZA\tX\t \t \t \t \t \n   7\tD\t \tX\t \t \t \t \n",
     "File Name,ADR:12 SY:ZA ACT,ADR:7 SY:D NOM\r\n"},
    {"EmptySY", kCfg7NoSY, "File Name,ADR:7 SY: ACT\r\n"},
    {"NothingWanted", kCfgNothingWanted, "File Name\r\n"},
    {"NoEntries", kCfgEmpty, "File Name\r\n"},
    {"CommaInAddressQuoted", "d\n1\n1,2\tZ\tX\t \t \t \t \t \n",
     "File Name,\"ADR:1,2 SY:Z ACT\"\r\n"},
    // Every blank of the address and SY goes, inner ones too.
    {"BlanksInsideAddressGo", "d\n1\n1 2\tZ\tX\t \t \t \t \t \n", "File Name,ADR:12 SY:Z ACT\r\n"},
};

class HeaderRowTest : public testing::TestWithParam<HeaderRowCase> {};

TEST_P(HeaderRowTest, Row) {
    const auto& c = GetParam();
    testing_support::TScratchDir dir;
    TExtract engine;
    ASSERT_TRUE(Load(engine, c.config));
    TCsvWriter out;
    ASSERT_TRUE(out.Open(dir.Path() / "result.txt"));
    engine.WriteHeader(out);
    // The file is closed before its bytes are read, so that the row is complete on disk.
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(testing_support::ReadBytes(dir.Path() / "result.txt"), c.row);
}

INSTANTIATE_TEST_SUITE_P(Engine, HeaderRowTest, testing::ValuesIn(kHeaderRowCases),
                         quelt::testing_support::CaseName);

TEST(FindHeader, StreamThatDidNotOpen) {
    TExtract engine;
    TInStream in;
    EXPECT_FALSE(in.Open("/nonexistent/quelt/a.dat"));
    // A stream that never opened counts as one without a header line.
    EXPECT_FALSE(engine.FindHeader(in));
}

TEST(FindHeader, LeavesHeaderAsCurrentAddress) {
    TExtract engine;
    TInStream in;
    // The first line sets the address to 7, so the check below shows that the header line replaces
    // it. Lines with a blank address that follow directly then belong to the header, not to 7.
    in.OpenText("   7 before\nADR| x\n");
    ASSERT_TRUE(engine.FindHeader(in));
    EXPECT_EQ(std::string(engine.CurrentAddress(), 4), "ADR|");
}

// Each file starts from the table as loaded: nothing captured, every wanted
// value a single blank.
TEST(ScanFile, NextFileStartsClean) {
    testing_support::TScratchDir dir;
    TExtract engine;
    ASSERT_TRUE(Load(engine, kCfgShared));
    // All three entries capture a value here, the first and third from the same line.
    EXPECT_EQ(ScanRow(engine, dir.Path() / "a.txt", Lines("ADR|\n   7~~Z ~1~~~~2\n   8~~Z ~5\n")),
              ",1,5,2");
    for (int i = 0; i < engine.EntryCount(); ++i) {
        EXPECT_EQ(engine.Entry(i).Captured, 0);
        // Only wanted kinds are looked at, as the blank start value is promised for those.
        for (int kind = 0; kind < kValueKinds; ++kind)
            if (engine.Entry(i).Wanted(kind)) {
                EXPECT_STREQ(engine.Entry(i).Value(kind), " ");
            }
    }
    // Only 8 Z occurs in this text; a 1 or 2 in the outer cells would be left over from the file
    // before.
    EXPECT_EQ(ScanRow(engine, dir.Path() / "b.txt", Lines("ADR|\n   8~~Z ~6\n")), ", ,6, ");
}

// A line of 100 MB with no line end is read in pieces of 81 characters.
TEST(ScanFile, HugeLineWithoutLineEnd) {
    testing_support::TScratchDir dir;
    TExtract engine;
    ASSERT_TRUE(Load(engine, kCfg7Z));
    std::string data = "ADR|\n";
    // 104857600 characters make 1294538 full pieces and one of 22. Each sets the address to qqqq,
    // which matches no entry, so both cells stay blank.
    data.append(100u << 20, 'q');
    EXPECT_EQ(ScanRow(engine, dir.Path() / "r.txt", data), ", , ");
}

TEST(TextUtilities, RightJustify) {
    // Of text only the first n characters count; they end up at the right of a field of width
    // characters.
    struct Case {
        const char* text;
        std::size_t width;
        std::size_t n;
        const char* want;
    };
    // In "12ab" with n 2, the 12 moves to the last two places over the ab, and blanks fill the
    // first two.
    constexpr Case kCases[] = {
        {"12", 4, 2, "  12"}, {"7", 4, 1, "   7"},    {"1234", 4, 4, "1234"},
        {"", 4, 0, "    "},   {"12ab", 4, 2, "  12"}, {"9", 1, 1, "9"},
    };
    for (const auto& c : kCases) {
        // Zero-filled and longer than every width used, so a terminator follows the justified text
        // and EXPECT_STREQ can compare it.
        char buf[16] = {};
        std::strcpy(buf, c.text);
        TExtract::RightJustify(buf, c.width, c.n);
        EXPECT_STREQ(buf, c.want) << '"' << c.text << "\" width " << c.width << " n " << c.n;
    }
}

// The scan as the rule says it, entry by entry, over the engine's own
// reading steps: the reference the index must agree with.
std::string NaiveScan(TExtract& engine, const std::filesystem::path& resultPath,
                      std::string_view data) {
    // One mark per entry: once an entry has its values, later lines with the same key leave it
    // alone. Entries that share a key are marked separately, so each of them takes the first line.
    std::vector<char> captured(static_cast<std::size_t>(engine.EntryCount()), 0);
    auto examine = [&] {
        // SY is columns 25 and 26. Below 25 characters it is empty and fits entries without SY; at
        // exactly 25 it is one character, which does not equal the padded "Z " of an entry.
        const std::size_t n = engine.LineLength();
        const std::string_view sy(engine.Line() + 24,
                                  n < 25 ? 0 : std::min<std::size_t>(n - 24, 2));
        for (int i = 0; i < engine.EntryCount(); ++i) {
            const TExtractEntry& e = engine.Entry(i);
            // All four characters must agree, so 0007 or a left-justified 7 does not match a
            // right-justified one.
            if (std::memcmp(engine.CurrentAddress(), e.Address, 4) == 0 && e.SYText() == sy &&
                captured[static_cast<std::size_t>(i)] == 0) {
                // Takes the values from the line last read, so it has to run before the next
                // ReadLine.
                engine.CaptureValues(i);
                captured[static_cast<std::size_t>(i)] = 1;
            }
        }
    };
    TInStream in;
    in.OpenText(data);
    TCsvWriter out;
    EXPECT_TRUE(out.Open(resultPath));
    if (!engine.FindHeader(in)) return "<no header>";
    // The header line is examined like the others, since an entry may have ADR| as its address.
    examine();
    for (;;) {
        engine.ReadLine(in);
        if (engine.LineTaken() == 0) break;
        examine();
        // Tested after examining, so that a last line without a line end still counts.
        if (in.Eof()) break;
    }
    // The row of an empty name: every wanted value, captured or still blank.
    std::vector<std::string_view> cells{""};
    // Table order first, then kind order, the same as in the scanned row; otherwise equal values
    // would compare as different. The cells point into the engine's entries, which stay untouched
    // until the row is written.
    for (int i = 0; i < engine.EntryCount(); ++i)
        for (int kind = 0; kind < kValueKinds; ++kind)
            if (engine.Entry(i).Wanted(kind) == 1) cells.emplace_back(engine.Entry(i).Value(kind));
    out.Row(cells);
    EXPECT_TRUE(out.Close());
    return testing_util::ValueCells(resultPath);
}

// Each round makes a random table and a random text, scans the text both ways and compares the
// cells.
TEST(ScanFile, IndexAgreesWithEntryByEntryScan) {
    testing_support::TScratchDir dir;
    // A fixed seed repeats the same rounds on every run, so the round number in a failure is
    // enough to find it again.
    std::mt19937 rng(20240611);
    auto pick = [&rng](auto const& list) { return list[rng() % std::size(list)]; };
    // The lists are short so that keys often coincide, between entries as well as between entries
    // and lines. They also hold texts that loading has to pad or cut, such as "7" and "ZAB".
    constexpr const char* kAddresses[] = {"   7", "7", "  12", "ADR|", "", "7   ", "9999"};
    constexpr const char* kConfigSY[] = {"Z", "ZA", "", "z", "A", "ZAB"};
    constexpr const char* kFlags[] = {"X", " ", "x", "X", ""};
    // The blank address stands twice, so about two lines in seven continue the address before
    // them.
    constexpr const char* kLineAddress[] = {"   7", "  12", "    ", "    ", "7   ", "9999", "ADR|"};
    constexpr const char* kLineSY[] = {"Z ", "ZA", "z ", "A ", "  ", "Z"};
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int entries = static_cast<int>(rng() % 25);
        std::string config = "random\r\n" + std::to_string(entries) + "\r\n";
        for (int i = 0; i < entries; ++i) {
            config += std::string(pick(kAddresses)) + "\t" + pick(kConfigSY);
            for (int kind = 0; kind < kValueKinds; ++kind)
                config += std::string("\t") + pick(kFlags);
            config += "\r\n";
        }
        std::string data = "header text\nADR| ADR SY ACT\n";
        const int lines = static_cast<int>(rng() % 40);
        for (int i = 0; i < lines; ++i) {
            // Four address characters and twenty dashes put SY at column 25, where the scan looks
            // for it.
            std::string line =
                std::string(pick(kLineAddress)) + std::string(20, '-') + pick(kLineSY);
            while (line.size() < 95) line += static_cast<char>(" 0123456789.-,"[rng() % 14]);
            // Cuts the line to 0 to 95 characters, which gives empty lines, lines ending before or
            // inside SY, and lines over 81 that split.
            line.resize(rng() % 96);
            data += line;
            // The last line goes without a line end in about half of the rounds.
            if (i + 1 < lines || rng() % 2) data += '\n';
        }
        // Two engines, because NaiveScan leaves its captured values in the entries of the one it
        // is given.
        TExtract indexed;
        TExtract naive;
        ASSERT_TRUE(Load(indexed, config));
        ASSERT_TRUE(Load(naive, config));
        EXPECT_EQ(ScanRow(indexed, dir.Path() / "a.txt", data),
                  NaiveScan(naive, dir.Path() / "b.txt", data));
    }
}

}  // namespace
}  // namespace quelt
