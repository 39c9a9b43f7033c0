// A config checked against data files: entries a file lacks, features no
// entry names, entries no file has, and what cannot be read.

#include "config/config_check.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "config/config_file.h"
#include "tests/core/engine/engine_test_util.h"
#include "tests/support/test_files.h"

namespace quelt {
namespace {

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

}  // namespace
}  // namespace quelt
