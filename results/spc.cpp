/*
 * Turns a series of measured values into control-chart limits, capability indices, chart points
 * and run-rule hits, using free functions that keep no state between calls. The limit functions
 * share one path: the reference points are cut out, averaged into a centre and a mean spread,
 * scaled by the tabulated constants, and given a sigma by WithSigma. That sigma and the location
 * chart's centre are on the scale FindRuleHits expects for the points of the same chart. Too
 * little data or an unsupported subgroup size yields an empty optional, an empty vector or unset
 * fields; only ChartConstants throws.
 */
#include "results/spc.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quelt::results::spc {
namespace {

// Needs at least one value, since an empty span would divide 0 by 0; callers check before they get
// here.
double Mean(std::span<const double> values) {
    double sum = 0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

// Needs two values or more, because the divisor is the count less one. For 1, 2, 3 the squares sum
// to 2 and the result is sqrt(2 / 2) = 1.
double SampleStdDev(std::span<const double> values) {
    const double mean = Mean(values);
    double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

// Dereferences both iterators, so the span must not be empty.
double Range(std::span<const double> values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

// The values of the reference points: all, or the given range of single
// values (subgroup 1) or subgroups. None when the range lies outside them.
std::optional<std::span<const double>> Reference(std::span<const double> values, int subgroup,
                                                 std::optional<TPointRange> reference) {
    // The subgroup must be at least 1, as it divides below. With 11 values in subgroups of 5 there
    // are 2 points, and without a reference the first 10 values are used.
    const std::size_t size = static_cast<std::size_t>(subgroup);
    const std::size_t points = values.size() / size;
    if (!reference) return values.first(points * size);
    // Rejecting First > Last keeps the unsigned subtraction below from wrapping. Last >= points
    // also turns down every range when there is no whole subgroup.
    if (reference->First > reference->Last || reference->Last >= points) return std::nullopt;
    // Points are scaled to values: First 1 and Last 2 with subgroups of 5 skip 5 values and take
    // 10.
    return values.subspan(reference->First * size, (reference->Last - reference->First + 1) * size);
}

// Mean range and mean standard deviation of the whole subgroups.
struct TSubgroupSpread {
    double MeanOfMeans = 0;
    double MeanRange = 0;
    double MeanStdDev = 0;
};

// Requires a subgroup size of at least 2: zero would divide by zero here, and one would do so in
// SampleStdDev.
std::optional<TSubgroupSpread> SubgroupSpread(std::span<const double> values, int subgroup) {
    const std::size_t size = static_cast<std::size_t>(subgroup);
    const std::size_t groups = values.size() / size;
    if (groups == 0) return std::nullopt;
    TSubgroupSpread spread;
    for (std::size_t g = 0; g < groups; ++g) {
        const auto group = values.subspan(g * size, size);
        spread.MeanOfMeans += Mean(group);
        spread.MeanRange += Range(group);
        spread.MeanStdDev += SampleStdDev(group);
    }
    spread.MeanOfMeans /= static_cast<double>(groups);
    spread.MeanRange /= static_cast<double>(groups);
    spread.MeanStdDev /= static_cast<double>(groups);
    return spread;
}

bool IsSubgroupSize(int subgroup) {
    return subgroup >= kMinSubgroup && subgroup <= kMaxSubgroup;
}

// Works because the location limits lie three sigmas either side of the centre: centre 10 and
// upper limit 13 give 1. For subgroup charts this is the sigma of a subgroup mean, not of a single
// value.
TControlLimits WithSigma(TChartLimits location, TChartLimits spread) {
    return {location, spread, (location.Upper - location.Centre) / 3.0};
}

}  // namespace

const TChartConstants& ChartConstants(int n) {
    if (!IsSubgroupSize(n)) throw std::out_of_range("subgroup size outside 2..25");
    // The table starts at size 2, so size 2 is index 0 and size 25 is index 23.
    return kChartConstants[static_cast<std::size_t>(n - kMinSubgroup)];
}

// There is one difference fewer than there are values: 1, 4, 2 gives (3 + 2) / 2 = 2.5.
std::optional<double> MeanMovingRange(std::span<const double> values) {
    if (values.size() < 2) return std::nullopt;
    double sum = 0;
    for (std::size_t i = 1; i < values.size(); ++i) sum += std::fabs(values[i] - values[i - 1]);
    return sum / static_cast<double>(values.size() - 1);
}

std::optional<double> WithinSigma(std::span<const double> values, int subgroup) {
    // Size 1 must be handled before the range check, which would reject it. A moving range spans
    // two neighbouring values, hence the constant for n = 2.
    if (subgroup == 1) {
        const auto mr = MeanMovingRange(values);
        if (!mr) return std::nullopt;
        return *mr / ChartConstants(2).D2;
    }
    if (!IsSubgroupSize(subgroup)) return std::nullopt;
    const auto spread = SubgroupSpread(values, subgroup);
    if (!spread) return std::nullopt;
    const TChartConstants& c = ChartConstants(subgroup);
    if (subgroup < kFirstSubgroupFromS) return spread->MeanRange / c.D2;
    return spread->MeanStdDev / c.C4;
}

std::optional<double> OverallSigma(std::span<const double> values) {
    if (values.size() < 2) return std::nullopt;
    return SampleStdDev(values);
}

TCapability Capability(std::span<const double> values, int subgroup, const TToleranceLimits& limits,
                       std::size_t minCount) {
    TCapability result;
    result.Count = values.size();
    // The minimum count only sets this flag; the indices are still worked out for fewer values.
    result.Meaningful = values.size() >= minCount;
    if (values.empty()) return result;
    result.Mean = Mean(values);
    // This uses whole subgroups only, while the mean and the overall sigma also take in the
    // leftover values at the end.
    result.WithinSigma = WithinSigma(values, subgroup);
    result.OverallSigma = OverallSigma(values);
    const auto indices = [&](const std::optional<double>& sigma, std::optional<double>& p,
                             std::optional<double>& pk) {
        // Values without spread have sigma 0; leaving the indices unset avoids dividing by it.
        if (!sigma || *sigma <= 0) return;
        if (limits.Lower && limits.Upper) p = (*limits.Upper - *limits.Lower) / (6.0 * *sigma);
        std::optional<double> upper, lower;
        // With limits 9 and 11, mean 10.4 and sigma 0.2, the upper side gives 0.6 / 0.6 = 1 and
        // the lower 1.4 / 0.6 = 2.33, so pk is 1, while p is 2 / 1.2 = 1.67. A mean outside a
        // limit makes that side negative.
        if (limits.Upper) upper = (*limits.Upper - result.Mean) / (3.0 * *sigma);
        if (limits.Lower) lower = (result.Mean - *limits.Lower) / (3.0 * *sigma);
        if (upper && lower)
            pk = std::min(*upper, *lower);
        else if (upper)
            pk = upper;
        else if (lower)
            pk = lower;
    };
    indices(result.WithinSigma, result.Cp, result.Cpk);
    indices(result.OverallSigma, result.Pp, result.Ppk);
    return result;
}

std::optional<TControlLimits> IndividualsLimits(std::span<const double> values,
                                                std::optional<TPointRange> reference) {
    const auto ref = Reference(values, 1, reference);
    // Two values are what MeanMovingRange needs to return a result, so this check must stay ahead
    // of the unchecked dereference below.
    if (!ref || ref->size() < 2) return std::nullopt;
    const double mean = Mean(*ref);
    const double mr = *MeanMovingRange(*ref);
    // Mean 10 and mean moving range 1 give limits 7.34 and 12.66, and a sigma of about 0.887.
    return WithSigma({mean, mean - kE2 * mr, mean + kE2 * mr},
                     {mr, 0.0, ChartConstants(2).D4 * mr});
}

std::optional<TControlLimits> MeanRangeLimits(std::span<const double> values, int subgroup,
                                              std::optional<TPointRange> reference) {
    // Must come before Reference, which divides by the subgroup size.
    if (!IsSubgroupSize(subgroup)) return std::nullopt;
    const auto ref = Reference(values, subgroup, reference);
    if (!ref) return std::nullopt;
    const auto spread = SubgroupSpread(*ref, subgroup);
    if (!spread) return std::nullopt;
    const TChartConstants& c = ChartConstants(subgroup);
    const double centre = spread->MeanOfMeans;
    const double r = spread->MeanRange;
    // For subgroups of 5 with centre 10 and mean range 2, the location limits are 10 -/+ 1.154 and
    // the range chart runs from 0 to 4.228.
    return WithSigma({centre, centre - c.A2 * r, centre + c.A2 * r}, {r, c.D3 * r, c.D4 * r});
}

// Follows the same steps as MeanRangeLimits but scales the mean standard deviation, for every
// supported size; kFirstSubgroupFromS plays no part in it.
std::optional<TControlLimits> MeanStdDevLimits(std::span<const double> values, int subgroup,
                                               std::optional<TPointRange> reference) {
    if (!IsSubgroupSize(subgroup)) return std::nullopt;
    const auto ref = Reference(values, subgroup, reference);
    if (!ref) return std::nullopt;
    const auto spread = SubgroupSpread(*ref, subgroup);
    if (!spread) return std::nullopt;
    const TChartConstants& c = ChartConstants(subgroup);
    const double centre = spread->MeanOfMeans;
    const double s = spread->MeanStdDev;
    return WithSigma({centre, centre - c.A3 * s, centre + c.A3 * s}, {s, c.B3 * s, c.B4 * s});
}

namespace {

template <typename F>
std::vector<double> PerSubgroup(std::span<const double> values, int subgroup, F figure) {
    std::vector<double> figures;
    // A size of 0 would keep the loop below from advancing, and a negative one would become huge
    // in the cast.
    if (subgroup < 1) return figures;
    const std::size_t size = static_cast<std::size_t>(subgroup);
    // Stops when a whole subgroup no longer fits: 7 values in threes give groups at 0 and 3, and
    // the last value is dropped.
    for (std::size_t g = 0; g + size <= values.size(); g += size)
        figures.push_back(figure(values.subspan(g, size)));
    return figures;
}

}  // namespace

std::vector<double> SubgroupMeans(std::span<const double> values, int subgroup) {
    return PerSubgroup(values, subgroup, Mean);
}

std::vector<double> SubgroupRanges(std::span<const double> values, int subgroup) {
    return PerSubgroup(values, subgroup, Range);
}

std::vector<double> SubgroupStdDevs(std::span<const double> values, int subgroup) {
    // A single value has no sample deviation, so size 1 gives no points, whereas the means and
    // ranges accept it.
    if (subgroup < 2) return {};
    return PerSubgroup(values, subgroup, SampleStdDev);
}

std::vector<double> MovingRanges(std::span<const double> values) {
    std::vector<double> ranges;
    for (std::size_t i = 1; i < values.size(); ++i)
        ranges.push_back(std::fabs(values[i] - values[i - 1]));
    return ranges;
}

namespace {

// A run of points that each pass a test; fires from the count-th point on.
class TRun {
  public:
    TRun(int rule, std::size_t count) : Rule_(rule), Count_(count) {}
    // Point i passes (extends the run) or not (ends it).
    void Step(bool passes, std::size_t i, std::vector<TRuleHit>& hits) {
        if (!passes) {
            // First_ may stay stale, as the next passing point overwrites it when the length is 0.
            Length_ = 0;
            return;
        }
        if (Length_ == 0) First_ = i;
        ++Length_;
        if (Length_ >= Count_) hits.push_back({Rule_, i, First_});
    }
    // Starts the run anew at point i, which passes.
    void Restart(std::size_t i) {
        // Reports nothing itself, so it suits only runs whose count is above one.
        First_ = i;
        Length_ = 1;
    }

  private:
    int Rule_;
    std::size_t Count_;
    std::size_t First_ = 0;
    std::size_t Length_ = 0;
};

// k of the last m points, the last among them, beyond `zones` sigma on
// one side (+1 above, -1 below).
void KOfM(std::span<const double> z, std::size_t i, int rule, std::size_t k, std::size_t m,
          double zones, std::vector<TRuleHit>& hits) {
    // Until m points exist the window would begin before point 0 and its unsigned start would
    // wrap, so two early points beyond the line do not fire a two-of-three rule.
    if (i + 1 < m) return;
    for (const int side : {1, -1}) {
        // Demanding that the newest point be beyond stops an old pair from firing again on a point
        // back inside. For z of 2.5, 0.3, 2.1 with two of three beyond 2, point 2 fires with First
        // 0.
        if (side * z[i] <= zones) continue;
        std::size_t beyond = 0;
        std::size_t first = i;
        for (std::size_t j = i + 1 - m; j <= i; ++j) {
            if (side * z[j] > zones) {
                if (beyond == 0) first = j;
                ++beyond;
            }
        }
        if (beyond >= k) hits.push_back({rule, i, first});
    }
}

}  // namespace

std::vector<TRuleHit> FindRuleHits(std::span<const double> points, double centre, double sigma,
                                   TRuleSet rules) {
    std::vector<TRuleHit> hits;
    // Written as a negation so that a NaN sigma is turned away too.
    if (!(sigma > 0)) return hits;
    // Each point in sigmas from the centre line.
    std::vector<double> z(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) z[i] = (points[i] - centre) / sigma;

    // Opposite directions have separate runs, so crossing the centre or turning round cannot carry
    // a count over. The runs are stepped even for rules switched off, whose hits are dropped at
    // the end of each point.
    TRun above(2, 9), below(2, 9);
    TRun rising(3, 6), falling(3, 6);
    TRun alternating(4, 14);
    TRun within(7, 15);
    TRun outside(8, 8);
    std::vector<TRuleHit> atPoint;
    for (std::size_t i = 0; i < points.size(); ++i) {
        atPoint.clear();
        if (rules.Has(1) && std::fabs(z[i]) > 3.0) atPoint.push_back({1, i, i});
        above.Step(z[i] > 0, i, atPoint);
        below.Step(z[i] < 0, i, atPoint);
        // Rising and falling count points: the first point of the run is
        // the one before the first step.
        if (i == 0) {
            rising.Restart(0);
            falling.Restart(0);
            alternating.Restart(0);
        } else {
            const double step = points[i] - points[i - 1];
            if (step > 0) {
                rising.Step(true, i, atPoint);
            } else {
                // The breaking point is itself the first of a possible new run. Step(false) would
                // set the length to 0 and lose that point from the count; as it is, six rising
                // points fire on their fifth step.
                rising.Restart(i);
            }
            if (step < 0) {
                falling.Step(true, i, atPoint);
            } else {
                falling.Restart(i);
            }
            const double before = i >= 2 ? points[i - 1] - points[i - 2] : 0.0;
            // The second point always extends, having no earlier step to compare. After that the
            // direction must flip: 1, 3, 2 steps by 2 and then -1, so the alternation reaches
            // length 3.
            if (step != 0 && (i == 1 || (before != 0 && (step > 0) != (before > 0)))) {
                alternating.Step(true, i, atPoint);
            } else if (step != 0) {
                // The step is the first of a new alternation from point i - 1.
                alternating.Restart(i - 1);
                alternating.Step(true, i, atPoint);
            } else {
                // Equal neighbours leave only point i to begin from, as there is no step to
                // alternate with.
                alternating.Restart(i);
            }
        }
        // KOfM looks back over z and keeps nothing between points, so it can be skipped outright
        // when its rule is off.
        if (rules.Has(5)) KOfM(z, i, 5, 2, 3, 2.0, atPoint);
        if (rules.Has(6)) KOfM(z, i, 6, 4, 5, 1.0, atPoint);
        within.Step(std::fabs(z[i]) < 1.0, i, atPoint);
        // A point at exactly 1 sigma fails both strict tests and so ends both runs.
        outside.Step(std::fabs(z[i]) > 1.0, i, atPoint);
        std::stable_sort(atPoint.begin(), atPoint.end(),
                         [](const TRuleHit& a, const TRuleHit& b) { return a.Rule < b.Rule; });
        for (const TRuleHit& hit : atPoint)
            if (rules.Has(hit.Rule)) hits.push_back(hit);
    }
    return hits;
}

}  // namespace quelt::results::spc
