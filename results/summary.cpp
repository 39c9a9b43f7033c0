#include "results/summary.h"

#include <algorithm>
#include <cmath>

#include "results/number.h"

namespace quelt::results {

namespace {

// Sums of the numbers less the column's first one, which keeps the sum of
// squares from losing the digits that matter.
struct TAccumulator {
    std::size_t Count = 0;
    double Shift = 0;
    double Sum = 0;
    double SumSquares = 0;
    double Min = 0;
    double Max = 0;
    int Decimals = 0;
};

void Accumulate(const TTable& table, std::vector<TAccumulator>& sums) {
    const std::size_t columns = table.ColumnCount();
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        if (table.IsErrorRow(row)) continue;
        for (std::size_t c = 0; c < columns; ++c) {
            if (!table.IsNumberAt(row, c)) continue;
            const double x = table.NumberAt(row, c);
            TAccumulator& a = sums[c];
            if (a.Count++ == 0) {
                a.Shift = a.Min = a.Max = x;
            } else {
                a.Min = std::min(a.Min, x);
                a.Max = std::max(a.Max, x);
            }
            const double d = x - a.Shift;
            a.Sum += d;
            a.SumSquares += d * d;
            a.Decimals = std::max(a.Decimals, table.DecimalsAt(row, c));
        }
    }
}

TColumnStats ColumnStats(const TAccumulator& a) {
    TColumnStats s;
    s.Count = a.Count;
    s.Decimals = a.Decimals;
    if (a.Count == 0) return s;
    const auto n = static_cast<double>(a.Count);
    s.Mean = a.Shift + a.Sum / n;
    s.Min = a.Min;
    s.Max = a.Max;
    s.Range = SubtractDecimal(a.Max, a.Min, a.Decimals);
    if (a.Count >= 2) {
        s.HasStdDev = true;
        s.StdDev = std::sqrt(std::max(0.0, (a.SumSquares - a.Sum * a.Sum / n) / (n - 1)));
    }
    return s;
}

struct TRowLimits {
    bool HasLower = false;
    bool HasUpper = false;
    double Lower = 0;
    double Upper = 0;
    int Decimals = 0;
};

bool Differ(const TRowLimits& a, const TRowLimits& b) {
    const int decimals = std::max(a.Decimals, b.Decimals);
    if (a.HasLower != b.HasLower || a.HasUpper != b.HasUpper) return true;
    if (a.HasLower && CompareDecimal(a.Lower, b.Lower, decimals) != 0) return true;
    return a.HasUpper && CompareDecimal(a.Upper, b.Upper, decimals) != 0;
}

// The limits of one row, from NOM and the tolerances that hold numbers.
bool RowLimits(const TTable& table, std::size_t row, const TFeature& f, TRowLimits& limits) {
    const std::int32_t nom = f.ColumnOf(TKind::Nom);
    if (!table.IsNumberAt(row, static_cast<std::size_t>(nom))) return false;
    const double base = table.NumberAt(row, static_cast<std::size_t>(nom));
    limits = TRowLimits();
    limits.Decimals = table.DecimalsAt(row, static_cast<std::size_t>(nom));
    double tolerance[2] = {0, 0};
    bool has[2] = {false, false};
    const TKind kinds[2] = {TKind::Ltol, TKind::Utol};
    for (int i = 0; i < 2; ++i) {
        const std::int32_t column = f.ColumnOf(kinds[i]);
        if (column < 0 || !table.IsNumberAt(row, static_cast<std::size_t>(column))) continue;
        has[i] = true;
        tolerance[i] = table.NumberAt(row, static_cast<std::size_t>(column));
        limits.Decimals =
            std::max(limits.Decimals, table.DecimalsAt(row, static_cast<std::size_t>(column)));
    }
    if (!has[0] && !has[1]) return false;
    limits.HasLower = has[0];
    limits.HasUpper = has[1];
    limits.Lower = AddDecimal(base, tolerance[0], limits.Decimals);
    limits.Upper = AddDecimal(base, tolerance[1], limits.Decimals);
    return true;
}

void FeatureLimits(const TTable& table, const TFeature& f, TFeatureStats& stats) {
    if (!f.Has(TKind::Act) || !f.Has(TKind::Nom) || (!f.Has(TKind::Ltol) && !f.Has(TKind::Utol)))
        return;
    TRowLimits first;
    TRowLimits row;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        if (!RowLimits(table, r, f, row)) continue;
        if (!stats.HasLimits) {
            first = row;
            stats.HasLimits = true;
        } else if (Differ(first, row)) {
            stats.LimitsVary = true;
            return;
        }
        first.Decimals = std::max(first.Decimals, row.Decimals);
    }
    stats.HasLower = first.HasLower;
    stats.HasUpper = first.HasUpper;
    stats.Lower = first.Lower;
    stats.Upper = first.Upper;
    stats.LimitDecimals = first.Decimals;
}

void Capability(const TColumnStats& act, TFeatureStats& stats) {
    stats.CapabilityDecimals = act.Decimals + 2;
    if (!stats.HasLimits || stats.LimitsVary || !act.HasStdDev || !(act.StdDev > 0)) return;
    const double s = act.StdDev;
    if (stats.HasLower && stats.HasUpper) {
        stats.HasCp = true;
        stats.Cp = (stats.Upper - stats.Lower) / (6 * s);
    }
    double cpk = 0;
    if (stats.HasUpper) cpk = (stats.Upper - act.Mean) / (3 * s);
    if (stats.HasLower) {
        const double lower = (act.Mean - stats.Lower) / (3 * s);
        cpk = stats.HasUpper ? std::min(cpk, lower) : lower;
    }
    stats.HasCpk = stats.HasLower || stats.HasUpper;
    stats.Cpk = cpk;
}

}  // namespace

TSummary Summarize(const TTable& table, const TVerdicts& verdicts) {
    TSummary summary;
    summary.Rows = table.RowCount();
    summary.ErrorRows = table.ErrorRowCount();
    summary.MalformedRows = table.MalformedRowCount();
    summary.OutTotal = verdicts.OutTotal();
    summary.OutRows = verdicts.OutRows();

    std::vector<TAccumulator> sums(table.ColumnCount());
    Accumulate(table, sums);
    summary.Columns.reserve(sums.size());
    for (const TAccumulator& a : sums) summary.Columns.push_back(ColumnStats(a));

    summary.Features.resize(table.FeatureCount());
    for (std::size_t f = 0; f < table.FeatureCount(); ++f) {
        const TFeature& feature = table.Feature(f);
        TFeatureStats& stats = summary.Features[f];
        FeatureLimits(table, feature, stats);
        if (feature.Has(TKind::Act))
            Capability(summary.Columns[static_cast<std::size_t>(feature.ColumnOf(TKind::Act))],
                       stats);
        stats.Judged = verdicts.JudgedCount(f);
        stats.Out = verdicts.OutCount(f);
    }
    return summary;
}

}  // namespace quelt::results
