// A config checked against data files: entries a file lacks, features no
// entry names, entries no file has, and what cannot be read.

#include "config/config_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_file.h"
#include "tests/core/extract/engine_test_util.h"
#include "tests/support/print_case.h"
#include "tests/support/test_files.h"

namespace quelt {
namespace {

using testing_support::PrintTo;
using testing_support::TScratchDir;
using testing_util::Lines;

const std::string kPart = Lines(
    "ADR|\n"
    "  10~BORE 1~X~25.012~25.000~0.020~-0.020~0.012\n"
    "    ~BORE 1~Y~40.003\n"
    "  20~FLANGE~D~80.110\n"
    "  30~RADIUS~R~5.020\n");

std::vector<std::string> Labels(const TConfigCheck& check, const std::vector<std::size_t>& at) {
    std::vector<std::string> labels;
    for (const std::size_t i : at) labels.push_back(check.Entries()[i].Label());
    return labels;
}

std::vector<std::string> Labels(const std::vector<TFeature>& features) {
    std::vector<std::string> labels;
    for (const TFeature& f : features) labels.push_back(f.Label());
    return labels;
}

// The config made of every feature of `data`, ACT wanted.
std::string ConfigOf(const TScratchDir& dir, std::string_view data) {
    TFeatureList list;
    EXPECT_EQ(ReadFeatures(dir.Put("source.dat", data), list), TFeaturesRead::Ok);
    std::vector<TFeaturePick> picks;
    for (const TFeature& f : list.Features) picks.push_back(PickOf(f, {true}));
    std::vector<std::string> lines;
    MergeFeatures(lines, picks);
    EXPECT_TRUE(WriteConfigFile(dir.File("made.cfg"), "d", lines));
    return dir.File("made.cfg");
}

// Round trip: the config made of a file lacks nothing in it; the file with
// one feature line removed lacks exactly that entry.
TEST(Check, ConfigMadeOfAFileFindsEverythingAndOneRemovedFeature) {
    TScratchDir dir;
    TConfigCheck check;
    ASSERT_EQ(check.Load(ConfigOf(dir, kPart)), TConfigLoad::Ok);
    ASSERT_EQ(check.Entries().size(), 4u);

    const TFileCheck same = check.CheckFile(dir.Put("same.dat", kPart));
    EXPECT_EQ(same.Read, TFeaturesRead::Ok);
    EXPECT_TRUE(same.Missing.empty());
    EXPECT_TRUE(same.NotInConfig.empty());

    std::string without = kPart;
    without.erase(without.find("  20FLANGE"), without.find("  30") - without.find("  20FLANGE"));
    const TFileCheck lacking = check.CheckFile(dir.Put("lacking.dat", without));
    EXPECT_EQ(Labels(check, lacking.Missing), (std::vector<std::string>{"20/D"}));
    EXPECT_TRUE(lacking.NotInConfig.empty());
    EXPECT_TRUE(check.InNoFile().empty());
}

TEST(Check, FeaturesNotInTheConfigAndEntriesInNoFile) {
    TScratchDir dir;
    const std::string config =
        dir.Put("part.cfg",
                "d\r\n3\r\n  10\tX\tX\t \t \t \t \t \r\n"
                "  20\tD\tX\t \t \t \t \t \r\n  99\tQ\tX\t \t \t \t \t \r\n");
    TConfigCheck check;
    ASSERT_EQ(check.Load(config), TConfigLoad::Ok);

    const TFileCheck first = check.CheckFile(dir.Put("a.dat", kPart));
    EXPECT_EQ(Labels(check, first.Missing), (std::vector<std::string>{"99/Q"}));
    EXPECT_EQ(Labels(first.NotInConfig), (std::vector<std::string>{"10/Y", "30/R"}));
    EXPECT_EQ(first.NotInConfig[0].Name, "BORE 1");

    const TFileCheck second = check.CheckFile(dir.Put("b.dat", Lines("ADR|\n  10~~X~1\n")));
    EXPECT_EQ(Labels(check, second.Missing), (std::vector<std::string>{"20/D", "99/Q"}));
    EXPECT_EQ(Labels(check, check.InNoFile()), (std::vector<std::string>{"99/Q"}));
}

// What the engine finds counts as found, feature line or not: an entry
// without SY matches a short line, an entry of the header's "address" the
// header line. Letters of an SY differ by case.
TEST(Check, MatchesAsTheEngineMatches) {
    TScratchDir dir;
    const std::string config =
        dir.Put("part.cfg",
                "d\n4\n  10\t\tX\t \t \t \t \t \nADR|\tSY\tX\t \t \t \t \t \n"
                "  10\tx\tX\t \t \t \t \t \n  30\tR\tX\t \t \t \t \t \n");
    TConfigCheck check;
    ASSERT_EQ(check.Load(config), TConfigLoad::Ok);
    EXPECT_EQ(
        Labels(check, check.CheckFile(dir.Put("a.dat", Lines("ADR|~~SY\n  10~short\n"))).Missing),
        (std::vector<std::string>{"10/x", "30/R"}));
}

TEST(Check, WhatCannotBeRead) {
    TScratchDir dir;
    TConfigCheck check;
    EXPECT_EQ(check.Load(dir.Path() / "missing.cfg"), TConfigLoad::OpenFailed);
    EXPECT_EQ(check.Load(dir.Put("negative.cfg", "d\r\n-1\r\n")), TConfigLoad::Invalid);
    EXPECT_EQ(check.Load(dir.Put("empty.cfg", "")), TConfigLoad::Invalid);

    ASSERT_EQ(check.Load(dir.Put("part.cfg", "d\r\n1\r\n  10\tX\tX\t \t \t \t \t \r\n")),
              TConfigLoad::Ok);
    const TFileCheck missing = check.CheckFile(dir.Path() / "missing.dat");
    EXPECT_EQ(missing.Read, TFeaturesRead::OpenFailed);
    EXPECT_TRUE(missing.Missing.empty());
    const TFileCheck noHeader = check.CheckFile(dir.Put("nohead.dat", Lines("  10~~X~1\n")));
    EXPECT_EQ(noHeader.Read, TFeaturesRead::NoHeader);
    EXPECT_TRUE(noHeader.Missing.empty());
    EXPECT_TRUE(noHeader.NotInConfig.empty());
    // Files that could not be read hold nothing.
    EXPECT_EQ(Labels(check, check.InNoFile()), (std::vector<std::string>{"10/X"}));
}

// ---- A renumbered measuring program ---------------------------------------

// "10/X 25/D" as data file text: one feature line each, in that order.
std::string DataOf(std::string_view features) {
    std::istringstream words{std::string(features)};
    std::string text = "ADR|\n";
    for (std::string word; words >> word;) {
        const std::string address = word.substr(0, word.find('/'));
        text += Lines(std::string(4 - address.size(), ' ') + address + "~F~" +
                      word.substr(word.find('/') + 1) + "~1.0\n");
    }
    return text;
}

// A config of one entry per feature of "10/X 25/D", ACT wanted.
std::string ConfigText(std::string_view features) {
    std::istringstream words{std::string(features)};
    std::vector<std::string> lines;
    for (std::string word; words >> word;)
        lines.push_back(word.substr(0, word.find('/')) + "\t" + word.substr(word.find('/') + 1) +
                        "\tX\t \t \t \t \t ");
    std::string text = "d\n" + std::to_string(lines.size()) + "\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

struct ShiftCase {
    const char* Name;
    std::string_view Config;
    std::vector<std::string_view> Files;  // "3*10/X 20/D": three files of these features
    std::optional<TAddressShift> Shift;
};

// The config checked against the files of a case.
void CheckCase(const TScratchDir& dir, TConfigCheck& check, const ShiftCase& c) {
    ASSERT_EQ(check.Load(dir.Put("part.cfg", ConfigText(c.Config))), TConfigLoad::Ok);
    int n = 0;
    for (std::string_view file : c.Files) {
        int copies = 1;
        if (const std::size_t star = file.find('*'); star != std::string_view::npos) {
            copies = std::stoi(std::string(file.substr(0, star)));
            file.remove_prefix(star + 1);
        }
        for (int i = 0; i < copies; ++i)
            check.CheckFile(dir.Put(std::to_string(n++) + ".dat", DataOf(file)));
    }
}

const ShiftCase kShiftCases[] = {
    {"FromAnAddressOn",
     "10/X 10/Y 20/D 30/R 40/R",
     {"3*10/X 10/Y 25/D 35/R 45/R"},
     TAddressShift{20, 40, 5, true}},
    {"AMiddleRange",
     "10/X 20/D 30/R 40/X",
     {"2*10/X 22/D 32/R 40/X"},
     TAddressShift{20, 30, 2, false}},
    {"Downwards", "10/X 20/D 30/R", {"10/X 17/D 27/R"}, TAddressShift{20, 30, -3, true}},
    // Each shifted entry meets the next one's old key: only the first is
    // missing, only the last found at an address no entry has.
    {"AChainOfOneSY",
     "100/X 110/X 120/X 130/X 140/X",
     {"2*100/X 110/X 130/X 140/X 150/X"},
     TAddressShift{120, 140, 10, true}},
    {"AChainAndARealGap",
     "100/X 110/X 120/X 130/X 140/X",
     {"100/X 110/X 130/X 140/X 150/X", "100/X 110/X 130/X 150/X"},
     TAddressShift{120, 140, 10, true}},
    {"NothingMissing", "10/X 20/D", {"2*10/X 20/D 30/R"}, std::nullopt},
    {"OneFileLackingOneFeature", "10/X 20/D 30/R", {"3*10/X 20/D 30/R", "10/X 30/R"}, std::nullopt},
    // The shift would leave the files of the old program lacking entries.
    {"OldAndNewFiles", "10/X 20/D 30/R", {"10/X 20/D 30/R", "3*10/X 25/D 35/R"}, std::nullopt},
    // 20/D found at 40, past the entry 30: no renumbering keeps that order.
    {"AFeatureMovedPastAnother", "10/X 20/D 30/R", {"10/X 30/R 40/D"}, std::nullopt},
    // An adjust shifts by -999 at most, and to no address below 1.
    {"AnAmountBelowTheField", "10/X 1500/D", {"10/X 100/D"}, std::nullopt},
    {"ToAddressZero", "5/X 10/D", {"0/X 5/D"}, std::nullopt},
};

class ShiftTest : public testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftTest, FindsTheShiftThatExplainsTheMissingEntries) {
    const ShiftCase& c = GetParam();
    TScratchDir dir;
    TConfigCheck check;
    CheckCase(dir, check, c);
    const std::optional<TAddressShift> shift = check.FindShift();
    ASSERT_EQ(shift.has_value(), c.Shift.has_value());
    if (!shift) return;
    EXPECT_EQ(shift->Start, c.Shift->Start);
    EXPECT_EQ(shift->End, c.Shift->End);
    EXPECT_EQ(shift->Amount, c.Shift->Amount);
    EXPECT_EQ(shift->ToTheTop, c.Shift->ToTheTop);
}

INSTANTIATE_TEST_SUITE_P(Check, ShiftTest, testing::ValuesIn(kShiftCases),
                         quelt::testing_support::CaseName);

// The entries shifted as the adjust run shifts them; checked again, the
// files lack only the real gap, named by its new address.
TEST(Check, ShiftedEntriesLackOnlyTheRealGap) {
    TScratchDir dir;
    TConfigCheck check;
    CheckCase(dir, check, kShiftCases[4]);
    const std::optional<TAddressShift> shift = check.FindShift();
    ASSERT_TRUE(shift.has_value());
    check.ApplyShift(*shift);
    EXPECT_EQ(check.Entries()[2].Address, " 130");
    EXPECT_TRUE(check.CheckFile(dir.File("0.dat")).Missing.empty());
    EXPECT_EQ(Labels(check, check.CheckFile(dir.File("1.dat")).Missing),
              (std::vector<std::string>{"140/X"}));
    EXPECT_FALSE(check.FindShift().has_value());
}

// An adjust refuses a config with an entry that is no address record number.
TEST(Check, NoShiftOfAConfigAnAdjustRefuses) {
    TScratchDir dir;
    TConfigCheck check;
    ASSERT_EQ(check.Load(dir.Put(
                  "part.cfg", "d\n2\nADR|\tSY\tX\t \t \t \t \t \n" + ConfigText("20/D").substr(4))),
              TConfigLoad::Ok);
    check.CheckFile(dir.Put("a.dat", DataOf("25/D")));
    EXPECT_FALSE(check.FindShift().has_value());
}

}  // namespace
}  // namespace quelt
