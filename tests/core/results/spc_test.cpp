// Process control against figures worked out by hand: the table constants,
// the within and overall spread, the capability indices with one-sided
// limits and the minimum count, the limits of the three charts, each run
// rule at its count and one short of it, and a drifting lot.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "results/spc.h"

namespace quelt::results::spc {
namespace {

// A few rows as the published tables print them.
TEST(SpcConstants, MatchThePublishedTables) {
    struct Row {
        int N;
        double D2, C4, A2, A3, D3, D4, B3, B4;
    };
    constexpr Row kRows[] = {
        {2, 1.128, 0.7979, 1.880, 2.659, 0, 3.267, 0, 3.267},
        {5, 2.326, 0.9400, 0.577, 1.427, 0, 2.114, 0, 2.089},
        {10, 3.078, 0.9727, 0.308, 0.975, 0.223, 1.777, 0.284, 1.716},
        {25, 3.931, 0.9896, 0.153, 0.606, 0.459, 1.541, 0.565, 1.435},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.N);
        const TChartConstants& c = ChartConstants(row.N);
        EXPECT_EQ(c.N, row.N);
        EXPECT_DOUBLE_EQ(c.D2, row.D2);
        EXPECT_DOUBLE_EQ(c.C4, row.C4);
        EXPECT_DOUBLE_EQ(c.A2, row.A2);
        EXPECT_DOUBLE_EQ(c.A3, row.A3);
        EXPECT_DOUBLE_EQ(c.D3, row.D3);
        EXPECT_DOUBLE_EQ(c.D4, row.D4);
        EXPECT_DOUBLE_EQ(c.B3, row.B3);
        EXPECT_DOUBLE_EQ(c.B4, row.B4);
    }
    EXPECT_THROW(ChartConstants(1), std::out_of_range);
    EXPECT_THROW(ChartConstants(26), std::out_of_range);
}

// d2(n), the mean range of n standard normal values: the integral of
// 1 - Phi(x)^n - (1 - Phi(x))^n over x.
double MeanRangeOfNormal(int n) {
    const double step = 0.001;
    double sum = 0;
    for (double x = -10; x < 10; x += step) {
        const double phi = 0.5 * std::erfc(-(x + step / 2) / std::sqrt(2.0));
        sum += (1 - std::pow(phi, n) - std::pow(1 - phi, n)) * step;
    }
    return sum;
}

// Every row agrees with the formulas the tables come from, to their
// rounding: a mistyped digit anywhere shows here.
TEST(SpcConstants, AgreeWithTheirFormulas) {
    for (const TChartConstants& c : kChartConstants) {
        SCOPED_TRACE(c.N);
        const double n = c.N;
        const double c4 =
            std::sqrt(2.0 / (n - 1)) * std::exp(std::lgamma(n / 2) - std::lgamma((n - 1) / 2));
        EXPECT_NEAR(c.C4, c4, 0.00006);
        EXPECT_NEAR(c.D2, MeanRangeOfNormal(c.N), 0.0006);
        EXPECT_NEAR(c.A2, 3 / (c.D2 * std::sqrt(n)), 0.0015);
        EXPECT_NEAR(c.A3, 3 / (c4 * std::sqrt(n)), 0.0006);
        const double sSpread = 3 * std::sqrt(1 - c4 * c4) / c4;
        EXPECT_NEAR(c.B4, 1 + sSpread, 0.0006);
        EXPECT_NEAR(c.B3, std::max(0.0, 1 - sSpread), 0.0006);
        EXPECT_NEAR(c.D3 + c.D4, c.D3 == 0 ? c.D4 : 2.0, 0.0015);  // 1 -/+ 3 d3/d2
    }
}

// 10 12 11 14 13: moving ranges 2 1 3 1, MR-bar 1.75, sigma 1.75 / 1.128.
constexpr double kSeries[] = {10, 12, 11, 14, 13};

TEST(SpcSpread, WithinAndOverall) {
    EXPECT_DOUBLE_EQ(*MeanMovingRange(kSeries), 1.75);
    EXPECT_NEAR(*WithinSigma(kSeries, 1), 1.551418, 1e-6);
    // Mean 12, squares 4 0 1 4 1: s = sqrt(10 / 4).
    EXPECT_NEAR(*OverallSigma(kSeries), 1.581139, 1e-6);
    // Subgroups of 5: {1..5} R 4, {2,4,..,10} R 8; R-bar 6 over d2(5).
    const std::vector<double> five{1, 2, 3, 4, 5, 2, 4, 6, 8, 10, 99};  // 99 left out
    EXPECT_NEAR(*WithinSigma(five, 5), 6 / 2.326, 1e-9);
    // Subgroups of 10 take s-bar / c4: s 3.027650 and 6.055301.
    std::vector<double> ten;
    for (int i = 1; i <= 10; ++i) ten.push_back(i);
    for (int i = 1; i <= 10; ++i) ten.push_back(2 * i);
    EXPECT_NEAR(*WithinSigma(ten, 10), 4.541476 / 0.9727, 1e-5);

    const double one[] = {3};
    EXPECT_FALSE(MeanMovingRange(one));
    EXPECT_FALSE(WithinSigma(one, 1));
    EXPECT_FALSE(OverallSigma(one));
    EXPECT_FALSE(WithinSigma(kSeries, 6));  // not one whole subgroup
    EXPECT_FALSE(WithinSigma(kSeries, 26));
}

// 9 11 9 11: mean 10, MR-bar 2, sigma within 2 / 1.128 = 1.773050; s =
// sqrt(4 / 3) = 1.154701. Limits 7 and 14: 3 below the mean, 4 above.
struct CapabilityCase {
    const char* Name;
    std::optional<double> Lower, Upper;
    std::optional<double> Cp, Cpk, Pp, Ppk;
};

constexpr CapabilityCase kCapabilityCases[] = {
    {"BothLimits", 7.0, 14.0, 0.658000, 0.564000, 1.010363, 0.866025},
    {"UpperOnly", std::nullopt, 14.0, std::nullopt, 0.752000, std::nullopt, 1.154701},
    {"LowerOnly", 7.0, std::nullopt, std::nullopt, 0.564000, std::nullopt, 0.866025},
    {"NoLimits", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
     std::nullopt},
};

void ExpectIndex(const char* what, const std::optional<double>& got,
                 const std::optional<double>& want) {
    SCOPED_TRACE(what);
    ASSERT_EQ(got.has_value(), want.has_value());
    if (want) {
        EXPECT_NEAR(*got, *want, 1e-6);
    }
}

TEST(SpcCapability, IndicesFromWithinAndOverallSpread) {
    constexpr double kValues[] = {9, 11, 9, 11};
    for (const CapabilityCase& c : kCapabilityCases) {
        SCOPED_TRACE(c.Name);
        const TCapability cap = Capability(kValues, 1, {c.Lower, c.Upper});
        EXPECT_DOUBLE_EQ(cap.Mean, 10);
        ExpectIndex("Cp", cap.Cp, c.Cp);
        ExpectIndex("Cpk", cap.Cpk, c.Cpk);
        ExpectIndex("Pp", cap.Pp, c.Pp);
        ExpectIndex("Ppk", cap.Ppk, c.Ppk);
    }
}

TEST(SpcCapability, MinimumCountAndNoSpread) {
    constexpr double kValues[] = {9, 11, 9, 11};
    EXPECT_FALSE(Capability(kValues, 1, {7.0, 14.0}).Meaningful);  // 4 < 25
    EXPECT_TRUE(Capability(kValues, 1, {7.0, 14.0}, 4).Meaningful);
    EXPECT_FALSE(Capability(kValues, 1, {7.0, 14.0}, 5).Meaningful);
    EXPECT_EQ(Capability(kValues, 1, {7.0, 14.0}).Count, 4u);
    // Equal values: no spread, no indices.
    constexpr double kFlat[] = {5, 5, 5};
    const TCapability flat = Capability(kFlat, 1, {4.0, 6.0});
    EXPECT_FALSE(flat.Cp);
    EXPECT_FALSE(flat.Cpk);
    EXPECT_FALSE(flat.Pp);
    EXPECT_FALSE(flat.Ppk);
}

void ExpectChart(const TChartLimits& got, double centre, double lower, double upper) {
    EXPECT_NEAR(got.Centre, centre, 1e-9);
    EXPECT_NEAR(got.Lower, lower, 1e-9);
    EXPECT_NEAR(got.Upper, upper, 1e-9);
}

TEST(SpcLimits, IndividualsAndMovingRange) {
    // Mean 12 -/+ 2.66 * 1.75; MR chart 0 to 3.267 * 1.75.
    const auto all = IndividualsLimits(kSeries);
    ASSERT_TRUE(all);
    ExpectChart(all->Location, 12, 7.345, 16.655);
    ExpectChart(all->Spread, 1.75, 0, 5.71725);
    EXPECT_NEAR(all->Sigma, 4.655 / 3, 1e-9);
    // From the first three: 10 12 11, mean 11, MR-bar 1.5.
    const auto first = IndividualsLimits(kSeries, TPointRange{0, 2});
    ASSERT_TRUE(first);
    ExpectChart(first->Location, 11, 7.01, 14.99);
    EXPECT_FALSE(IndividualsLimits(kSeries, TPointRange{3, 5}));  // past the last
    EXPECT_FALSE(IndividualsLimits(kSeries, TPointRange{2, 2}));  // one value
    EXPECT_FALSE(IndividualsLimits(kSeries, TPointRange{3, 1}));
}

TEST(SpcLimits, MeanAndRangeForFive) {
    // Means 3 and 6, X-double-bar 4.5; R-bar 6: 4.5 -/+ 0.577 * 6; R 0 to 2.114 * 6.
    const std::vector<double> values{1, 2, 3, 4, 5, 2, 4, 6, 8, 10, 0, 0, 0, 0, 0};
    const auto two = MeanRangeLimits(values, 5, TPointRange{0, 1});
    ASSERT_TRUE(two);
    ExpectChart(two->Location, 4.5, 1.038, 7.962);
    ExpectChart(two->Spread, 6, 0, 12.684);
    EXPECT_NEAR(two->Sigma, 3.462 / 3, 1e-9);
    // All three: means 3 6 0, R 4 8 0.
    const auto all = MeanRangeLimits(values, 5);
    ASSERT_TRUE(all);
    ExpectChart(all->Location, 3, 3 - 0.577 * 4, 3 + 0.577 * 4);
    EXPECT_FALSE(MeanRangeLimits(values, 5, TPointRange{1, 3}));
    EXPECT_FALSE(MeanRangeLimits(values, 1));
    EXPECT_EQ(SubgroupMeans(values, 5), (std::vector<double>{3, 6, 0}));
    EXPECT_EQ(SubgroupRanges(values, 5), (std::vector<double>{4, 8, 0}));
    EXPECT_EQ(MovingRanges(kSeries), (std::vector<double>{2, 1, 3, 1}));
}

TEST(SpcLimits, MeanAndStdDevForTen) {
    // {1..10} and {2,4,..,20}: means 5.5 and 11, s 3.027650 and 6.055301,
    // s-bar 4.541476: 8.25 -/+ 0.975 s-bar; s chart 0.284 to 1.716 s-bar.
    std::vector<double> values;
    for (int i = 1; i <= 10; ++i) values.push_back(i);
    for (int i = 1; i <= 10; ++i) values.push_back(2 * i);
    const auto limits = MeanStdDevLimits(values, 10);
    ASSERT_TRUE(limits);
    const double sBar = 4.541476;
    EXPECT_NEAR(limits->Location.Centre, 8.25, 1e-9);
    EXPECT_NEAR(limits->Location.Lower, 8.25 - 0.975 * sBar, 1e-5);
    EXPECT_NEAR(limits->Location.Upper, 8.25 + 0.975 * sBar, 1e-5);
    EXPECT_NEAR(limits->Spread.Centre, sBar, 1e-6);
    EXPECT_NEAR(limits->Spread.Lower, 0.284 * sBar, 1e-5);
    EXPECT_NEAR(limits->Spread.Upper, 1.716 * sBar, 1e-5);
    const auto s = SubgroupStdDevs(values, 10);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NEAR(s[0], 3.027650, 1e-6);
    EXPECT_NEAR(s[1], 6.055301, 1e-6);
}

// Points in sigmas about a centre line of 0. Each rule alone, at its count
// and one short of it.
struct RuleCase {
    const char* Name;
    int Rule;
    std::vector<double> Points;
    std::optional<TRuleHit> First;  // the first firing, or none
};

std::vector<double> Repeat(std::vector<double> pattern, std::size_t count) {
    std::vector<double> points;
    for (std::size_t i = 0; i < count; ++i) points.push_back(pattern[i % pattern.size()]);
    return points;
}

std::vector<double> Rising(std::size_t count) {
    std::vector<double> points;
    for (std::size_t i = 0; i < count; ++i) points.push_back(-0.5 + 0.1 * static_cast<double>(i));
    return points;
}

const std::vector<RuleCase>& RuleCases() {
    static const std::vector<RuleCase> cases = {
        {"BeyondThree", 1, {0, 3.1}, TRuleHit{1, 1, 1}},
        {"OnThree", 1, {0, 3.0, -3.0}, std::nullopt},
        {"BelowMinusThree", 1, {-3.2}, TRuleHit{1, 0, 0}},
        {"NineAbove", 2, Repeat({0.2}, 9), TRuleHit{2, 8, 0}},
        {"EightAbove", 2, Repeat({0.2}, 8), std::nullopt},
        {"NineBelowAfterCentre", 2, {0, -1, -1, -1, -1, -1, -1, -1, -1, -1}, TRuleHit{2, 9, 1}},
        {"CentreBreaksNine", 2, {1, 1, 1, 1, 0, 1, 1, 1, 1}, std::nullopt},
        {"SixRising", 3, Rising(6), TRuleHit{3, 5, 0}},
        {"FiveRising", 3, Rising(5), std::nullopt},
        {"SixFalling", 3, {2, 1, 0.5, 0, -1, -2}, TRuleHit{3, 5, 0}},
        {"EqualBreaksRising", 3, {0, 0.1, 0.2, 0.2, 0.3, 0.4}, std::nullopt},
        {"FourteenAlternating", 4, Repeat({0.5, -0.5}, 14), TRuleHit{4, 13, 0}},
        {"ThirteenAlternating", 4, Repeat({0.5, -0.5}, 13), std::nullopt},
        // -1 -0.7 -0.5 0.5 -0.5 ...: three rises in a row, so the
        // alternation starts at point 2 and reaches fourteen at point 15.
        {"AlternatingAfterRises", 4,
         [] {
             auto p = Repeat({-0.5, 0.5}, 14);
             p.insert(p.begin(), {-1.0, -0.7});
             return p;
         }(),
         TRuleHit{4, 15, 2}},
        {"TwoOfThreeAbove", 5, {2.5, 0, 2.1}, TRuleHit{5, 2, 0}},
        {"TwoOfFourAbove", 5, {2.5, 0, 0, 2.5}, std::nullopt},
        {"TwoOfThreeOpposite", 5, {2.5, -2.5, 0}, std::nullopt},
        {"TwoOnTwo", 5, {2.0, 2.5, 2.0}, std::nullopt},
        {"FourOfFiveBelow", 6, {-1.5, -1.5, 0, -1.5, -1.5}, TRuleHit{6, 4, 0}},
        {"FourOfSixBelow", 6, {-1.5, -1.5, 0, 0, -1.5, -1.5}, std::nullopt},
        {"FifteenWithin", 7, Repeat({0.5, -0.5, 0}, 15), TRuleHit{7, 14, 0}},
        {"FourteenWithin", 7, Repeat({0.5, -0.5, 0}, 14), std::nullopt},
        {"OneOnSigmaBreaksWithin", 7,
         [] {
             auto p = Repeat({0.5}, 15);
             p[7] = 1.0;
             return p;
         }(),
         std::nullopt},
        {"EightOutside", 8, Repeat({1.5, -1.5}, 8), TRuleHit{8, 7, 0}},
        {"SevenOutside", 8, Repeat({1.5, -1.5}, 7), std::nullopt},
    };
    return cases;
}

TEST(SpcRules, EachAtItsCountAndOneShort) {
    for (const RuleCase& c : RuleCases()) {
        SCOPED_TRACE(c.Name);
        const auto hits = FindRuleHits(c.Points, 0, 1, TRuleSet().Add(c.Rule));
        if (!c.First) {
            EXPECT_TRUE(hits.empty());
            continue;
        }
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front(), *c.First);
    }
}

TEST(SpcRules, ARunThatGoesOnFiresAtEachPoint) {
    const auto hits = FindRuleHits(Repeat({0.2}, 11), 0, 1, TRuleSet().Add(2));
    EXPECT_EQ(hits, (std::vector<TRuleHit>{{2, 8, 0}, {2, 9, 0}, {2, 10, 0}}));
}

TEST(SpcRules, OnlyTheRulesSwitchedOnInPointOrder) {
    // About 10 with sigma 2: 0, 2, 3.5, 3.6 and 0 sigmas. Point 3 fires
    // rules 1 and 5, reported in the order of their numbers.
    const std::vector<double> points{10, 14, 17, 17.2, 10};
    EXPECT_EQ(FindRuleHits(points, 10, 2, TRuleSet::Default()),
              (std::vector<TRuleHit>{{1, 2, 2}, {1, 3, 3}}));
    EXPECT_EQ(FindRuleHits(points, 10, 2, TRuleSet::All()),
              (std::vector<TRuleHit>{{1, 2, 2}, {1, 3, 3}, {5, 3, 2}}));
    EXPECT_TRUE(FindRuleHits(points, 10, 0, TRuleSet::All()).empty());
    EXPECT_TRUE(FindRuleHits(points, 10, 2, TRuleSet()).empty());
}

// A bore that drifts from part to part within tolerance 10 -/+ 0.05: six
// rising parts flag it while every value is still inside.
TEST(SpcRules, DriftFlaggedBeforeOutOfTolerance) {
    const std::vector<double> bore{10.000, 10.004, 9.997,  10.002, 9.999,  10.003, 9.998,
                                   10.001, 10.000, 9.996,  10.003, 10.008, 10.012, 10.017,
                                   10.021, 10.026, 10.030, 10.035, 10.041, 10.046, 10.052};
    const auto limits = IndividualsLimits(bore, TPointRange{0, 9});
    ASSERT_TRUE(limits);
    const auto hits = FindRuleHits(bore, limits->Location.Centre, limits->Sigma, TRuleSet().Add(3));
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front(), (TRuleHit{3, 14, 9}));
    std::size_t firstOut = 0;
    while (firstOut < bore.size() && bore[firstOut] <= 10.05) ++firstOut;
    EXPECT_EQ(firstOut, 20u);
    EXPECT_LT(hits.front().Point, firstOut);
}

}  // namespace
}  // namespace quelt::results::spc
