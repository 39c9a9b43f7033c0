// The features of a data file: which lines are features, with what address,
// SY, name and values, under the engine's reading rules.

#include "config/features.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "io/text_stream.h"
#include "tests/core/extract/engine_test_util.h"
#include "tests/support/print_case.h"
#include "tests/support/test_files.h"

namespace quelt {
namespace {

using testing_support::PrintTo;
using testing_support::TScratchDir;
using testing_util::Lines;

// "[address][SY]name|ACT,NOM,UTOL,LTOL,DEV,EXC" of each feature, the
// address and SY as the engine holds them.
std::vector<std::string> Describe(const std::vector<TFeature>& features) {
    std::vector<std::string> out;
    for (const TFeature& f : features) {
        // The brackets keep padding visible: an address of 10 held in four characters shows as [
        // 10] and an SY of X as [X ], so a change in how a field is trimmed or justified breaks
        // the comparison.
        std::string text = "[" + f.Address + "][" + f.SY + "]" + f.Name + "|";
        // The comma goes before each value but the first and an absent value adds nothing, so a
        // feature with only its first value, 2, ends in "2,,,,,".
        for (std::size_t kind = 0; kind < f.Values.size(); ++kind)
            text += (kind > 0 ? "," : "") + f.Values[kind];
        out.push_back(text);
    }
    return out;
}

// CR LF line ends, and a stray CR inside each line too.
std::string WithCR(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
        // The stray CR goes in behind each capital O. In the CrDropped row the name arrives as BO,
        // CR, RE and must still be read as BORE.
        if (c == 'O') out += '\r';
    }
    return out;
}

// One reading case. Reading data must give the result read, the features in the form Describe
// writes, and repeated, the count of lines left out because an earlier line has the same address
// and SY. A row that leaves repeated out expects zero.
struct ListCase {
    const char* Name;
    std::string data;  // the file's bytes
    TFeaturesRead read;
    std::vector<std::string> features;
    std::size_t repeated = 0;
};

// Behind the four characters "  10" these 77 make a line of exactly 81, which still fits in one
// piece, so only an empty piece is left before the line end. A macro, because it has to join the
// string literals on both sides of it.
#define A77 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"

// Some rows belong together. The last feature line counts without a line end, but a header line
// without one is no header. In FirstLineOfAnAddressAndSYCounts the third line takes address 10
// from above, so all three lines are 10 and X: FIRST stays and repeated is 2. HeaderAfterCtrlZ
// breaks its literal after \x1a because the A and D of ADR are hex digits and would be taken into
// the escape.
const ListCase kListCases[] = {
    {"EveryValue",
     Lines("ADR|\n  10~BORE 1~X~25.012~25.000~0.020~-0.020~0.012~1\n"),
     TFeaturesRead::Ok,
     {"[  10][X ]BORE 1|25.012,25.000,0.020,-0.020,0.012,1"}},
    {"HeaderSectionAndHeaderLineAreNoFeatures",
     Lines("  10~BEFORE~X~1\nADR|NAME                SY\n  20~AFTER~D~2\n"),
     TFeaturesRead::Ok,
     {"[  20][D ]AFTER|2,,,,,"}},
    {"BlankAddressContinuesTheLineAbove",
     Lines("ADR|\n  20~FLANGE~D~80.110\n    ~FLANGE~Z~12.004\n    ~~ZA~1\n"),
     TFeaturesRead::Ok,
     {"[  20][D ]FLANGE|80.110,,,,,", "[  20][Z ]FLANGE|12.004,,,,,", "[  20][ZA]|1,,,,,"}},
    {"ContinuationRightAfterTheHeaderIsNoFeature",
     Lines("ADR|\n    ~~Z~1\n  10~~X~2\n"),
     TFeaturesRead::Ok,
     {"[  10][X ]|2,,,,,"}},
    {"NameTrimmedInnerBlanksKept",
     Lines("ADR|\n  10~  BORE  1 ~X~1\n"),
     TFeaturesRead::Ok,
     {"[  10][X ]BORE  1|1,,,,,"}},
    {"BlanksInsideValueRemovedAsInTheResult",
     Lines("ADR|\n  10~~X~1 234.5~~~~ - 0.1\n"),
     TFeaturesRead::Ok,
     {"[  10][X ]|1234.5,,,,-0.1,"}},
    {"ValuePastLineEndAbsent",
     Lines("ADR|\n  10~~X \n  11~~X ~ 5\n"),
     TFeaturesRead::Ok,
     {"[  10][X ]|,,,,,", "[  11][X ]|5,,,,,"}},
    {"CrDropped",
     WithCR(Lines("ADR|\n  10~BORE~X~1.5\n")),
     TFeaturesRead::Ok,
     {"[  10][X ]BORE|1.5,,,,,"}},
    {"CtrlZEndsTheFile",
     Lines("ADR|\n  10~~X~1\n") + "\x1a" + Lines("  20~~D~2\n"),
     TFeaturesRead::Ok,
     {"[  10][X ]|1,,,,,"}},
    {"LastLineWithoutLineEnd",
     Lines("ADR|\n  10~~X~1\n  20~~D~2"),
     TFeaturesRead::Ok,
     {"[  10][X ]|1,,,,,", "[  20][D ]|2,,,,,"}},
    // 81 characters are one piece; columns 82 on are a piece of their own,
    // whose first four characters become the address of the lines below.
    {"LongLineSplitsAndItsTailSetsTheAddress",
     Lines("ADR|\n   8~~Q~1~~~~~~~X   7tail\n    ~~Z~3\n"),
     TFeaturesRead::Ok,
     {"[   8][Q ]|1,,,,,", "[   7][Z ]|3,,,,,"}},
    {"EightyOneCharactersThenAnEmptyPiece",
     "ADR|\n  10" A77 "\n    " + std::string(20, ' ') + "Y 2\n",
     TFeaturesRead::Ok,
     {"[  10][aa]aaaaaaaaaaaaaaaaaaaa|aaaaaaaaaaa,aaaaaaaaaaa,aaaaaaaa,aaaaaaaa,aaaaaaaa,aaaaaaaa",
      "[  10][Y ]|2,,,,,"}},
    {"FirstLineOfAnAddressAndSYCounts",
     Lines("ADR|\n  10~FIRST~X~1\n  10~SECOND~X~2\n    ~THIRD~X~3\n"),
     TFeaturesRead::Ok,
     {"[  10][X ]FIRST|1,,,,,"},
     2},
    {"SYCaseMatters",
     Lines("ADR|\n  10~~X~1\n  10~~x~2\n"),
     TFeaturesRead::Ok,
     {"[  10][X ]|1,,,,,", "[  10][x ]|2,,,,,"}},
    {"LinesThatAreNoFeatures",
     Lines("ADR|\n  20~~D~1\n\nEND OF REPORT PAGE 1 OF 2 x\n  10~~X\n  11~\n  12~~\t~1\n"
           "  13\n  14~~~1\n 1 5~~X~1\nMEASUREMENT REPORT   PART 4711-B\n"),
     TFeaturesRead::Ok,
     {"[  20][D ]|1,,,,,"}},
    {"ContinuationOfATextLineIsNoFeature",
     Lines("ADR|\n  10~~X~1\nPAGE 2\n    ~~Y~2\n"),
     TFeaturesRead::Ok,
     {"[  10][X ]|1,,,,,"}},
    {"LeadingZerosAndEightBitSY",
     Lines("ADR|\n0012~~\xb0~1\n"),
     TFeaturesRead::Ok,
     {"[0012][\xb0 ]|1,,,,,"}},
    {"HeaderOnly", "ADR|\n", TFeaturesRead::Ok, {}},
    {"NoHeaderLine", Lines("MEASUREMENT REPORT\n  10~~X~1\n"), TFeaturesRead::NoHeader, {}},
    {"HeaderLowerCase", Lines("adr|\n  10~~X~1\n"), TFeaturesRead::NoHeader, {}},
    {"HeaderLastWithoutLineEnd", "x\nADR|", TFeaturesRead::NoHeader, {}},
    {"HeaderAfterCtrlZ",
     "x\n\x1a"
     "ADR|\n",
     TFeaturesRead::NoHeader,
     {}},
    {"Empty", "", TFeaturesRead::NoHeader, {}},
};

#undef A77

class ListTest : public testing::TestWithParam<ListCase> {};

TEST_P(ListTest, Features) {
    const ListCase& c = GetParam();
    TScratchDir dir;
    TFeatureList list;
    EXPECT_EQ(ReadFeatures(dir.Put("part.dat", c.data), list), c.read);
    // Checked for NoHeader rows too: they expect an empty list, so lines that look like features
    // must not get in without a header.
    EXPECT_EQ(Describe(list.Features), c.features);
    EXPECT_EQ(list.RepeatedLines, c.repeated);
}

INSTANTIATE_TEST_SUITE_P(Features, ListTest, testing::ValuesIn(kListCases),
                         quelt::testing_support::CaseName);

// A missing file and a folder in the place of the file give the same result. It differs from
// NoHeader, which even an empty file gives once it can be opened.
TEST(Features, UnreadableFileFailsToOpen) {
    TScratchDir dir;
    TFeatureList list;
    EXPECT_EQ(ReadFeatures(dir.Path() / "missing.dat", list), TFeaturesRead::OpenFailed);
    EXPECT_EQ(ReadFeatures(dir.Path(), list), TFeaturesRead::OpenFailed);
}

// The scan hands on the key of every line the engine examines, features or
// not, so that a check finds what a run finds.
TEST(Features, ScanHandsOnTheKeyOfEveryExaminedLine) {
    TInStream in;
    // A key is the four address characters and the two under SY. The line before the header gives
    // none, the header itself gives "ADR|SY", and "short" ends before the SY column, so its key is
    // just "shor".
    in.OpenText(Lines("pre\nADR|NAME                SY\n  10~~X~1\n  11~~Y\nshort\n"));
    std::vector<std::string> keys;
    std::vector<std::string> labels;
    TFeatureScan scan;
    // The key arrives as a view and is copied into a string, so the comparison after the scan does
    // not depend on the text behind the view.
    scan.Line = [&](std::string_view key) { keys.emplace_back(key); };
    scan.Feature = [&](const TFeature& f) { labels.push_back(f.Label()); };
    ASSERT_EQ(ScanFeatures(in, scan), TFeaturesRead::Ok);
    // The one-character SY of line 11 is matched by no entry.
    EXPECT_EQ(keys, (std::vector<std::string>{"ADR|SY", "  10X ", "shor"}));
    EXPECT_EQ(labels, (std::vector<std::string>{"10/X"}));
}

TEST(Features, NamesOfAFeature) {
    TFeature f;
    f.Address = "  10";
    f.SY = "X ";
    EXPECT_EQ(f.ShortAddress(), "10");
    EXPECT_EQ(f.EntrySY(), "X");
    EXPECT_EQ(f.Label(), "10/X");
    // Only the blank behind the SY is padding. One in front belongs to the SY and has to stay, or
    // " X" and "X " would become the same entry.
    f.SY = " X";
    EXPECT_EQ(f.EntrySY(), " X");
    EXPECT_EQ(NoHeaderMessage("part3.dat"), "Error in processing header for part3.dat");
    // CR, LF and the byte 0x1a become one question mark each, so a file name cannot break the
    // description into two lines or end the file early.
    EXPECT_EQ(FeaturesDescription("a\r\nb\x1a.dat"), "Features of a??b?.dat");
}

TEST(Features, KindNames) {
    std::vector<std::string> names;
    // Each index goes to its name and back, so the two functions cannot drift apart.
    for (int kind = 0; kind < kValueKinds; ++kind) {
        names.emplace_back(ValueKindName(kind));
        EXPECT_EQ(ValueKindByName(names.back()), kind);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ACT", "NOM", "UTOL", "LTOL", "DEV", "EXC"}));
    // Case does not matter here, and DEV is index 4 counted from ACT at 0. The whole name must
    // match: DEVX is not taken for DEV.
    EXPECT_EQ(ValueKindByName("dev"), 4);
    EXPECT_EQ(ValueKindByName("DEVX"), std::nullopt);
    EXPECT_EQ(ValueKindByName(""), std::nullopt);
}

}  // namespace
}  // namespace quelt
