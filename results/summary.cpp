/*
 * Reduces the rows of a result table to per-column figures and per-feature limits, process
 * capability and verdict counts. A builder takes rows one at a time: numbers go into their
 * column's accumulator, and the limit cells of a feature go into a scan that remembers the first
 * limits found and whether later ones disagree. Builders started on the same table are merged in
 * row order, after which Finish turns the raw sums into figures without changing the builder. Row
 * counts come from the table and out-of-tolerance counts from the verdicts, not from the sums.
 */
#include "results/summary.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "results/number.h"

namespace quelt::results {

namespace {

void Capability(const TColumnStats& act, TFeatureStats& stats) {
    stats.CapabilityDecimals = act.Decimals + 2;
    // A deviation of 0 would divide by zero below; the negated comparison turns away NaN as well.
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
    TSummaryBuilder total;
    // Merge walks the vectors of the builder it is called on, so total must be sized here although
    // it takes no row itself.
    total.Start(table);
    for (std::size_t first = 0; first < table.RowCount(); first += kSummaryRunRows) {
        TSummaryBuilder run;
        run.Start(table);
        // 600 rows make the runs 0 to 255, 256 to 511 and 512 to 599, the last one cut at the row
        // count.
        const std::size_t end = std::min(table.RowCount(), first + kSummaryRunRows);
        for (std::size_t row = first; row < end; ++row) run.AddRow(table, row);
        total.Merge(run);
    }
    return total.Finish(table, verdicts);
}

void TSummaryBuilder::Start(const TTable& table) {
    sums_.assign(table.ColumnCount(), TAccumulator());
    scans_.assign(table.FeatureCount(), TLimitScan());
    for (std::size_t f = 0; f < scans_.size(); ++f) {
        const TFeature& feature = table.Feature(f);
        TLimitScan& scan = scans_[f];
        // Without an ACT column nothing is scanned, and Finish then reports the feature as having
        // no limits.
        scan.Wanted = feature.Has(TKind::Act) && feature.Has(TKind::Nom) &&
                      (feature.Has(TKind::Ltol) || feature.Has(TKind::Utol));
        // TakeLimits relies on this order: index 0 is the nominal, 1 leads to the lower limit and
        // 2 to the upper. An absent tolerance stays -1 and is skipped there.
        scan.Columns[0] = feature.ColumnOf(TKind::Nom);
        scan.Columns[1] = feature.ColumnOf(TKind::Ltol);
        scan.Columns[2] = feature.ColumnOf(TKind::Utol);
    }
}

void TSummaryBuilder::AddRow(const TTable& table, std::size_t row) {
    AddRow(table.RowCells(row), table.IsErrorRow(row));
}

void TSummaryBuilder::AddRow(const TRowCells& cells, bool errorRow) {
    if (errorRow) return;
    for (std::size_t c = 0; c < sums_.size(); ++c) {
        if (!cells.IsNumber(c)) continue;
        // The product with the inverse power may miss by an ulp, which the
        // sums do not feel; min and max are rounded back at the end.
        const int decimals = cells.Decimals(c);
        std::int64_t units = 0;
        const double x = cells.Units(c, units)
                             ? static_cast<double>(units) * kInversePow10[decimals]
                             : cells.Number(c);
        TAccumulator& a = sums_[c];
        // The first number becomes the shift, so its own difference is 0. Min and Max must start
        // from it too, since their initial 0 may lie outside the data.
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
    for (TLimitScan& scan : scans_)
        if (scan.Wanted) TakeLimits(cells, scan);
}

bool TSummaryBuilder::SameLimits(const TRowLimits& a, const TRowLimits& b) {
    // Compared at the finer of the two scales, so that limits written with different decimals can
    // still match. A limit present on one side only makes the two differ.
    const int d = std::max(a.Decimals, b.Decimals);
    return a.HasLower == b.HasLower && a.HasUpper == b.HasUpper &&
           (!a.HasLower || CompareDecimal(a.Lower, b.Lower, d) == 0) &&
           (!a.HasUpper || CompareDecimal(a.Upper, b.Upper, d) == 0);
}

// The limits of the row, from NOM and the tolerances that hold numbers,
// against those of the first row that had them.
void TSummaryBuilder::TakeLimits(const TRowCells& cells, TLimitScan& scan) {
    // Rows mostly repeat the cells of the row before; only new ones need
    // the sums.
    const std::int32_t* columns = scan.Columns;
    // Keys hold value and tag, so 10.0 and 10.00 count as different cells here; they go on to
    // SameLimits, which compares the limits by value.
    if (scan.HasLast) {
        bool same = true;
        for (int i = 0; i < 3; ++i) {
            const auto c = static_cast<std::size_t>(columns[i]);
            if (columns[i] >= 0 && !(cells.Key(c) == scan.Last[i])) same = false;
        }
        if (same) return;
    }
    // Remembered before the checks below, so that a repeated row without usable limits is skipped
    // as quickly as one with them.
    scan.HasLast = true;
    for (int i = 0; i < 3; ++i)
        if (columns[i] >= 0) scan.Last[i] = cells.Key(static_cast<std::size_t>(columns[i]));
    bool present[3] = {false, false, false};
    double number[3] = {0, 0, 0};
    int decimals = 0;
    for (int i = 0; i < 3; ++i) {
        const auto c = static_cast<std::size_t>(columns[i]);
        if (columns[i] < 0 || !cells.IsNumber(c)) continue;
        present[i] = true;
        number[i] = cells.Number(c);
        decimals = std::max(decimals, cells.Decimals(c));
    }
    // A row lacking the nominal or both tolerances has no limits; it is passed over and does not
    // count as a variation.
    if (!present[0] || (!present[1] && !present[2])) return;

    TRowLimits limits;
    limits.Decimals = decimals;
    limits.HasLower = present[1];
    limits.HasUpper = present[2];
    // Tolerances are added with their sign: NOM 10.0 and LTOL -0.05 give a lower limit of 9.95 at
    // 2 decimals.
    if (limits.HasLower) limits.Lower = AddDecimal(number[0], number[1], decimals);
    if (limits.HasUpper) limits.Upper = AddDecimal(number[0], number[2], decimals);
    if (!scan.Seen) {
        scan.First = limits;
        scan.Seen = true;
    } else if (!SameLimits(scan.First, limits)) {
        scan.Vary = true;
        // One difference settles the matter, so AddRow need not look at this feature again.
        scan.Wanted = false;
    } else {
        scan.First.Decimals = std::max(scan.First.Decimals, limits.Decimals);
    }
}

// Both builders must have been started on the same table, because their vectors are walked by one
// shared index.
void TSummaryBuilder::Merge(const TSummaryBuilder& next) {
    for (std::size_t c = 0; c < sums_.size(); ++c) {
        TAccumulator& a = sums_[c];
        const TAccumulator& b = next.sums_[c];
        if (b.Count == 0) continue;
        if (a.Count == 0) {
            a = b;
            continue;
        }
        // Both as mean and sum of squared deviations, joined (Chan et al.);
        // kept with the mean as the shift.
        const auto na = static_cast<double>(a.Count);
        const auto nb = static_cast<double>(b.Count);
        const double meanA = a.Shift + a.Sum / na;
        const double meanB = b.Shift + b.Sum / nb;
        const double delta = meanB - meanA;
        const double n = na + nb;
        // Joining 1, 2, 3 (mean 2, squares 2) with 5, 7 (mean 6, squares 2) adds 4 * 4 * 3 * 2 / 5
        // = 19.2, giving 23.2 around the new mean 2 + 4 * 2 / 5 = 3.6. Sum and Shift must change
        // after this line, which still reads the old Sum.
        a.SumSquares = (a.SumSquares - a.Sum * a.Sum / na) + (b.SumSquares - b.Sum * b.Sum / nb) +
                       delta * delta * na * nb / n;
        a.Shift = meanA + delta * nb / n;
        a.Sum = 0;
        a.Count += b.Count;
        a.Min = std::min(a.Min, b.Min);
        a.Max = std::max(a.Max, b.Max);
        a.Decimals = std::max(a.Decimals, b.Decimals);
    }
    for (std::size_t f = 0; f < scans_.size(); ++f) {
        TLimitScan& a = scans_[f];
        const TLimitScan& b = next.scans_[f];
        // The last cells seen are now those of the later rows, so a row added after the merge is
        // compared with its true predecessor.
        if (b.HasLast) {
            a.HasLast = true;
            std::copy(std::begin(b.Last), std::end(b.Last), std::begin(a.Last));
        }
        if (!b.Seen) continue;
        if (!a.Seen) {
            a.Seen = true;
            a.First = b.First;
        } else if (!SameLimits(a.First, b.First)) {
            a.Vary = true;
        } else {
            a.First.Decimals = std::max(a.First.Decimals, b.First.Decimals);
        }
        // The later rows may vary among themselves even when their first limits equal the ones
        // held here.
        a.Vary = a.Vary || b.Vary;
        a.Wanted = a.Wanted && !a.Vary;
    }
}

TSummary TSummaryBuilder::Finish(const TTable& table, const TVerdicts& verdicts) const {
    TSummary summary;
    summary.Rows = table.RowCount();
    summary.ErrorRows = table.ErrorRowCount();
    summary.MalformedRows = table.MalformedRowCount();
    summary.UnfinishedRows = table.HasUnfinishedRow() ? 1 : 0;
    summary.OutTotal = verdicts.OutTotal();
    summary.OutRows = verdicts.OutRows();

    summary.Columns.reserve(sums_.size());
    for (const TAccumulator& a : sums_) {
        TColumnStats s;
        s.Count = a.Count;
        s.Decimals = a.Decimals;
        if (a.Count > 0) {
            const auto n = static_cast<double>(a.Count);
            s.Mean = a.Shift + a.Sum / n;
            s.Min = RoundDecimal(a.Min, a.Decimals);
            s.Max = RoundDecimal(a.Max, a.Decimals);
            // Taken from the rounded ends, so the range agrees with the Min and Max that are
            // reported.
            s.Range = SubtractDecimal(s.Max, s.Min, a.Decimals);
        }
        if (a.Count >= 2) {
            const auto n = static_cast<double>(a.Count);
            s.HasStdDev = true;
            // Rounding can leave the difference slightly below 0 when all numbers are nearly
            // equal, and the square root would then be NaN. For 1, 2, 3 with shift 1 this is (5 -
            // 9 / 3) / 2 = 1.
            s.StdDev = std::sqrt(std::max(0.0, (a.SumSquares - a.Sum * a.Sum / n) / (n - 1)));
        }
        summary.Columns.push_back(s);
    }

    summary.Features.resize(scans_.size());
    for (std::size_t f = 0; f < scans_.size(); ++f) {
        const TLimitScan& scan = scans_[f];
        TFeatureStats& stats = summary.Features[f];
        stats.HasLimits = scan.Seen;
        stats.LimitsVary = scan.Vary;
        // When limits vary, the first ones seen stand for only some of the rows, so they are
        // withheld.
        if (scan.Seen && !scan.Vary) {
            stats.HasLower = scan.First.HasLower;
            stats.HasUpper = scan.First.HasUpper;
            stats.Lower = scan.First.Lower;
            stats.Upper = scan.First.Upper;
            stats.LimitDecimals = scan.First.Decimals;
        }
        const TFeature& feature = table.Feature(f);
        // Capability reads the column figures, hence the columns are finished first. It is called
        // without limits too, as it also sets the decimals.
        if (feature.Has(TKind::Act))
            Capability(summary.Columns[static_cast<std::size_t>(feature.ColumnOf(TKind::Act))],
                       stats);
        stats.Judged = verdicts.JudgedCount(f);
        stats.Out = verdicts.OutCount(f);
    }
    return summary;
}

}  // namespace quelt::results
