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
        const TRowCells cells = table.RowCells(row);
        for (std::size_t c = 0; c < columns; ++c) {
            if (!cells.IsNumber(c)) continue;
            // The product with the inverse power may miss by an ulp, which
            // the sums do not feel; min and max are rounded back at the end.
            const int decimals = cells.Decimals(c);
            std::int64_t units = 0;
            const double x = cells.Units(c, units)
                                 ? static_cast<double>(units) * kInversePow10[decimals]
                                 : cells.Number(c);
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
            a.Decimals = std::max(a.Decimals, decimals);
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
    s.Min = RoundDecimal(a.Min, a.Decimals);
    s.Max = RoundDecimal(a.Max, a.Decimals);
    s.Range = SubtractDecimal(a.Max, a.Min, a.Decimals);
    if (a.Count >= 2) {
        s.HasStdDev = true;
        s.StdDev = std::sqrt(std::max(0.0, (a.SumSquares - a.Sum * a.Sum / n) / (n - 1)));
    }
    return s;
}

// The cells a row's limits come from: NOM, LTOL, UTOL.
struct TLimitCells {
    bool Present[3] = {false, false, false};
    double Number[3] = {0, 0, 0};
    int Decimals[3] = {0, 0, 0};

    bool SameNumbers(const TLimitCells& other) const {
        for (int i = 0; i < 3; ++i)
            if (Present[i] != other.Present[i] || (Present[i] && Number[i] != other.Number[i]))
                return false;
        return true;
    }
};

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

TLimitCells LimitCells(const TRowCells& cells, const TFeature& f) {
    TLimitCells limits;
    const TKind kinds[3] = {TKind::Nom, TKind::Ltol, TKind::Utol};
    for (int i = 0; i < 3; ++i) {
        const std::int32_t column = f.ColumnOf(kinds[i]);
        if (column < 0 || !cells.IsNumber(static_cast<std::size_t>(column))) continue;
        limits.Present[i] = true;
        limits.Number[i] = cells.Number(static_cast<std::size_t>(column));
        limits.Decimals[i] = cells.Decimals(static_cast<std::size_t>(column));
    }
    return limits;
}

// The limits of one row, from NOM and the tolerances that hold numbers.
bool RowLimits(const TLimitCells& cells, TRowLimits& limits) {
    if (!cells.Present[0] || (!cells.Present[1] && !cells.Present[2])) return false;
    limits = TRowLimits();
    limits.Decimals = std::max({cells.Decimals[0], cells.Decimals[1], cells.Decimals[2]});
    limits.HasLower = cells.Present[1];
    limits.HasUpper = cells.Present[2];
    if (limits.HasLower)
        limits.Lower = AddDecimal(cells.Number[0], cells.Number[1], limits.Decimals);
    if (limits.HasUpper)
        limits.Upper = AddDecimal(cells.Number[0], cells.Number[2], limits.Decimals);
    return true;
}

// A feature's limits while the rows go by.
struct TLimitScan {
    bool Wanted = false;  // ACT, NOM and a tolerance are columns of the feature
    TRowLimits First;
    TLimitCells Previous;
};

void TakeLimits(const TRowCells& cells, const TFeature& f, TLimitScan& scan, TFeatureStats& stats) {
    const TLimitCells limits = LimitCells(cells, f);
    // Rows mostly repeat the numbers of the row before; only new ones need
    // the sums.
    if (stats.HasLimits && limits.SameNumbers(scan.Previous)) return;
    scan.Previous = limits;
    TRowLimits row;
    if (!RowLimits(limits, row)) return;
    if (!stats.HasLimits) {
        scan.First = row;
        stats.HasLimits = true;
    } else if (Differ(scan.First, row)) {
        stats.LimitsVary = true;
        scan.Wanted = false;
        return;
    }
    scan.First.Decimals = std::max(scan.First.Decimals, row.Decimals);
}

// The limits of every feature, row by row as the cells lie in memory.
void FeatureLimits(const TTable& table, std::vector<TFeatureStats>& stats) {
    std::vector<TLimitScan> scans(table.FeatureCount());
    for (std::size_t f = 0; f < scans.size(); ++f) {
        const TFeature& feature = table.Feature(f);
        scans[f].Wanted = feature.Has(TKind::Act) && feature.Has(TKind::Nom) &&
                          (feature.Has(TKind::Ltol) || feature.Has(TKind::Utol));
    }
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        const TRowCells cells = table.RowCells(r);
        for (std::size_t f = 0; f < scans.size(); ++f)
            if (scans[f].Wanted) TakeLimits(cells, table.Feature(f), scans[f], stats[f]);
    }
    for (std::size_t f = 0; f < scans.size(); ++f) {
        if (!stats[f].HasLimits || stats[f].LimitsVary) continue;
        const TRowLimits& first = scans[f].First;
        stats[f].HasLower = first.HasLower;
        stats[f].HasUpper = first.HasUpper;
        stats[f].Lower = first.Lower;
        stats[f].Upper = first.Upper;
        stats[f].LimitDecimals = first.Decimals;
    }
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
    FeatureLimits(table, summary.Features);
    for (std::size_t f = 0; f < table.FeatureCount(); ++f) {
        const TFeature& feature = table.Feature(f);
        TFeatureStats& stats = summary.Features[f];
        if (feature.Has(TKind::Act))
            Capability(summary.Columns[static_cast<std::size_t>(feature.ColumnOf(TKind::Act))],
                       stats);
        stats.Judged = verdicts.JudgedCount(f);
        stats.Out = verdicts.OutCount(f);
    }
    return summary;
}

}  // namespace quelt::results
