// Entry lines made of chosen features: the form's line layout and list
// order, one line per address and SY as the engine matches them, and a
// round trip through the engine.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "config/config_file.h"
#include "config/features.h"
#include "tests/core/extract/engine_test_util.h"
#include "tests/support/print_case.h"
#include "tests/support/test_files.h"

namespace quelt {
namespace {

using testing_support::PrintTo;
using testing_support::TScratchDir;
using testing_util::Lines;

// Kinds from a text of six characters, 'X' for wanted.
TKindSet Kinds(std::string_view flags) {
    TKindSet kinds{};
    for (std::size_t i = 0; i < kinds.size() && i < flags.size(); ++i) kinds[i] = flags[i] == 'X';
    return kinds;
}

struct MergeCase {
    const char* Name;
    std::vector<std::string> lines;
    std::vector<TFeaturePick> picks;
    std::vector<std::string> merged;
    std::size_t added;
    std::size_t extended;
};

const MergeCase kMergeCases[] = {
    {"IntoAnEmptyListInListOrder",
     {},
     {{"  30", "R", Kinds("X     ")},
      {"  10", "X", Kinds("XX  X ")},
      {"  20", "ZA", Kinds("     X")}},
     {"  10\tX\tX\tX\t \t \tX\t ", "  20\tZA\t \t \t \t \t \tX", "  30\tR\tX\t \t \t \t \t "},
     3,
     0},
    {"AddressRightJustified",
     {},
     {{"7", "D", Kinds("X     ")}},
     {"   7\tD\tX\t \t \t \t \t "},
     1,
     0},
    {"ExistingEntryGetsTheKindsAdded",
     {"  10\tX\tX\t \t \t \t \t ", "  20\tD\tX\t \t \t \t \t "},
     {{"  10", "X", Kinds("    X ")}},
     {"  10\tX\tX\t \t \t \tX\t ", "  20\tD\tX\t \t \t \t \t "},
     0,
     1},
    {"ExistingEntryWithTheKindsStaysAsItWas",
     {"  10\tX\tX\t \t \t \tX\t  hand note", "  20\tD\tX\t \t \t \t \t "},
     {{"  10", "X", Kinds("X     ")}},
     {"  10\tX\tX\t \t \t \tX\t  hand note", "  20\tD\tX\t \t \t \t \t "},
     0,
     0},
    // The engine right-justifies the address and pads the SY: the same entry.
    {"HandMadeLineIsTheSameEntryAndIsWrittenAnew",
     {"10\tX \t \t \tX"},
     {{"  10", "X", Kinds("X     ")}},
     {"  10\tX\tX\t \tX\t \t \t "},
     0,
     1},
    {"SYOfOtherCaseIsAnotherEntryAfterTheEqualLine",
     {"  10\tx\tX\t \t \t \t \t "},
     {{"  10", "X", Kinds("X     ")}},
     {"  10\tx\tX\t \t \t \t \t ", "  10\tX\tX\t \t \t \t \t "},
     1,
     0},
    {"PicksOfOneFeatureJoin",
     {},
     {{"  10", "X", Kinds("X     ")}, {"  10", "X", Kinds("     X")}},
     {"  10\tX\tX\t \t \t \t \tX"},
     1,
     0},
    {"PickWithoutKindsLeftOut", {}, {{"  10", "X", Kinds("      ")}}, {}, 0, 0},
    {"LineWithoutFlagsGetsThem",
     {"  10\tX\tX\t \t \t \t \t ", "  20\tD", "  30\tR\tX\t \t \t \t \t "},
     {{"  20", "D", Kinds("X     ")}},
     {"  10\tX\tX\t \t \t \t \t ", "  20\tD\tX\t \t \t \t \t ", "  30\tR\tX\t \t \t \t \t "},
     0,
     1},
};

class MergeTest : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeTest, Lines) {
    const MergeCase& c = GetParam();
    std::vector<std::string> lines = c.lines;
    const TMergeCount count = MergeFeatures(lines, c.picks);
    EXPECT_EQ(lines, c.merged);
    EXPECT_EQ(count.Added, c.added);
    EXPECT_EQ(count.Extended, c.extended);
}

INSTANTIATE_TEST_SUITE_P(Features, MergeTest, testing::ValuesIn(kMergeCases),
                         quelt::testing_support::CaseName);

TEST(Features, EntryLineKeyIsTheEnginesView) {
    EXPECT_EQ(EntryLineKey("  10\tX\tX\t \t \t \t \t "), "  10X ");
    EXPECT_EQ(EntryLineKey("10\tXY\tX"), "  10XY");
    EXPECT_EQ(EntryLineKey("  10\t\tX"), "  10");
    TFeature f;
    f.Address = "  10";
    f.SY = "X ";
    EXPECT_EQ(FeatureKey(f), EntryLineKey(EntryLineOf("10", f.EntrySY(), Kinds("X     "))));
}

// A config made of a data file, run over that file by the engine, gives
// every chosen value of every chosen feature in its cell.
TEST(Features, RoundTripThroughTheEngine) {
    TScratchDir dir;
    const std::string data = Lines(
        "MEASUREMENT REPORT\nADR|\n"
        "  10~BORE 1~X~25.012~25.000~0.020~-0.020~0.012\n"
        "    ~BORE 1~Y~40.003~40.000~0.020~-0.020~~1\n"
        "  20~FLANGE~ZA~80,110~80.000\n"
        "  20~AGAIN~ZA~99\n"
        "  30~~ X~5.020~5.000~~~0.020\n");
    TFeatureList list;
    ASSERT_EQ(ReadFeatures(dir.Put("part.dat", data), list), TFeaturesRead::Ok);
    ASSERT_EQ(list.Features.size(), 4u);

    // Every kind of each feature but the last, ACT and EXC of the last.
    std::vector<TFeaturePick> picks;
    for (const TFeature& f : list.Features)
        picks.push_back(PickOf(f, &f == &list.Features.back() ? Kinds("X    X") : Kinds("XXXXXX")));
    std::vector<std::string> lines;
    MergeFeatures(lines, picks);
    ASSERT_TRUE(WriteConfigFile(dir.File("part.cfg"), FeaturesDescription("part.dat"), lines));

    TExtract engine;
    TInStream config;
    ASSERT_TRUE(config.Open(dir.File("part.cfg")));
    ASSERT_TRUE(engine.LoadEntries(config));
    const std::string row = testing_util::ScanRow(engine, dir.Path() / "result.txt", data);

    // The cells in the order of the entry lines, then of the kinds.
    std::string expected;
    for (const std::string& line : lines) {
        for (const TFeaturePick& pick : picks) {
            if (EntryLineOf(pick.Address, pick.SY, pick.Kinds) != line) continue;
            const TFeature& f = list.Features[static_cast<std::size_t>(&pick - picks.data())];
            for (std::size_t kind = 0; kind < pick.Kinds.size(); ++kind) {
                if (!pick.Kinds[kind]) continue;
                const std::string& v = f.Values[kind];
                expected += "," + (v.find(',') != std::string::npos ? "\"" + v + "\"" : v);
            }
        }
    }
    EXPECT_EQ(row, expected);
    EXPECT_EQ(row,
              ",25.012,25.000,0.020,-0.020,0.012,,40.003,40.000,0.020,-0.020,,1,"
              "\"80,110\",80.000,,,,,5.020,");
}

}  // namespace
}  // namespace quelt
