// Statistics against figures worked out by hand: column figures, limits,
// Cp and Cpk, limits that vary, and the counts out of tolerance.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "results/number.h"
#include "results/summary.h"
#include "results/verdict.h"
#include "results_test_support.h"

namespace quelt::results {
namespace {

using testing_support::Parse;

TSummary SummaryOf(const TTable& table) {
    return Summarize(table, TVerdicts(table));
}

// ACT 10.01 10.03 9.98 10.02: mean 10.01, squares of the deviations
// 0 + 0.0004 + 0.0009 + 0.0001 = 0.0014, s = sqrt(0.0014 / 3) = 0.0216025;
// limits 9.95 and 10.05, Cp = 0.10 / (6 s) = 0.7715, Cpk = 0.04 / (3 s) =
// 0.6172. The error row and the row without the feature count nowhere.
constexpr std::string_view kFourParts =
    "File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL,ADR:1 SY:X LTOL,ADR:1 SY:X DEV\r\n"
    "p1.dat,10.01,10.00,0.05,-0.05,0.01\r\n"
    "p2.dat,10.03,10.00,0.05,-0.05,0.03\r\n"
    "Error in processing header for p3.dat\r\n"
    "p4.dat,9.98,10.00,0.05,-0.05,-0.02\r\n"
    "p5.dat, , , , , \r\n"
    "p6.dat,10.02,10.00,0.050,-0.050,\r\n";

TEST(Summary, FiguresWorkedOutByHand) {
    const TTable table = Parse(kFourParts);
    const TSummary s = SummaryOf(table);
    EXPECT_EQ(s.Rows, 6u);
    EXPECT_EQ(s.ErrorRows, 1u);

    const TColumnStats& act = s.Columns[0];
    EXPECT_EQ(act.Count, 4u);
    EXPECT_EQ(act.Decimals, 2);
    EXPECT_NEAR(act.Mean, 10.01, 1e-12);
    ASSERT_TRUE(act.HasStdDev);
    EXPECT_NEAR(act.StdDev, 0.021602468994692408, 1e-12);
    EXPECT_EQ(act.Min, 9.98);
    EXPECT_EQ(act.Max, 10.03);
    EXPECT_EQ(act.Range, 0.05);
    EXPECT_EQ(FormatFixed(act.StdDev, StdDevDecimals(act)), "0.0216");

    const TColumnStats& dev = s.Columns[4];
    EXPECT_EQ(dev.Count, 3u);  // p6's DEV is a blank field
    EXPECT_NEAR(dev.Mean, 0.02 / 3, 1e-12);

    const TFeatureStats& f = s.Features[0];
    EXPECT_TRUE(f.HasLimits);
    EXPECT_FALSE(f.LimitsVary);  // 0.05 and 0.050 are the same limit
    EXPECT_EQ(f.Lower, 9.95);
    EXPECT_EQ(f.Upper, 10.05);
    EXPECT_EQ(f.LimitDecimals, 3);
    ASSERT_TRUE(f.HasCp && f.HasCpk);
    EXPECT_EQ(FormatFixed(f.Cp, f.CapabilityDecimals), "0.7715");
    EXPECT_EQ(FormatFixed(f.Cpk, f.CapabilityDecimals), "0.6172");
    EXPECT_EQ(f.Judged, 4u);
    EXPECT_EQ(f.Out, 0u);
}

TEST(Summary, OutOfToleranceShare) {
    const TTable table = Parse(
        "File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL\r\n"
        "a.dat,1.2,1.0,0.1\r\nb.dat,1.0,1.0,0.1\r\nc.dat,1.1,1.0,0.1\r\nd.dat,0.5,1.0,0.1\r\n");
    const TSummary s = SummaryOf(table);
    const TFeatureStats& f = s.Features[0];
    EXPECT_EQ(f.Judged, 4u);
    EXPECT_EQ(f.Out, 1u);
    EXPECT_DOUBLE_EQ(f.OutShare(), 0.25);
    EXPECT_EQ(s.OutTotal, 1u);
    EXPECT_EQ(s.OutRows, 1u);
    // One limit: no Cp, Cpk from the upper side, (1.1 - 0.95) / (3 s).
    EXPECT_FALSE(f.HasCp);
    EXPECT_FALSE(f.HasLower);
    ASSERT_TRUE(f.HasCpk);
    const TColumnStats& act = s.Columns[0];
    EXPECT_NEAR(f.Cpk, (1.1 - act.Mean) / (3 * act.StdDev), 1e-12);
}

TEST(Summary, LimitsThatVaryGiveNoCapability) {
    const TTable table = Parse(
        "File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL,ADR:1 SY:X LTOL\r\n"
        "a.dat,10.01,10.00,0.05,-0.05\r\n"
        "b.dat,10.02,10.00,0.05,-0.05\r\n"
        "c.dat,10.03,10.00,0.06,-0.05\r\n");
    const TFeatureStats f = SummaryOf(table).Features[0];
    EXPECT_TRUE(f.HasLimits);
    EXPECT_TRUE(f.LimitsVary);
    EXPECT_FALSE(f.HasCp);
    EXPECT_FALSE(f.HasCpk);
    EXPECT_EQ(f.Judged, 3u);  // each row against its own limits
}

// The same limits reached from other numbers: 10.00 + 0.05 and 10.01 + 0.04.
TEST(Summary, SameLimitsFromOtherNumbers) {
    const TTable table = Parse(
        "File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL,ADR:1 SY:X LTOL\r\n"
        "a.dat,10.01,10.00,0.05,-0.05\r\n"
        "b.dat,10.02,10.01,0.04,-0.06\r\n");
    const TFeatureStats f = SummaryOf(table).Features[0];
    EXPECT_FALSE(f.LimitsVary);
    EXPECT_TRUE(f.HasCp);
}

TEST(Summary, FewOrEqualValues) {
    const TTable table = Parse(
        "File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL,ADR:1 SY:X LTOL,ADR:2 SY:X "
        "ACT,Comment\r\n"
        "a.dat,5.0,5.0,0.1,-0.1,1.5,x\r\n"
        "b.dat,5.0,5.0,0.1,-0.1, ,y\r\n");
    const TSummary s = SummaryOf(table);
    // s of 0: no Cp or Cpk.
    EXPECT_TRUE(s.Columns[0].HasStdDev);
    EXPECT_EQ(s.Columns[0].StdDev, 0);
    EXPECT_FALSE(s.Features[0].HasCp);
    EXPECT_FALSE(s.Features[0].HasCpk);
    // One number: no s.
    EXPECT_EQ(s.Columns[4].Count, 1u);
    EXPECT_FALSE(s.Columns[4].HasStdDev);
    EXPECT_EQ(s.Columns[4].Range, 0);
    // A text column has no numbers.
    EXPECT_EQ(s.Columns[5].Count, 0u);
}

TEST(Summary, DecimalsOfAColumnAreItsMost) {
    const TTable table =
        Parse("File Name,ADR:1 SY:X ACT\r\na.dat,1.5\r\nb.dat,2.25\r\nc.dat,3\r\n");
    const TColumnStats c = SummaryOf(table).Columns[0];
    EXPECT_EQ(c.Decimals, 2);
    EXPECT_EQ(FormatFixed(c.Mean, c.Decimals), "2.25");
    EXPECT_EQ(FormatFixed(c.Range, c.Decimals), "1.50");
}

// The shift by the first value keeps s exact where plain sums of squares
// would lose it.
TEST(Summary, LargeValuesKeepTheirSpread) {
    std::string text = "File Name,ADR:1 SY:X ACT\r\n";
    for (int i = 0; i < 1000; ++i)
        text += "p.dat," + std::string(i % 2 == 0 ? "100000000.001" : "100000000.003") + "\r\n";
    const TColumnStats c = SummaryOf(Parse(text)).Columns[0];
    EXPECT_NEAR(c.StdDev, 0.001 * std::sqrt(1000.0 / 999.0), 1e-7);
    EXPECT_EQ(FormatFixed(c.Mean, c.Decimals), "100000000.002");
}

}  // namespace
}  // namespace quelt::results
