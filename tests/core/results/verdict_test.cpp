// Tolerance verdicts: each rule, the columns each needs, EXC 0 and blank,
// negative tolerances, values exactly on a limit, and the table of all
// verdicts agreeing with the one-at-a-time verdict.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "results/number.h"
#include "results/verdict.h"
#include "results_test_support.h"
#include "tests/support/print_case.h"

namespace quelt::results {
namespace {

using quelt::testing_support::PrintTo;
using testing_support::Parse;

struct VerdictCase {
    const char* Name;
    std::string_view Kinds;  // the feature's columns, e.g. "ACT NOM UTOL LTOL"
    // An empty cell and a cell of one blank are different input: for EXC, the empty cell is judged
    // in, while the blank one gives no verdict.
    std::string_view Cells;  // the row's cells, the same count, comma-separated
    TState State;
    TRule Rule;
    std::string_view Excess;  // printed with the verdict's decimals; "" for none
};

constexpr TState kIn = TState::In;
constexpr TState kOut = TState::Out;
constexpr TState kNone = TState::None;
constexpr TRule kAct = TRule::Act;
constexpr TRule kDev = TRule::Dev;
constexpr TRule kExc = TRule::Exc;
constexpr TRule kNoRule = TRule::None;

constexpr VerdictCase kVerdictCases[] = {
    // ACT against NOM + UTOL and NOM + LTOL.
    {"ActInside", "ACT NOM UTOL LTOL", "25.012,25.000,0.020,-0.020", kIn, kAct, "0.000"},
    {"ActOnUpperLimit", "ACT NOM UTOL LTOL", "25.020,25.000,0.020,-0.020", kIn, kAct, "0.000"},
    {"ActOnLowerLimit", "ACT NOM UTOL LTOL", "24.980,25.000,0.020,-0.020", kIn, kAct, "0.000"},
    {"ActAboveUpper", "ACT NOM UTOL LTOL", "25.021,25.000,0.020,-0.020", kOut, kAct, "0.001"},
    {"ActBelowLower", "ACT NOM UTOL LTOL", "24.979,25.000,0.020,-0.020", kOut, kAct, "-0.001"},
    // 0.1 + 0.2 is no 0.3 in double; on the decimals it is the limit.
    {"OnTheLimitInDecimals", "ACT NOM UTOL", "0.3,0.1,0.2", kIn, kAct, "0.0"},
    {"OnTheLimitWithOtherDecimals", "ACT NOM UTOL LTOL", "25.02,25,0.020,-0.02", kIn, kAct,
     "0.000"},
    {"OnTheLimitWithExponent", "ACT NOM UTOL", "2.502e1,25.000,0.020", kIn, kAct, "0.000"},
    {"OnlyUpperTolerance", "ACT NOM UTOL", "10.5,10,0.4", kOut, kAct, "0.1"},
    {"OnlyLowerTolerance", "ACT NOM LTOL", "9.5,10,-0.4", kOut, kAct, "-0.1"},
    {"ActWithoutNom", "ACT UTOL LTOL", "25.5,0.020,-0.020", kNone, kNoRule, ""},
    {"ActWithoutTolerances", "ACT NOM", "25.5,25.000", kNone, kNoRule, ""},
    {"ActNotInFile", "ACT NOM UTOL LTOL", " ,25.000,0.020,-0.020", kNone, kNoRule, ""},
    {"ActBlankField", "ACT NOM UTOL LTOL", ",25.000,0.020,-0.020", kNone, kNoRule, ""},
    {"NomBlankField", "ACT NOM UTOL LTOL", "25.5,,0.020,-0.020", kNone, kNoRule, ""},
    {"ActText", "ACT NOM UTOL", "n/a,25.000,0.020", kNone, kNoRule, ""},
    // Both tolerances below or above the nominal value.
    {"NegativeTolerancesInside", "ACT NOM UTOL LTOL", "9.97,10.00,-0.02,-0.05", kIn, kAct, "0.00"},
    {"NegativeTolerancesAbove", "ACT NOM UTOL LTOL", "10.00,10.00,-0.02,-0.05", kOut, kAct, "0.02"},
    {"NegativeTolerancesBelow", "ACT NOM UTOL LTOL", "9.94,10.00,-0.02,-0.05", kOut, kAct, "-0.01"},
    {"PositiveTolerancesBelow", "ACT NOM UTOL LTOL", "10.00,10.00,0.05,0.01", kOut, kAct, "-0.01"},
    // DEV against UTOL and LTOL.
    {"DevInside", "DEV UTOL LTOL", "0.012,0.020,-0.020", kIn, kDev, "0.000"},
    {"DevOnLowerLimit", "DEV UTOL LTOL", "-0.020,0.020,-0.020", kIn, kDev, "0.000"},
    {"DevAbove", "DEV UTOL LTOL", "0.025,0.020,-0.020", kOut, kDev, "0.005"},
    {"DevBelow", "DEV UTOL LTOL", "-0.0201,0.020,-0.020", kOut, kDev, "-0.0001"},
    {"DevOnlyUpper", "DEV UTOL", "0.03,0.02", kOut, kDev, "0.01"},
    {"DevWithoutTolerances", "ACT DEV", "25.5,0.5", kNone, kNoRule, ""},
    // EXC: a number other than 0 is out; 0 and an empty cell are in.
    {"ExcNumber", "EXC", "0.005", kOut, kExc, "0.005"},
    {"ExcNegative", "EXC", "-0.003", kOut, kExc, "-0.003"},
    {"ExcZero", "EXC", "0.000", kIn, kExc, "0.000"},
    {"ExcNegativeZero", "EXC", "-0.000", kIn, kExc, "0.000"},
    {"ExcBlankField", "EXC", "", kIn, kExc, "0"},
    {"ExcNotInFile", "EXC", " ", kNone, kNoRule, ""},
    {"ExcText", "EXC", "*", kNone, kNoRule, ""},
    // Any rule that finds the value out makes it out; ACT tells most.
    {"ActOutExcZero", "ACT NOM UTOL LTOL EXC", "25.030,25.000,0.020,-0.020,0", kOut, kAct, "0.010"},
    {"ExcOutActIn", "ACT NOM UTOL LTOL EXC", "25.010,25.000,0.020,-0.020,0.001", kOut, kExc,
     "0.001"},
    {"DevOutActIn", "ACT NOM UTOL LTOL DEV", "25.010,25.000,0.020,-0.020,0.030", kOut, kDev,
     "0.010"},
    {"ActAndDevOut", "ACT NOM UTOL LTOL DEV", "25.030,25.000,0.020,-0.020,0.030", kOut, kAct,
     "0.010"},
    {"AllInActTells", "ACT NOM UTOL LTOL DEV EXC", "25.010,25.000,0.020,-0.020,0.010,", kIn, kAct,
     "0.000"},
    {"ActMissingDevTells", "ACT NOM UTOL LTOL DEV", " ,25.000,0.020,-0.020,0.010", kIn, kDev,
     "0.000"},
    {"NothingToJudge", "ACT NOM", "25.010,25.000", kNone, kNoRule, ""},
    // Beyond the exact range, double arithmetic.
    {"HugeNumbers", "ACT NOM UTOL", "3e20,1e20,1e20", kOut, kAct, "100000000000000000000"},
    {"ManyDecimals", "ACT NOM UTOL", "1.0000000000000000001,1,0.0000000000000000001", kIn, kAct,
     "0.0000000000000000000"},
};

// The result file of one feature ADR:1 SY:X with the case's columns.
std::string CaseFile(const VerdictCase& c) {
    std::string header = "File Name";
    std::string_view kinds = c.Kinds;
    while (!kinds.empty()) {
        const std::size_t blank = kinds.find(' ');
        header += ",ADR:1 SY:X " + std::string(kinds.substr(0, blank));
        // The last kind has no blank after it, so find gives npos. That case must be caught here:
        // npos + 1 wraps to 0, the view would stay as it is and the loop would never end.
        kinds = blank == std::string_view::npos ? std::string_view() : kinds.substr(blank + 1);
    }
    return header + "\r\npart.dat," + std::string(c.Cells) + "\r\n";
}

class Verdict : public testing::TestWithParam<VerdictCase> {};

// Judges the same cells twice, by Judge alone and through TVerdicts for the whole table, and holds
// both to the same expectation, so the two cannot drift apart.
TEST_P(Verdict, Judges) {
    const VerdictCase& c = GetParam();
    const TTable table = Parse(CaseFile(c));
    // These two stop the test early, because row 0 and feature 0 below exist only when the text
    // was parsed as one feature with a well-formed row.
    ASSERT_EQ(table.FeatureCount(), 1u);
    ASSERT_EQ(table.MalformedRowCount(), 0u);
    const TVerdict v = Judge(table, 0, 0);
    EXPECT_EQ(v.State, c.State);
    EXPECT_EQ(v.Rule, c.Rule);
    if (!c.Excess.empty()) {
        EXPECT_EQ(FormatFixed(v.Excess, v.Decimals), c.Excess);
    }

    const TVerdicts all(table);
    EXPECT_EQ(all.StateOf(0, 0), c.State);
    EXPECT_EQ(all.RuleOf(0, 0), c.Rule);
    EXPECT_EQ(all.JudgedCount(0), c.State == kNone ? 0u : 1u);
    EXPECT_EQ(all.OutCount(0), c.State == kOut ? 1u : 0u);
    // The verdict belongs to the feature, so its NOM and tolerance columns show it too. In
    // ExcOutActIn all five columns are out, though ACT alone would be in.
    for (std::size_t column = 0; column < table.ColumnCount(); ++column)
        EXPECT_EQ(all.StateAt(0, column), c.State);
}

INSTANTIATE_TEST_SUITE_P(Results, Verdict, testing::ValuesIn(kVerdictCases),
                         quelt::testing_support::CaseName);

// Row 0 is judged by ACT. Row 1 has a blank ACT cell, so DEV decides there and the limits are the
// tolerances themselves, without NOM.
TEST(Verdict, GivesTheLimitsItUsed) {
    const TTable table = Parse(
        "File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL,ADR:1 SY:X LTOL,ADR:1 SY:X DEV\r\n"
        "a.dat,25.031,25.000,0.020,-0.02,0.031\r\n"
        "b.dat, ,25.000,0.020,-0.02,-0.03\r\n");
    TVerdict v = Judge(table, 0, 0);
    EXPECT_EQ(v.Rule, TRule::Act);
    EXPECT_EQ(v.Decimals, 3);
    EXPECT_EQ(v.Value, 25.031);
    EXPECT_TRUE(v.HasLower && v.HasUpper);
    EXPECT_EQ(v.Lower, 24.980);
    EXPECT_EQ(v.Upper, 25.020);
    // EXPECT_EQ wants the exact double of the literal. Subtracting the doubles 25.031 and 25.020
    // leaves a rounding error and would not equal 0.011, so the excess has to come from the
    // decimals.
    EXPECT_EQ(v.Excess, 0.011);
    v = Judge(table, 1, 0);
    EXPECT_EQ(v.Rule, TRule::Dev);
    EXPECT_EQ(v.Value, -0.03);
    EXPECT_EQ(v.Lower, -0.02);
    EXPECT_EQ(v.Upper, 0.02);
    EXPECT_EQ(v.Excess, -0.01);
}

// Feature 0 is judged by ACT against 1.0 + 0.1, feature 1 by EXC. The error line and e.dat, whose
// cells are blank, give no verdict to either.
TEST(Verdicts, CountsByFeatureAndRow) {
    const TTable table = Parse(
        "File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL,ADR:2 SY:X EXC,Comment\r\n"
        "a.dat,1.5,1.0,0.1,0.2,x\r\n"
        "b.dat,1.05,1.0,0.1,,x\r\n"
        "Error in processing header for c.dat\r\n"
        "d.dat,1.2,1.0,0.1,0.1,x\r\n"
        "e.dat, , , , ,x\r\n");
    const TVerdicts verdicts(table);
    // a.dat with 1.5 and d.dat with 1.2 are above 1.1; b.dat with 1.05 is in.
    EXPECT_EQ(verdicts.JudgedCount(0), 3u);
    EXPECT_EQ(verdicts.OutCount(0), 2u);
    // 0.2 and 0.1 are out; the empty EXC cell of b.dat counts as judged and in.
    EXPECT_EQ(verdicts.JudgedCount(1), 3u);
    EXPECT_EQ(verdicts.OutCount(1), 2u);
    // Counts values over both features, two and two, while OutRows counts a.dat and d.dat once
    // each although both features are out in them.
    EXPECT_EQ(verdicts.OutTotal(), 4u);
    EXPECT_EQ(verdicts.OutRows(), 2u);
    // The error line keeps its place among the rows, so it is row 2 and d.dat is row 3.
    EXPECT_EQ(verdicts.StateOf(2, 0), TState::None);
    // Columns are counted without File Name, so 4 is Comment.
    EXPECT_EQ(verdicts.StateAt(0, 4), TState::None);  // a column of no feature
}

}  // namespace
}  // namespace quelt::results
