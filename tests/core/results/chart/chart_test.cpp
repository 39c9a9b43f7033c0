// The run chart and the histogram drawn on the recording canvas: the axes'
// ticks and labels, which points are red, what hovering finds, and the
// columns that are awkward to draw (one value, one value throughout, no
// numbers, limits far from the data, one limit, blanks and error rows).

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/recording_canvas.h"
#include "results/chart/axis.h"
#include "results/chart/histogram.h"
#include "results/chart/run_chart.h"
#include "results/reader.h"

namespace quelt::chart {
namespace {

using platform::testing::TCallKind;
using platform::testing::TDrawCall;
using platform::testing::TRecordingCanvas;
using Labels = std::vector<std::string>;

// ---- Axes ---------------------------------------------------------------------

struct TAxisCase {
    // Low and High are the ends of the axis, Parts the number of steps aimed at, and Decimals the
    // places the data is written with. Parts is a wish, not a promise: 0 to 3.45 in 5 parts gives
    // three whole steps.
    double Low, High;
    int Parts, Decimals;
    // The smallest step allowed, with 0 for no lower bound. With 1, an axis from 0.5 to 3.5 in 8
    // parts steps by 1, though a step of 0.5 would come nearer to 8 parts.
    double Fewest;
    Labels Expected;
};

TEST(ChartAxis, TicksFallOnRoundValuesLabelledInTheDataDecimals) {
    const TAxisCase cases[] = {
        {0, 10, 6, 0, 0, {"0", "2", "4", "6", "8", "10"}},
        {24.9788, 25.0352, 6, 3, 0, {"24.980", "24.990", "25.000", "25.010", "25.020", "25.030"}},
        // Across zero: no "-0.000".
        {-0.0305,
         0.0305,
         7,
         3,
         0,
         {"-0.030", "-0.020", "-0.010", "0.000", "0.010", "0.020", "0.030"}},
        {0, 1.1, 6, 1, 0, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        {1150,
         1850,
         6,
         2,
         0,
         {"1200.00", "1300.00", "1400.00", "1500.00", "1600.00", "1700.00", "1800.00"}},
        {0.00012, 0.00088, 5, 5, 0, {"0.00020", "0.00040", "0.00060", "0.00080"}},
        // A step finer than the data's decimals: the labels take the step's.
        {3.95, 6.05, 6, 0, 0, {"4.0", "4.5", "5.0", "5.5", "6.0"}},
        // Rows: whole steps only.
        {0.5, 3.5, 8, 0, 1, {"1", "2", "3"}},
        {0.5,
         20000.5,
         8,
         0,
         1,
         {"2000", "4000", "6000", "8000", "10000", "12000", "14000", "16000", "18000", "20000"}},
        // Counts.
        {0, 3.45, 5, 0, 1, {"0", "1", "2", "3"}},
    };
    // Low and High need not be ticks themselves: 24.9788 to 25.0352 is labelled from 24.980 to
    // 25.030, the round values that lie inside.
    for (const TAxisCase& c : cases) {
        const TAxis axis = MakeAxis(c.Low, c.High, c.Parts, c.Decimals, c.Fewest);
        EXPECT_EQ(axis.Labels, c.Expected) << c.Low << " to " << c.High;
        // Labels[i] belongs to Ticks[i], so the two lists must have the same length.
        ASSERT_EQ(axis.Ticks.size(), axis.Labels.size());
        // Ticks that are multiples of a step such as 0.01 carry rounding error, so one meant to
        // fall on an end may miss it by a hair. The 1e-12 allows for that and no more.
        for (const double tick : axis.Ticks)
            EXPECT_TRUE(tick >= c.Low - 1e-12 && tick <= c.High + 1e-12) << tick;
    }
}

TEST(ChartAxis, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
    for (const double span : {0.0007, 0.013, 0.9, 3.0, 7.3, 42.0, 999.0, 123456.0}) {
        const double step = NiceStep(span, 6);
        // The parts may differ from the 6 asked for by a factor of 1.6, so 3.75 to 9.6 of them
        // pass. The widest gap between neighbouring steps is from 2 to 5, a factor of 2.5, and the
        // nearer of two such steps is off by at most its square root, about 1.58.
        EXPECT_TRUE(span / step >= 6 / 1.6 && span / step <= 6 * 1.6) << span << ": " << step;
        // Dividing by the power of ten at or below the step leaves a number from 1 up to 10. The
        // 1e-12 keeps a step like 0.001, whose logarithm may come out just under -3, from being
        // taken a decade lower and read as 10.
        double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-12));
        // Rounding to three decimals removes the noise of the division, so that the exact
        // comparisons with 1, 2 and 5 hold.
        mantissa = std::round(mantissa * 1000) / 1000;
        EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 5) << span << ": " << step;
    }
    EXPECT_EQ(NiceStep(0, 6), 1);  // a range of one value
}

// ---- Charts of a result -----------------------------------------------------

// Rows: a in tolerance, b above, c an error row, d below, e a blank ACT.
constexpr std::string_view kResult =
    "File Name,ADR:10 SY:X ACT,ADR:10 SY:X NOM,ADR:10 SY:X UTOL,ADR:10 SY:X LTOL,"
    "ADR:10 SY:X DEV,ADR:20 SY:D EXC,ADR:30 SY:R ACT\r\n"
    "a.dat,25.012,25.000,0.020,-0.020,0.012,,5.020\r\n"
    "b.dat,25.032,25.000,0.020,-0.020,0.032,0.020,5.030\r\n"
    "Error in processing header for c.dat\r\n"
    "d.dat,24.975,25.000,0.020,-0.020,-0.025,0,5.010\r\n"
    "e.dat,,25.000,0.020,-0.020,,0, \r\n";

struct TResult {
    // Parses the bytes first and judges afterwards, since the verdicts are worked out from the
    // filled table.
    explicit TResult(std::string_view bytes) {
        results::TReadError error;
        // EXPECT and not ASSERT: a fatal assertion returns from its function, which GoogleTest
        // does not support in a constructor. A failed parse is therefore reported with its bytes
        // and the test runs on.
        EXPECT_TRUE(results::ParseResult(bytes, Table, error)) << bytes;
        Verdicts = results::TVerdicts(Table);
    }
    results::TTable Table;
    results::TVerdicts Verdicts;
};

std::vector<TDrawCall> MarkersOf(const TRecordingCanvas& canvas, platform::TColor color) {
    std::vector<TDrawCall> found;
    // Only markers drawn while a clip was set count as points of the plot; one painted outside it,
    // as a sample in a legend would be, is passed over.
    for (const TDrawCall& call : canvas.CallsOf(TCallKind::Marker))
        if (call.Color == color && call.Clipped) found.push_back(call);
    return found;
}

// The rows (from 1) of the points drawn as red markers, from where they lie.
std::vector<int> RedRows(const TRunChart& chart, const TRecordingCanvas& canvas) {
    // The chart must have been painted on this same canvas before: the markers come from the
    // canvas, while the way back from pixels to rows comes from the chart's frame. The rows are
    // listed in the order of painting.
    std::vector<int> rows;
    // XOf turns a pixel into a position on the row axis, where row 1 lies at 1.0. Rounding to the
    // nearest whole number takes up what the pixel position lost.
    for (const TDrawCall& call : MarkersOf(canvas, kOutColor))
        rows.push_back(static_cast<int>(std::lround(chart.Frame().XOf(call.Points[0].X))));
    return rows;
}

TEST(RunChart, PointsOutOfToleranceAreRedByTheirVerdict) {
    const TResult r(kResult);
    struct TCase {
        // Counted from 0 without the File Name column, so 0 is the first ACT and 6 the ACT of
        // ADR:30.
        std::size_t Column;
        std::vector<int> Red;
    } cases[] = {
        {0, {2, 4}},  // ACT: b above, d below
        {4, {2, 4}},  // DEV against UTOL and LTOL
        {5, {2}},     // EXC 0.020; EXC 0 and empty are in tolerance
        {1, {}},      // NOM: not judged
        {6, {}},      // ACT without limits
    };
    for (const TCase& c : cases) {
        const TRunChart chart(r.Table, r.Verdicts, c.Column);
        TRecordingCanvas canvas;
        chart.Paint(canvas);
        // For the ACT column the limits are 24.980 and 25.020: 25.032 in row 2 lies above, 24.975
        // in row 4 below, and 25.012 in row 1 between them. The error row keeps its number, which
        // makes d.dat row 4 and not row 3.
        EXPECT_EQ(RedRows(chart, canvas), c.Red) << "column " << c.Column;
        // Every value is marked, the red ones over it.
        EXPECT_EQ(MarkersOf(canvas, kValueColor).size(), chart.Points().Values.size());
    }
}

TEST(RunChart, LinesAxesAndTitleOfAnActColumn) {
    const TResult r(kResult);
    const TRunChart chart(r.Table, r.Verdicts, 0);
    TRecordingCanvas canvas;
    chart.Paint(canvas);
    EXPECT_EQ(chart.Title(), "ADR:10 SY:X ACT in row order");
    EXPECT_NE(canvas.FindText("ADR:10 SY:X ACT in row order"), nullptr);
    // Blanks and the error row are left out.
    EXPECT_EQ(chart.Points().Values, (std::vector<TXY>{{1, 25.012}, {2, 25.032}, {4, 24.975}}));
    // The lines run half a row past the first and last of the five rows. Two points are enough:
    // the error row, which has no limits of its own, does not break the line.
    EXPECT_EQ(chart.NominalLine(), (std::vector<TXY>{{0.5, 25}, {5.5, 25}}));
    EXPECT_EQ(chart.UpperLine(), (std::vector<TXY>{{0.5, 25.02}, {5.5, 25.02}}));
    // LTOL carries its sign and is added to the nominal: 25.000 + -0.020 = 24.980.
    EXPECT_EQ(chart.LowerLine(), (std::vector<TXY>{{0.5, 24.98}, {5.5, 24.98}}));
    // The mean is taken over the three numbers, not over the five rows.
    EXPECT_NEAR(chart.Points().Mean, (25.012 + 25.032 + 24.975) / 3, 1e-12);
    EXPECT_EQ(chart.Frame().X().Labels, (Labels{"1", "2", "3", "4", "5"}));
    // The lowest value, 24.975, and the highest, 25.032, lie outside the first and last tick, so
    // the axis reaches further than its labels.
    EXPECT_EQ(chart.Frame().Y().Labels,
              (Labels{"24.980", "24.990", "25.000", "25.010", "25.020", "25.030"}));
    for (const std::string& label : chart.Frame().Y().Labels)
        EXPECT_NE(canvas.FindText(label), nullptr) << label;
    // Limits dashed and dotted, the mean solid, all within the plot.
    std::multiset<std::pair<int, int>> lines;  // colour's red, style
    // Lines are told apart by the red part of their colour and their style. That works only while
    // limits and nominal differ in red: if they were equal, both dashed lines would fall under one
    // key and the count would be 2.
    for (const TDrawCall& call : canvas.CallsOf(TCallKind::Polyline))
        if (call.Clipped) lines.emplace(call.Color.R, static_cast<int>(call.Style));
    EXPECT_EQ(lines.count({kLimitColor.R, int(platform::TLineStyle::Dashed)}), 1u);
    EXPECT_EQ(lines.count({kLimitColor.R, int(platform::TLineStyle::Dotted)}), 1u);
    EXPECT_EQ(lines.count({kNominalColor.R, int(platform::TLineStyle::Dashed)}), 1u);
    EXPECT_EQ(lines.count({kMeanColor.R, int(platform::TLineStyle::Solid)}), 1u);
    for (const char* entry : {"Values", "Nominal", "Upper limit", "Lower limit", "Mean",
                              "Out of tolerance", "Row", "ACT"})
        EXPECT_NE(canvas.FindText(entry), nullptr) << entry;
    // Paint has to close the clip it opens, or later drawing on the canvas would still be cut to
    // the plot.
    EXPECT_FALSE(canvas.ClipOpen());
}

TEST(RunChart, HoveringNamesTheRowAndValueOfTheNearestPoint) {
    const TResult r(kResult);
    TRunChart chart(r.Table, r.Verdicts, 0);
    // The callback gets the row counted from 0, so 1 stands for b.dat, which the tip calls row 2.
    // An empty answer adds no line to the tip, as the tip of d.dat shows.
    chart.SetTipMore([](std::size_t row) { return row == 1 ? "more" : ""; });
    TRecordingCanvas canvas;
    EXPECT_EQ(chart.TipAt({100, 100}), "");  // nothing painted yet
    chart.Paint(canvas);
    // ToPixel takes the row counted from 1, as on the axis.
    const TPoint b = chart.Frame().ToPixel(2, 25.032), d = chart.Frame().ToPixel(4, 24.975);
    EXPECT_EQ(chart.TipAt(b), "b.dat (row 2)\nADR:10 SY:X ACT 25.032\nmore");
    // Four pixels off both ways is a distance of about 5.7, which still finds the point; 12 pixels
    // to the side, further down, does not.
    EXPECT_EQ(chart.TipAt({d.X + 4, d.Y - 4}), "d.dat (row 4)\nADR:10 SY:X ACT 24.975");
    // RowAt counts from 0, so d.dat in row 4 is 3. It gives -1 where no point is near enough.
    EXPECT_EQ(chart.RowAt({d.X - 5, d.Y}), 3);
    EXPECT_EQ(chart.TipAt({d.X + 12, d.Y}), "");  // beyond the radius
    EXPECT_EQ(chart.TipAt({(b.X + d.X) / 2, chart.Frame().Plot().Y + 2}), "");
    EXPECT_EQ(chart.TipAt({2, 2}), "");  // outside the plot
    // Row 3 is the error row, row 5 a blank: no point to find there.
    const TPoint c = chart.Frame().ToPixel(3, 25.0);
    EXPECT_EQ(chart.RowAt(c), -1);
}

TEST(RunChart, AColumnNotShownDrawsAnEmptyCanvas) {
    const TRunChart chart;
    TRecordingCanvas canvas;
    chart.Paint(canvas);
    // ASSERT, because the next line reads the first call. A chart without a column paints no title
    // either, unlike a column that merely holds no numbers.
    ASSERT_EQ(canvas.Calls().size(), 1u);  // the background
    EXPECT_EQ(canvas.Calls()[0].Kind, TCallKind::FillRect);
    EXPECT_EQ(chart.TipAt({400, 150}), "");
}

// ---- Columns awkward to draw --------------------------------------------------

std::string OneColumn(const std::string& titles, const std::vector<std::string>& rows) {
    std::string bytes = "File Name," + titles + "\r\n";
    // Counts only the rows that get a name. An error row is copied as it stands and does not
    // advance it, so after an error in row 3 the file of row 4 is named p3.dat.
    int n = 0;
    for (const std::string& row : rows)
        bytes += row.starts_with("Error") ? row + "\r\n"
                                          : "p" + std::to_string(++n) + ".dat," + row + "\r\n";
    return bytes;
}

// Values is how many cells of the first column are numbers, and Red lists rows from 1, error rows
// included. Upper and Lower tell whether the column has such a limit, even when it lies too far
// away to be drawn; they are not compared when there are no values.
struct TEdgeCase {
    const char* Name;
    std::string Bytes;
    std::size_t Values;
    std::vector<int> Red;
    bool Upper, Lower;
};

// Sends each column through both charts. What holds for all of them is checked first, then the
// empty columns are settled and left, and the rest are checked for axes, points, bins and texts.
TEST(Charts, DrawEveryAwkwardColumnWithinTheirFrame) {
    const std::string act = "ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL,ADR:1 SY:X LTOL";
    const std::string upperOnly = "ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL";
    const std::string lowerOnly = "ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X LTOL";
    const TEdgeCase cases[] = {
        {"one value", OneColumn(act, {"10.01,10.00,0.05,-0.05"}), 1, {}, true, true},
        {"all equal",
         OneColumn(act,
                   {"10.01,10.00,0.05,-0.05", "10.01,10.00,0.05,-0.05", "10.01,10.00,0.05,-0.05"}),
         3,
         {},
         true,
         true},
        {"all equal without limits",
         OneColumn("ADR:1 SY:X ACT", {"7", "7", "7"}),
         3,
         {},
         false,
         false},
        {"no values",
         OneColumn(act, {",10.00,0.05,-0.05", " ,10.00,0.05,-0.05"}),
         0,
         {},
         true,
         true},
        {"limits far outside",
         OneColumn(act,
                   {"10.001,10.000,500,-500", "10.002,10.000,500,-500", "10.004,10.000,500,-500"}),
         3,
         {},
         true,
         true},
        {"narrow limits, far values",
         OneColumn(act, {"10.000,10.000,0.001,-0.001", "990.000,10.000,0.001,-0.001"}),
         2,
         {2},
         true,
         true},
        {"upper only",
         OneColumn(upperOnly, {"1.00,1.00,0.10", "1.20,1.00,0.10", "0.50,1.00,0.10"}),
         3,
         {2},
         true,
         false},
        {"lower only",
         OneColumn(lowerOnly, {"1.00,1.00,-0.10", "1.20,1.00,-0.10", "0.50,1.00,-0.10"}),
         3,
         {3},
         false,
         true},
        {"blanks, texts and errors",
         OneColumn(act,
                   {"5.0,5.0,0.5,-0.5", ",5.0,0.5,-0.5", "Error in processing header for x.dat",
                    "abc,5.0,0.5,-0.5", "6.0,5.0,0.5,-0.5"}),
         2,
         {5},
         true,
         true},
    };
    for (const TEdgeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TResult r(c.Bytes);
        const TRunChart run(r.Table, r.Verdicts, 0);
        const THistogramChart histogram(r.Table, r.Verdicts, 0);
        TRecordingCanvas runCanvas, histogramCanvas;
        run.Paint(runCanvas);
        histogram.Paint(histogramCanvas);
        EXPECT_EQ(run.Points().Values.size(), c.Values);
        // With one limit only that side is judged: for limits of 1.10 above or 0.90 below, 1.20 is
        // red in the first case and 0.50 in the second. Among the blanks and texts, 6.0 is the
        // second number but stands in row 5, above 5.5.
        EXPECT_EQ(RedRows(run, runCanvas), c.Red);
        EXPECT_FALSE(runCanvas.ClipOpen());
        EXPECT_FALSE(histogramCanvas.ClipOpen());
        // Without numbers there are no points, bins or axes to look at, so this case ends here
        // with its own checks.
        if (c.Values == 0) {
            EXPECT_TRUE(runCanvas.CallsOf(TCallKind::Marker).empty());
            // The background and the title only.
            for (const TRecordingCanvas* canvas : {&runCanvas, &histogramCanvas}) {
                ASSERT_EQ(canvas->Calls().size(), 2u);
                EXPECT_EQ(canvas->Calls()[0].Kind, TCallKind::FillRect);
            }
            EXPECT_NE(runCanvas.FindText(run.Title()), nullptr);
            EXPECT_NE(histogramCanvas.FindText(histogram.Title()), nullptr);
            continue;
        }
        // The run chart has the limit's line whenever the rows give one, also for limits 500 away
        // that are left off the picture.
        EXPECT_EQ(!run.UpperLine().empty(), c.Upper);
        EXPECT_EQ(!run.LowerLine().empty(), c.Lower);
        EXPECT_EQ(histogram.Marks().HasUpper, c.Upper);
        EXPECT_EQ(histogram.Marks().HasLower, c.Lower);
        for (const TPlotFrame* frame : {&run.Frame(), &histogram.Frame()}) {
            for (const TAxis* axis : {&frame->X(), &frame->Y()}) {
                // One row has one tick: its number.
                EXPECT_GE(axis->Ticks.size(), axis == &run.Frame().X() && c.Values == 1 ? 1u : 2u);
                // Bounds the ticks from above too, so that a wide range such as 10 to 990 does not
                // crowd the axis.
                EXPECT_LE(axis->Ticks.size(), 12u);
                // A set drops duplicates, so a smaller set means two ticks share a label, as would
                // happen if a step of 0.5 were written without decimals.
                EXPECT_EQ(std::set<std::string>(axis->Labels.begin(), axis->Labels.end()).size(),
                          axis->Labels.size())
                    << "labels that read the same";
            }
            EXPECT_TRUE(frame->HasRoom());
        }
        // Every value lies in the plot.
        for (const TDrawCall& m : MarkersOf(runCanvas, kValueColor))
            EXPECT_TRUE(run.Frame().Plot().Contains(m.Points[0]))
                << m.Points[0].X << ", " << m.Points[0].Y;
        // The histogram counts every value once, in a bounded number of bins.
        int counted = 0;
        // The sum shows that no value is lost, neither the highest one at the end of the last bin
        // nor any when all are equal.
        for (const int n : histogram.Bins().Counts) counted += n;
        EXPECT_EQ(counted, static_cast<int>(c.Values));
        // The case of narrow limits needs this cap: bins as wide as the 0.002 between its limits
        // would take 490,000 of them to span the 980 from 10 to 990.
        EXPECT_LE(histogram.Bins().Counts.size(), 202u);
        // Every text drawn stays on the canvas.
        for (const TRecordingCanvas* canvas : {&runCanvas, &histogramCanvas})
            for (const TDrawCall& t : canvas->CallsOf(TCallKind::Text))
                EXPECT_TRUE(t.Rect.X >= 0 && t.Rect.Right() <= canvas->Size().Width &&
                            t.Rect.Y >= 0 && t.Rect.Bottom() <= canvas->Size().Height)
                    << t.Text;
    }
}

TEST(Charts, LimitsFarFromTheDataAreLeftOffAndNamedSo) {
    // Data within 0.003, limits 500 away: drawn to scale, the data would be one flat line.
    const TResult r(
        OneColumn("ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL,ADR:1 SY:X LTOL",
                  {"10.001,10.000,500,-500", "10.002,10.000,500,-500", "10.004,10.000,500,-500"}));
    const TRunChart run(r.Table, r.Verdicts, 0);
    const THistogramChart histogram(r.Table, r.Verdicts, 0);
    TRecordingCanvas runCanvas, histogramCanvas;
    run.Paint(runCanvas);
    histogram.Paint(histogramCanvas);
    // The axis must stay close to 10.001 to 10.004. Taking in the limits would stretch it from
    // -490 to 510.
    EXPECT_LT(run.Frame().Y().High, 10.01);
    EXPECT_GT(run.Frame().Y().Low, 9.99);
    EXPECT_LT(histogram.Frame().X().High, 10.01);
    EXPECT_GE(histogram.Bins().Counts.size(), 3u);  // not one lump
    for (const TRecordingCanvas* canvas : {&runCanvas, &histogramCanvas}) {
        // The limit is still named, with a note, so that its absence is not read as a column
        // without limits.
        EXPECT_NE(canvas->FindText("Upper limit (off the chart)"), nullptr);
        EXPECT_NE(canvas->FindText("Lower limit (off the chart)"), nullptr);
        EXPECT_NE(canvas->FindText("Nominal"), nullptr);  // 10.000 lies beside the data
    }
    // Limits as far as the data's spread or a little more stay on the chart.
    const TResult near(OneColumn("ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL,ADR:1 SY:X LTOL",
                                 {"10.001,10.000,0.1,-0.1", "10.011,10.000,0.1,-0.1"}));
    // The values spread over 0.010 and the limits, 9.9 and 10.1, lie nine to ten times that away
    // from them, yet the axis takes them in. Its ends must lie past the limits, not on them.
    const TRunChart shown(near.Table, near.Verdicts, 0);
    EXPECT_GT(shown.Frame().Y().High, 10.1);
    EXPECT_LT(shown.Frame().Y().Low, 9.9);
}

// ---- Histogram ------------------------------------------------------------------

TEST(Histogram, BinsEndOnTheLimitsAndTheirRedOnesLieBeyond) {
    const std::string act = "ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL,ADR:1 SY:X LTOL";
    std::vector<std::string> rows;
    for (const char* v : {"9.90", "10.00", "10.10", "10.11", "9.85", "10.02", "10.05"})
        rows.push_back(std::string(v) + ",10.00,0.10,-0.10");
    const TResult r(OneColumn(act, rows));
    const THistogramChart chart(r.Table, r.Verdicts, 0);
    TRecordingCanvas canvas;
    chart.Paint(canvas);
    const TBins& bins = chart.Bins();
    // Limits are 9.90 and 10.10. Outside are 9.85 and 10.11; the other five, two of them exactly
    // on a limit, are inside.
    int inside = 0, outside = 0;
    bool lowerEdge = false, upperEdge = false;
    for (std::size_t b = 0; b < bins.Counts.size(); ++b) {
        (bins.Beyond[b] ? outside : inside) += bins.Counts[b];
        // This is the left edge of bin b. Looking at left edges alone is enough for the upper
        // limit as well, because 10.11 needs a bin that starts there. The 1e-9 allows for rounding
        // in the multiplication.
        const double edge = bins.First + static_cast<double>(b) * bins.Width;
        lowerEdge = lowerEdge || std::abs(edge - 9.90) < 1e-9;
        upperEdge = upperEdge || std::abs(edge - 10.10) < 1e-9;
    }
    EXPECT_EQ(inside, 5);  // 9.90 and 10.10 lie on the limits, within
    EXPECT_EQ(outside, 2);
    EXPECT_TRUE(lowerEdge && upperEdge);
    // One bar per bin holding numbers, red beyond the limits.
    std::size_t red = 0, blue = 0;
    // Each bar is counted by its outline, and the clip again separates bars from rectangles drawn
    // elsewhere. Bins without numbers must have no bar, which is why only counts above 0 are
    // compared below.
    for (const TDrawCall& bar : canvas.CallsOf(TCallKind::StrokeRect))
        if (bar.Clipped) (bar.Color == kOutColor ? red : blue) += 1;
    std::size_t redBins = 0, blueBins = 0;
    for (std::size_t b = 0; b < bins.Counts.size(); ++b)
        if (bins.Counts[b] > 0) (bins.Beyond[b] ? redBins : blueBins) += 1;
    EXPECT_EQ(red, redBins);
    EXPECT_EQ(blue, blueBins);
    EXPECT_EQ(chart.Title(), "ADR:1 SY:X ACT: histogram");
    EXPECT_EQ(chart.Frame().Y().Title, "Count");
    // Hovering over a bin tells its range and count.
    const double y = chart.Frame().ToPixel(0, 0.5).Y;
    // Points at the middle of the bin, at the height of half a count so that it lies within any
    // bar. The two values are 10.05 and 10.10: a value on the upper limit belongs to the bin below
    // it, otherwise it would be counted as red.
    EXPECT_EQ(chart.TipAt({chart.Frame().ToPixel(10.075, 0).X, y}), "10.05 to 10.10: 2");
    EXPECT_EQ(chart.TipAt({chart.Frame().Plot().X - 3, y}), "");
}

TEST(Histogram, LimitsThatVaryFromRowToRowAreNotDrawn) {
    const TResult r(OneColumn("ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL",
                              {"10.01,10.00,0.02", "10.01,10.00,0.02", "10.04,10.00,0.03"}));
    const THistogramChart histogram(r.Table, r.Verdicts, 0);
    // A histogram has no row axis, so one mark could not stand for both 10.02 and 10.03. The
    // nominal is 10.00 in every row and keeps its mark.
    EXPECT_FALSE(histogram.Marks().HasUpper);
    EXPECT_TRUE(histogram.Marks().HasNominal);
    const TRunChart run(r.Table, r.Verdicts, 0);
    EXPECT_TRUE(run.LimitsVary());
    // The run chart can show the change: the line steps up halfway between rows 2 and 3, with two
    // points at 2.5 that make the upright part.
    EXPECT_EQ(run.UpperLine(),
              (std::vector<TXY>{{0.5, 10.02}, {2.5, 10.02}, {2.5, 10.03}, {3.5, 10.03}}));
}

}  // namespace
}  // namespace quelt::chart
