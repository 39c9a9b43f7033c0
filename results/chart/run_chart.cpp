/*
 * Builds a run chart from one table column, paints it, and finds the row under the pointer. The
 * constructor gathers the points, derives the stepped lines and fits the axes to them. Paint lays
 * the frame out for its canvas and draws the series inside the plot area. RowAt searches with that
 * same stored layout, so it answers for the canvas painted last, and TipAt turns its row into
 * text.
 */
#include "results/chart/run_chart.h"

#include <algorithm>
#include <cmath>

namespace quelt::chart {

namespace {

using platform::TLineStyle;
using platform::TMarker;
using TSample = TLegendEntry::TSample;

std::vector<TPoint> Pixels(const TPlotFrame& frame, const std::vector<TXY>& line) {
    std::vector<TPoint> pixels;
    pixels.reserve(line.size());
    for (const TXY& p : line) pixels.push_back(frame.ToPixel(p.X, p.Y));
    return pixels;
}

// Only widens the range, so the caller starts low and high from a real value.
void Bounds(const std::vector<TXY>& points, double& low, double& high) {
    for (const TXY& p : points) {
        low = std::min(low, p.Y);
        high = std::max(high, p.Y);
    }
}

// A line near enough the data to be shown: it widens the range to hold it.
bool Shown(const std::vector<TXY>& line, double dataLow, double dataHigh, double unit, double& low,
           double& high) {
    if (line.empty()) return false;
    double lineLow = line.front().Y, lineHigh = lineLow;
    Bounds(line, lineLow, lineHigh);
    // One far end is enough to leave the range as it was; the line is still drawn, but clipped to
    // the plot.
    if (FarFromData(lineLow, dataLow, dataHigh, unit) ||
        FarFromData(lineHigh, dataLow, dataHigh, unit))
        return false;
    low = std::min(low, lineLow);
    high = std::max(high, lineHigh);
    return true;
}

}  // namespace

TRunChart::TRunChart() : frame_({}, {}, {}, {}) {}

// The stepped lines and the title are made from points_, which therefore has to stay declared
// before them in the class.
TRunChart::TRunChart(const results::TTable& table, const results::TVerdicts& verdicts,
                     std::size_t column)
    : table_(&table),
      column_(column),
      points_(PointsOf(table, verdicts, column)),
      nominal_(Steps(points_.Nominal)),
      upper_(Steps(points_.Upper)),
      lower_(Steps(points_.Lower)),
      frame_(points_.Title + " in row order", {}, {}, {}) {
    // The frame then keeps its title and axes without ticks, so the title alone is painted.
    if (points_.Values.empty()) return;
    // One step of the last decimal: 3 decimals give 0.001.
    const double unit = std::pow(10.0, -points_.Decimals);
    double dataLow = points_.Values.front().Y, dataHigh = dataLow;
    Bounds(points_.Values, dataLow, dataHigh);
    double low = dataLow, high = dataHigh;
    // Besides choosing the legend text, this widens low and high, so it has to run for all three
    // lines before Pad and MakeAxis. Nearness is judged against the data's own range, so the order
    // of the lines does not matter.
    const auto name = [&](const std::vector<TXY>& line, const char* text) {
        return Shown(line, dataLow, dataHigh, unit, low, high) ? std::string(text)
                                                               : text + std::string(kOffTheChart);
    };
    const std::string nominalName = name(nominal_, "Nominal");
    const std::string upperName = name(upper_, "Upper limit");
    const std::string lowerName = name(lower_, "Lower limit");
    Pad(low, high, unit);
    TAxis y = MakeAxis(low, high, 6, points_.Decimals);
    y.Title = points_.KindName;
    const double rows = std::max(static_cast<double>(points_.RowCount), 1.0);
    // Half a row is added at both ends: 20 rows ask for 0.5 to 20.5, which keeps rows 1 and 20 off
    // the border.
    TAxis x = MakeAxis(0.5, rows + 0.5, 8, 0, 1);
    x.Title = "Row";
    // Colours and line styles here repeat those in Paint and have to change together with them.
    std::vector<TLegendEntry> legend{{"Values", kValueColor, TSample::Line, TLineStyle::Solid}};
    if (!nominal_.empty())
        legend.push_back({nominalName, kNominalColor, TSample::Line, TLineStyle::Dashed});
    if (!upper_.empty())
        legend.push_back({upperName, kLimitColor, TSample::Line, TLineStyle::Dashed});
    if (!lower_.empty())
        legend.push_back({lowerName, kLimitColor, TSample::Line, TLineStyle::Dotted});
    legend.push_back({"Mean", kMeanColor, TSample::Line, TLineStyle::Solid});
    legend.push_back({"Out of tolerance", kOutColor, TSample::Marker, TLineStyle::Solid});
    // The title is copied into the new frame before the assignment replaces the old one.
    frame_ = TPlotFrame(frame_.Title(), std::move(x), std::move(y), std::move(legend));
}

// The layout is redone on each call, which is why frame_ is mutable.
void TRunChart::Paint(TCanvas& canvas) const {
    frame_.Layout(canvas);
    frame_.Paint(canvas);
    if (points_.Values.empty() || !frame_.HasRoom()) return;
    canvas.Clip(frame_.Plot());
    // The values first, the lines they are read against over them, the
    // markers on top; a dense line is drawn thinner.
    const std::vector<TPoint> values = Pixels(frame_, points_.Values);
    // 1000 values still get markers and the thicker line; 1001 do not.
    const bool marked = values.size() <= kMostMarkedPoints;
    canvas.Polyline(values, kValueColor, marked ? 1.5 : 1, TLineStyle::Solid);
    const double first = frame_.X().Low, last = frame_.X().High;
    canvas.Line(frame_.ToPixel(first, points_.Mean), frame_.ToPixel(last, points_.Mean), kMeanColor,
                1.5, TLineStyle::Solid);
    if (!nominal_.empty())
        canvas.Polyline(Pixels(frame_, nominal_), kNominalColor, 1.5, TLineStyle::Dashed);
    if (!upper_.empty())
        canvas.Polyline(Pixels(frame_, upper_), kLimitColor, 1.5, TLineStyle::Dashed);
    if (!lower_.empty())
        canvas.Polyline(Pixels(frame_, lower_), kLimitColor, 1.5, TLineStyle::Dotted);
    if (marked)
        for (const TPoint& p : values) canvas.Marker(p, TMarker::Circle, 5, kValueColor);
    // Out is parallel to Values. These markers come last and are larger, so they cover the
    // ordinary ones.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (points_.Out[i]) canvas.Marker(values[i], TMarker::Circle, 9, kOutColor);
    canvas.Unclip();
}

std::ptrdiff_t TRunChart::RowAt(TPoint point) const {
    if (points_.Values.empty() || !frame_.HasRoom() || !frame_.Plot().Contains(point)) return -1;
    // The hit radius in chart units bounds the search to nearby points; the binary search relies
    // on Values ascending in X.
    const double from = frame_.XOf(point.X - kHitRadius), to = frame_.XOf(point.X + kHitRadius);
    const auto begin = std::lower_bound(points_.Values.begin(), points_.Values.end(), from,
                                        [](const TXY& p, double x) { return p.X < x; });
    std::ptrdiff_t best = -1;
    // Distances are compared squared, starting from 64: a point 6 across and 5 down (61) is hit,
    // one 6 across and 6 down (72) is not.
    double nearest = kHitRadius * kHitRadius;
    for (auto it = begin; it != points_.Values.end() && it->X <= to; ++it) {
        const TPoint p = frame_.ToPixel(it->X, it->Y);
        const double d = (p.X - point.X) * (p.X - point.X) + (p.Y - point.Y) * (p.Y - point.Y);
        // Of two points equally near, the later one wins, and one exactly on the radius still
        // counts.
        if (d <= nearest) {
            nearest = d;
            // The index among the values is translated to the table's row, since the two can
            // differ.
            best = static_cast<std::ptrdiff_t>(
                points_.Rows[static_cast<std::size_t>(it - points_.Values.begin())]);
        }
    }
    return best;
}

std::string TRunChart::RowTip(std::size_t row) const {
    // Rows count from 0 here and from 1 in the text, so row 0 reads "row 1".
    if (!table_ || row >= table_->RowCount()) return {};
    return std::string(table_->RowName(row)) + " (row " + std::to_string(row + 1) + ")\n" +
           table_->Column(column_).Title + ' ' + table_->CellText(row, column_);
}

std::string TRunChart::TipAt(TPoint point) const {
    const std::ptrdiff_t row = RowAt(point);
    // Tested before the cast, which would turn -1 into a huge row number.
    if (row < 0) return {};
    std::string tip = RowTip(static_cast<std::size_t>(row));
    // Calling an empty std::function would throw.
    if (more_) {
        const std::string more = more_(static_cast<std::size_t>(row));
        if (!more.empty()) tip += '\n' + more;
    }
    return tip;
}

}  // namespace quelt::chart
