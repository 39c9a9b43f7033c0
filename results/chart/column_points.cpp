/*
 * Gathers from a results table what the charts draw for one column. PointsOf walks the rows once,
 * collecting the numbers, their out-of-tolerance flags and the running sum, and has AddReference
 * append the nominal and limits of each row. Steps then turns such per-row values into a stepped
 * line, and Constant tells from its length whether the value was the same throughout.
 */
#include "results/chart/column_points.h"

#include <algorithm>

#include "results/number.h"

namespace quelt::chart {

namespace {

using results::TKind;
using results::TState;

// A cell's number, or Present false where the feature has no such column or the cell holds no
// number.
struct TNumber {
    bool Present = false;
    double Value = 0;
    int Decimals = 0;
};

TNumber NumberOf(const results::TTable& t, std::size_t row, const results::TFeature& f,
                 TKind kind) {
    const std::int32_t c = f.ColumnOf(kind);
    // The sign is tested before the cast, since a negative column would become a huge index.
    if (c < 0 || !t.IsNumberAt(row, static_cast<std::size_t>(c))) return {};
    const auto column = static_cast<std::size_t>(c);
    return {true, t.NumberAt(row, column), t.DecimalsAt(row, column)};
}

// The nominal and limits of `row` for a column of kind ACT or DEV.
void AddReference(const results::TTable& t, std::size_t row, const results::TFeature& f, bool act,
                  TColumnPoints& points) {
    // Deviations are measured from 0, so a DEV row has a base even without a nominal. An ACT row
    // without one gets no limits either.
    const TNumber base = act ? NumberOf(t, row, f, TKind::Nom) : TNumber{true, 0, 0};
    if (!base.Present) return;
    const double x = static_cast<double>(row + 1);
    points.Nominal.push_back({x, base.Value});
    for (const TKind kind : {TKind::Utol, TKind::Ltol}) {
        const TNumber tol = NumberOf(t, row, f, kind);
        if (!tol.Present) continue;
        // The finer of the two counts: a nominal of 10.0 and a tolerance of 0.05 give a limit of
        // 10.05 with 2 decimals.
        const int decimals = std::max(base.Decimals, tol.Decimals);
        points.Decimals = std::max(points.Decimals, decimals);
        const double limit = results::AddDecimal(base.Value, tol.Value, decimals);
        (kind == TKind::Utol ? points.Upper : points.Lower).push_back({x, limit});
    }
}

}  // namespace

TColumnPoints PointsOf(const results::TTable& t, const results::TVerdicts& verdicts,
                       std::size_t column) {
    const results::TColumn& c = t.Column(column);
    const bool judged = c.Feature >= 0 && (c.Kind == TKind::Act || c.Kind == TKind::Dev);
    // Only the values a verdict judges are red, not the nominal or the tolerances.
    const bool marked = judged || (c.Feature >= 0 && c.Kind == TKind::Exc);
    TColumnPoints points;
    points.Title = c.Title;
    points.KindName = std::string(results::KindName(c.Kind));
    points.RowCount = t.RowCount();
    double sum = 0;
    for (std::size_t row = 0; row < t.RowCount(); ++row) {
        if (t.IsErrorRow(row)) continue;
        if (t.IsNumberAt(row, column)) {
            const double y = t.NumberAt(row, column);
            // Values, Rows and Out grow together, so one index serves all three.
            points.Values.push_back({static_cast<double>(row + 1), y});
            points.Rows.push_back(row);
            points.Out.push_back(marked && verdicts.StateAt(row, column) == TState::Out);
            points.Decimals = std::max(points.Decimals, t.DecimalsAt(row, column));
            sum += y;
        }
        // Outside the number test on purpose: a row whose value is blank still contributes its
        // nominal and limits.
        if (judged)
            AddReference(t, row, t.Feature(static_cast<std::size_t>(c.Feature)),
                         c.Kind == TKind::Act, points);
    }
    if (!points.Values.empty()) points.Mean = sum / static_cast<double>(points.Values.size());
    return points;
}

std::vector<TXY> Steps(const std::vector<TXY>& points) {
    std::vector<TXY> steps;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Runs go by neighbouring entries, so equal values bridge rows that have none. Values 5,
        // 5, 6 in rows 1 to 3 give (0.5, 5), (2.5, 5), (2.5, 6), (3.5, 6).
        std::size_t end = i;
        while (end + 1 < points.size() && points[end + 1].Y == points[i].Y) ++end;
        steps.push_back({points[i].X - 0.5, points[i].Y});
        steps.push_back({points[end].X + 0.5, points[i].Y});
        i = end;
    }
    return steps;
}

bool Constant(const std::vector<TXY>& steps, double& value) {
    // One run gives two points. No points at all also returns false and leaves value untouched.
    if (steps.size() != 2) return false;
    value = steps.front().Y;
    return true;
}

}  // namespace quelt::chart
