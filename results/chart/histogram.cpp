/*
 * Sorts a column's numbers into bins and draws them as bars with upright reference lines. The
 * constructor does the computing: PointsOf supplies the numbers, MarksOf the limits that hold for
 * all rows, Bin the counts, and from these come the axes and the legend. Paint lays the frame out
 * for the canvas and draws the bars, then the lines over them. TipAt reads the frame as the last
 * Paint left it, so a tip needs a painting first.
 */
#include "results/chart/histogram.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "results/number.h"

namespace quelt::chart {

namespace {

using platform::TLineStyle;
using TSample = TLegendEntry::TSample;

constexpr int kFewestBins = 5;
// Caps both the bin count derived from the number of values and the bins between two limits.
constexpr int kMostBins = 30;
// Above this many bins across the range, Bin widens them by a whole factor.
constexpr double kMostShownBins = 200;

// Picks the bin width. With two usable limits, a whole number of bins must fill the band between
// them, so that both limits are edges: a band of 0.2 and a wanted width of 0.05 give 4 bins. Bin
// has already stretched low and high over such limits, so high - low is above zero in that branch.
double BinWidth(double low, double high, const TMarks& m, double unit, int bins) {
    if (m.HasLower && m.HasUpper && !m.FarLower && !m.FarUpper && m.Upper > m.Lower) {
        const double band = m.Upper - m.Lower;
        double perBand =
            std::clamp(std::round(band / ((high - low) / bins)), 1.0, double(kMostBins));
        // Bins finer than the data's unit would leave gaps between the bars. A band of 0.03 with
        // unit 0.01 holds at most 3 bins, even where 6 were wanted.
        if (band / perBand < unit) perBand = std::max(1.0, std::floor(band / unit + 1e-9));
        return band / perBand;
    }
    return std::max(unit, (high - low) / bins);
}

TColor Faded(TColor c) {
    c.A = 150;
    return c;
}

}  // namespace

// Finds the reference lines that hold for the whole column. A limit that changes from row to row
// gives more than two step points and so counts as absent. The far flags need data to compare with
// and stay false without any.
TMarks MarksOf(const TColumnPoints& points) {
    TMarks m;
    m.HasNominal = Constant(Steps(points.Nominal), m.Nominal);
    m.HasUpper = Constant(Steps(points.Upper), m.Upper);
    m.HasLower = Constant(Steps(points.Lower), m.Lower);
    if (points.Values.empty()) return m;
    double low = points.Values.front().Y, high = low;
    for (const TXY& p : points.Values) low = std::min(low, p.Y), high = std::max(high, p.Y);
    const double unit = std::pow(10.0, -points.Decimals);
    m.FarNominal = m.HasNominal && FarFromData(m.Nominal, low, high, unit);
    m.FarUpper = m.HasUpper && FarFromData(m.Upper, low, high, unit);
    m.FarLower = m.HasLower && FarFromData(m.Lower, low, high, unit);
    return m;
}

TBins Bin(const std::vector<TXY>& values, const TMarks& m, int decimals) {
    TBins h;
    if (values.empty()) return h;
    const double unit = std::pow(10.0, -decimals);
    double low = values.front().Y, high = low;
    for (const TXY& p : values) low = std::min(low, p.Y), high = std::max(high, p.Y);
    // Far limits are kept out of the range, since stretching it to them would squeeze the data
    // into a few bins.
    const bool lower = m.HasLower && !m.FarLower, upper = m.HasUpper && !m.FarUpper;
    for (const auto& [has, at] : {std::pair{lower, m.Lower}, std::pair{upper, m.Upper}})
        if (has) low = std::min(low, at), high = std::max(high, at);
    const auto n = static_cast<double>(values.size());
    // The bin count grows with the logarithm of the number of values: 100 values give 7 + 1 = 8,
    // and a single value is raised to 5.
    const int sturges =
        std::clamp(static_cast<int>(std::ceil(std::log2(n))) + 1, kFewestBins, kMostBins);
    h.Width = BinWidth(low, high, m, unit, sturges);
    // Numbers far beyond narrow limits: wider bins, edges still on the lower limit.
    h.Width *= std::max(1.0, std::ceil((high - low) / h.Width / kMostShownBins));
    // An edge is pinned to the lower limit, else to the upper, else to the smallest number.
    const double anchor = lower ? m.Lower : upper ? m.Upper : low;
    // Steps down from the anchor by whole widths to the first edge at or below low. With anchor
    // 9.9, low 9.83 and width 0.05 that is 2 widths, to 9.8. The 1e-9 stops rounding from adding
    // an empty bin.
    h.First = anchor - std::ceil((anchor - low) / h.Width - 1e-9) * h.Width;
    // A bin includes its lower edge but not its upper one, so a highest number lying on an edge
    // needs the extra bin.
    const auto bins = static_cast<std::size_t>(std::floor((high - h.First) / h.Width + 1e-9)) + 1;
    h.Counts.assign(bins, 0);
    h.Beyond.assign(bins, false);
    for (std::size_t b = 0; b < bins; ++b) {
        const double centre = h.First + (static_cast<double>(b) + 0.5) * h.Width;
        // Far limits count here although they are not drawn, so data wholly past one still turns
        // red. Testing the centre avoids comparing edges that carry rounding errors.
        h.Beyond[b] = (m.HasUpper && centre > m.Upper) || (m.HasLower && centre < m.Lower);
    }
    for (const TXY& p : values) {
        // The 1e-9 lifts a number on an edge into the bin that starts there, even where the
        // division falls just short.
        auto b = static_cast<std::ptrdiff_t>(std::floor((p.Y - h.First) / h.Width + 1e-9));
        // On the upper limit: the bin below it, within the limits.
        if (m.HasUpper && results::CompareDecimal(p.Y, m.Upper, decimals) <= 0 && b > 0 &&
            h.First + static_cast<double>(b) * h.Width >= m.Upper - h.Width * 1e-6)
            --b;
        ++h.Counts[static_cast<std::size_t>(
            std::clamp<std::ptrdiff_t>(b, 0, static_cast<std::ptrdiff_t>(bins) - 1))];
    }
    return h;
}

THistogramChart::THistogramChart() : frame_({}, {}, {}, {}) {}

// The title is taken from points_, which works because points_ is declared before frame_ and so is
// initialised first. A column without numbers keeps this titled frame with empty axes.
THistogramChart::THistogramChart(const results::TTable& table, const results::TVerdicts& verdicts,
                                 std::size_t column)
    : points_(PointsOf(table, verdicts, column)),
      frame_(points_.Title + ": histogram", {}, {}, {}) {
    if (points_.Values.empty()) return;
    marks_ = MarksOf(points_);
    bins_ = Bin(points_.Values, marks_, points_.Decimals);
    const int most = std::max(1, *std::max_element(bins_.Counts.begin(), bins_.Counts.end()));
    double left = std::min(bins_.First, points_.Mean), right = std::max(bins_.End(), points_.Mean);
    for (const auto& [has, at] :
         {std::pair{marks_.HasNominal && !marks_.FarNominal, marks_.Nominal},
          std::pair{marks_.HasUpper && !marks_.FarUpper, marks_.Upper},
          std::pair{marks_.HasLower && !marks_.FarLower, marks_.Lower}})
        if (has) left = std::min(left, at), right = std::max(right, at);
    // The range now covers the bins and every line that will be drawn, and the padding keeps those
    // off the frame.
    Pad(left, right, std::pow(10.0, -points_.Decimals));
    TAxis x = MakeAxis(left, right, 6, points_.Decimals);
    x.Title = points_.KindName;
    // Leaves 15 percent above the tallest bar. The smallest step of 1 keeps the ticks whole: with
    // a tallest bar of 2, they are 0, 1 and 2.
    TAxis y = MakeAxis(0, most * 1.15, 5, 0, 1);
    y.Title = "Count";
    std::vector<TLegendEntry> legend{{"Count", Faded(kValueColor), TSample::Box},
                                     {"Beyond a limit", Faded(kOutColor), TSample::Box}};
    // A far line stays in the legend with this note, so that its absence from the plot is
    // explained.
    const auto name = [](const char* text, bool far) {
        return far ? text + std::string(kOffTheChart) : std::string(text);
    };
    if (marks_.HasNominal)
        legend.push_back(
            {name("Nominal", marks_.FarNominal), kNominalColor, TSample::Line, TLineStyle::Dashed});
    if (marks_.HasUpper)
        legend.push_back(
            {name("Upper limit", marks_.FarUpper), kLimitColor, TSample::Line, TLineStyle::Dashed});
    if (marks_.HasLower)
        legend.push_back(
            {name("Lower limit", marks_.FarLower), kLimitColor, TSample::Line, TLineStyle::Dotted});
    legend.push_back({"Mean", kMeanColor, TSample::Line, TLineStyle::Solid});
    frame_ = TPlotFrame(frame_.Title(), std::move(x), std::move(y), std::move(legend));
}

void THistogramChart::Paint(TCanvas& canvas) const {
    // Must come before HasRoom and ToPixel, which depend on this layout.
    frame_.Layout(canvas);
    frame_.Paint(canvas);
    if (points_.Values.empty() || !frame_.HasRoom()) return;
    canvas.Clip(frame_.Plot());
    for (std::size_t b = 0; b < bins_.Counts.size(); ++b) {
        // An empty bin would otherwise leave a flat outline along the axis.
        if (bins_.Counts[b] == 0) continue;
        const double x0 = bins_.First + static_cast<double>(b) * bins_.Width;
        // The bar's top left corner; foot is the opposite one, so their differences give its width
        // and height.
        const TPoint top = frame_.ToPixel(x0, bins_.Counts[b]);
        const TPoint foot = frame_.ToPixel(x0 + bins_.Width, 0);
        const TRect bar{top.X, top.Y, foot.X - top.X, foot.Y - top.Y};
        const TColor color = bins_.Beyond[b] ? kOutColor : kValueColor;
        canvas.FillRect(bar, Faded(color));
        canvas.StrokeRect(bar, color, 1);
    }
    const double high = frame_.Y().High;
    const auto upright = [&](double at, TColor color, TLineStyle style) {
        canvas.Line(frame_.ToPixel(at, 0), frame_.ToPixel(at, high), color, 2, style);
    };
    if (marks_.HasNominal && !marks_.FarNominal)
        upright(marks_.Nominal, kNominalColor, TLineStyle::Dashed);
    if (marks_.HasUpper && !marks_.FarUpper) upright(marks_.Upper, kLimitColor, TLineStyle::Dashed);
    if (marks_.HasLower && !marks_.FarLower) upright(marks_.Lower, kLimitColor, TLineStyle::Dotted);
    upright(points_.Mean, kMeanColor, TLineStyle::Solid);
    canvas.Unclip();
}

std::string THistogramChart::TipAt(TPoint point) const {
    if (points_.Values.empty() || !frame_.HasRoom() || !frame_.Plot().Contains(point)) return {};
    const double x = frame_.XOf(point.X);
    // The padding at both sides of the bins lies inside the plot but belongs to no bin.
    if (x < bins_.First || x >= bins_.End()) return {};
    // The cap guards against a division that rounds up to the bin count just below the end.
    const auto b = std::min(static_cast<std::size_t>((x - bins_.First) / bins_.Width),
                            bins_.Counts.size() - 1);
    const double from = bins_.First + static_cast<double>(b) * bins_.Width;
    const int decimals = std::max(points_.Decimals, StepDecimals(bins_.Width));
    return Label(from, decimals) + " to " + Label(from + bins_.Width, decimals) + ": " +
           std::to_string(bins_.Counts[b]);
}

}  // namespace quelt::chart
