#pragma once
// Statistical process control over the values of one feature in the order
// they were measured: the constants of the control-chart tables, the within
// and overall spread, the capability indices, the limits of the individuals,
// X-bar-R and X-bar-s charts, and the eight run rules.
//
// Subgroups are consecutive values, `n` at a time; a last group with fewer
// than `n` values is left out. A subgroup size of 1 means single values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quelt::results::spc {

// One row of the control-chart tables, for subgroup size N.
struct TChartConstants {
    int N;
    double D2;  // mean range of a normal sample over its sigma
    double C4;  // mean sample standard deviation over sigma
    double A2;  // X-bar limits from R-bar: 3 / (d2 sqrt n)
    double A3;  // X-bar limits from s-bar: 3 / (c4 sqrt n)
    double D3;  // R chart's lower limit over R-bar
    double D4;  // R chart's upper limit over R-bar
    double B3;  // s chart's lower limit over s-bar
    double B4;  // s chart's upper limit over s-bar
};

inline constexpr int kMinSubgroup = 2;
inline constexpr int kMaxSubgroup = 25;

// The usual published tables of control-chart factors for variables (as in
// the ASTM manual on presentation of data and the textbooks of statistical
// quality control that reprint it), to the decimals those tables give.
// Lower-limit factors the tables give as 0 (the limit would be negative)
// are 0.
inline constexpr std::array<TChartConstants, kMaxSubgroup - kMinSubgroup + 1> kChartConstants{{
    // n  d2     c4      A2     A3     D3     D4     B3     B4
    {2, 1.128, 0.7979, 1.880, 2.659, 0.000, 3.267, 0.000, 3.267},
    {3, 1.693, 0.8862, 1.023, 1.954, 0.000, 2.574, 0.000, 2.568},
    {4, 2.059, 0.9213, 0.729, 1.628, 0.000, 2.282, 0.000, 2.266},
    {5, 2.326, 0.9400, 0.577, 1.427, 0.000, 2.114, 0.000, 2.089},
    {6, 2.534, 0.9515, 0.483, 1.287, 0.000, 2.004, 0.030, 1.970},
    {7, 2.704, 0.9594, 0.419, 1.182, 0.076, 1.924, 0.118, 1.882},
    {8, 2.847, 0.9650, 0.373, 1.099, 0.136, 1.864, 0.185, 1.815},
    {9, 2.970, 0.9693, 0.337, 1.032, 0.184, 1.816, 0.239, 1.761},
    {10, 3.078, 0.9727, 0.308, 0.975, 0.223, 1.777, 0.284, 1.716},
    {11, 3.173, 0.9754, 0.285, 0.927, 0.256, 1.744, 0.321, 1.679},
    {12, 3.258, 0.9776, 0.266, 0.886, 0.283, 1.717, 0.354, 1.646},
    {13, 3.336, 0.9794, 0.249, 0.850, 0.307, 1.693, 0.382, 1.618},
    {14, 3.407, 0.9810, 0.235, 0.817, 0.328, 1.672, 0.406, 1.594},
    {15, 3.472, 0.9823, 0.223, 0.789, 0.347, 1.653, 0.428, 1.572},
    {16, 3.532, 0.9835, 0.212, 0.763, 0.363, 1.637, 0.448, 1.552},
    {17, 3.588, 0.9845, 0.203, 0.739, 0.378, 1.622, 0.466, 1.534},
    {18, 3.640, 0.9854, 0.194, 0.718, 0.391, 1.608, 0.482, 1.518},
    {19, 3.689, 0.9862, 0.187, 0.698, 0.403, 1.597, 0.497, 1.503},
    {20, 3.735, 0.9869, 0.180, 0.680, 0.415, 1.585, 0.510, 1.490},
    {21, 3.778, 0.9876, 0.173, 0.663, 0.425, 1.575, 0.523, 1.477},
    {22, 3.819, 0.9882, 0.167, 0.647, 0.434, 1.566, 0.534, 1.466},
    {23, 3.858, 0.9887, 0.162, 0.633, 0.443, 1.557, 0.545, 1.455},
    {24, 3.895, 0.9892, 0.157, 0.619, 0.451, 1.548, 0.555, 1.445},
    {25, 3.931, 0.9896, 0.153, 0.606, 0.459, 1.541, 0.565, 1.435},
}};

// The individuals chart's factor, 3 / d2(2), as the tables round it.
inline constexpr double kE2 = 2.66;

// The row for subgroup size n; std::out_of_range outside 2..25.
const TChartConstants& ChartConstants(int n);

// Subgroups of this size and above take their within spread from s, below
// it from the range.
inline constexpr int kFirstSubgroupFromS = 9;

// The mean of |x[i] - x[i-1]|; none with fewer than two values.
std::optional<double> MeanMovingRange(std::span<const double> values);

// The within (short-term) standard deviation:
// - subgroup size 1: mean moving range / d2(2);
// - 2..8: mean subgroup range / d2(n);
// - 9..25: mean subgroup standard deviation / c4(n), s-bar / c4 as the
//   AIAG manual on statistical process control gives it for the X-bar-s
//   chart, which agrees with that chart's limits (A3 s-bar is 3 of these
//   sigmas over sqrt n). The pooled form, sqrt(mean s_i^2) / c4(k(n-1)+1),
//   is not used.
// None without two values (one subgroup for n >= 2) or for a size outside
// 1..25.
std::optional<double> WithinSigma(std::span<const double> values, int subgroup);

// The overall sample standard deviation (n - 1); none with fewer than two.
std::optional<double> OverallSigma(std::span<const double> values);

// Tolerance limits; either may be missing (a one-sided feature).
struct TToleranceLimits {
    std::optional<double> Lower;
    std::optional<double> Upper;
};

inline constexpr std::size_t kDefaultMinCount = 25;

struct TCapability {
    std::size_t Count = 0;    // the values judged
    bool Meaningful = false;  // Count >= the minimum count
    double Mean = 0;
    std::optional<double> WithinSigma;
    std::optional<double> OverallSigma;
    // Cp and Pp need both limits; Cpk and Ppk take the side given when only
    // one is. None where the sigma is missing or 0.
    std::optional<double> Cp;
    std::optional<double> Cpk;
    std::optional<double> Pp;
    std::optional<double> Ppk;
};

// Cp and Cpk from the within sigma, Pp and Ppk from the overall sigma, the
// mean over all values.
TCapability Capability(std::span<const double> values, int subgroup, const TToleranceLimits& limits,
                       std::size_t minCount = kDefaultMinCount);

// Points First..Last, both included, counted from 0: single values for the
// individuals chart, subgroups for the others.
struct TPointRange {
    std::size_t First = 0;
    std::size_t Last = 0;
};

struct TChartLimits {
    double Centre = 0;
    double Lower = 0;
    double Upper = 0;
};

struct TControlLimits {
    TChartLimits Location;  // the individuals or the X-bar chart
    TChartLimits Spread;    // the moving-range, R or s chart
    // The sigma of a point of the location chart, (Upper - Centre) / 3: the
    // sigma the run rules are judged on.
    double Sigma = 0;
};

// Individuals chart: centre the mean, limits mean -/+ 2.66 MR-bar; moving
// range chart: centre MR-bar, 0 to D4(2) MR-bar. From all values or from the
// reference points (a range of two values at least). None with too few
// values or a reference outside them.
std::optional<TControlLimits> IndividualsLimits(std::span<const double> values,
                                                std::optional<TPointRange> reference = {});

// X-bar-R chart: X-double-bar -/+ A2 R-bar; R chart D3 R-bar to D4 R-bar.
std::optional<TControlLimits> MeanRangeLimits(std::span<const double> values, int subgroup,
                                              std::optional<TPointRange> reference = {});

// X-bar-s chart: X-double-bar -/+ A3 s-bar; s chart B3 s-bar to B4 s-bar.
std::optional<TControlLimits> MeanStdDevLimits(std::span<const double> values, int subgroup,
                                               std::optional<TPointRange> reference = {});

// The points of the charts: the means, ranges and standard deviations of
// the whole consecutive subgroups, and |x[i] - x[i-1]| from the second
// value on (the moving-range chart's point i - 1).
std::vector<double> SubgroupMeans(std::span<const double> values, int subgroup);
std::vector<double> SubgroupRanges(std::span<const double> values, int subgroup);
std::vector<double> SubgroupStdDevs(std::span<const double> values, int subgroup);
std::vector<double> MovingRanges(std::span<const double> values);

// The run rules, by their usual numbers:
// 1 one point beyond 3 sigma;
// 2 nine in a row on one side of the centre line;
// 3 six in a row steadily rising or steadily falling;
// 4 fourteen in a row alternating up and down;
// 5 two of three in a row beyond 2 sigma on one side;
// 6 four of five in a row beyond 1 sigma on one side;
// 7 fifteen in a row within 1 sigma of the centre line;
// 8 eight in a row beyond 1 sigma, on either side.
// "Beyond" is strictly beyond; a point on the centre line is on neither
// side, and equal neighbours are neither rising nor falling, so each breaks
// the run.
inline constexpr int kRuleCount = 8;

class TRuleSet {
  public:
    constexpr TRuleSet() = default;
    static constexpr TRuleSet All() { return TRuleSet(0xFF); }
    static constexpr TRuleSet Default() { return TRuleSet(0x0F); }  // rules 1 to 4
    constexpr TRuleSet& Add(int rule) {
        if (rule >= 1 && rule <= kRuleCount) Bits_ |= static_cast<std::uint8_t>(1u << (rule - 1));
        return *this;
    }
    constexpr bool Has(int rule) const {
        return rule >= 1 && rule <= kRuleCount && (Bits_ >> (rule - 1) & 1u) != 0;
    }

  private:
    constexpr explicit TRuleSet(std::uint8_t bits) : Bits_(bits) {}
    std::uint8_t Bits_ = 0;
};

struct TRuleHit {
    int Rule = 0;
    std::size_t Point = 0;  // the point at which the rule fires
    std::size_t First = 0;  // the first point of its run or window
    friend bool operator==(const TRuleHit&, const TRuleHit&) = default;
};

// Every firing of the rules switched on, ordered by point and, at one point,
// by rule. A run that goes on fires again at each point that extends it,
// with the same First: nine on one side fires at the ninth, the tenth, ...
// For rules 5 and 6 the point that fires is itself beyond the line, and
// First is the first point beyond it in the window. Nothing fires for a
// sigma of 0 or less.
std::vector<TRuleHit> FindRuleHits(std::span<const double> points, double centre, double sigma,
                                   TRuleSet rules);

}  // namespace quelt::results::spc
