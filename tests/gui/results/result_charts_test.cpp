// The charts of a column: the run chart's points and its limit lines, the
// histogram's bins against the limits, the hover text on the canvas, saving
// as PNG. (How the charts are drawn: tests/core/results/chart; the picture
// saved, pixel by pixel: tests/gui/qt/results_window_qt_test.cpp.)

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "platform/frame_window.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "results/chart/chart_stack.h"
#include "results/window/result_charts.h"
#include "tests/gui/results/results_test_support.h"

namespace quelt::chart {
// Readable points in failures.
inline void PrintTo(const TXY& p, std::ostream* os) {
    *os << '(' << p.X << ", " << p.Y << ')';
}
}  // namespace quelt::chart

namespace quelt {
namespace {

using chart::TXY;
using testing::kResult;
using testing::Loaded;
using testing::TResultsScratch;
using P = std::vector<TXY>;

// The values drawn red.
P OutPoints(const chart::TColumnPoints& points) {
    P out;
    for (std::size_t i = 0; i < points.Values.size(); ++i)
        if (points.Out[i]) out.push_back(points.Values[i]);
    return out;
}

class ResultCharts : public ::testing::Test {
  protected:
    // Activation comes last because the widget draws nothing while inactive. A second call within
    // one test finds the widget active already, so there SetData and SetColumn must redraw by
    // themselves.
    void Show(std::string_view result, int column) {
        charts.SetData(Loaded(scratch.Write("result.txt", result)));
        charts.SetColumn(column);
        charts.SetActive(true);
    }

    // The canvas shown at 800 x 600, on a window of its own.
    void ShowView() {
        host.SetClient(charts.ViewHandle());
        host.Resize(800, 600);
        host.Show();
        ASSERT_TRUE(testing::WaitUntilShown(host.Window()));
    }

    TResultsScratch scratch;
    testing::TScriptedServices services;
    TFrameWindow host{services, "Charts", nullptr};
    TResultCharts charts{host.Window()};
};

TEST_F(ResultCharts, RunChartOfActAgainstNominalAndLimits) {
    Show(kResult, 0);  // 10 X ACT; row 3 is the error row
    const chart::TRunChart& run = charts.RunChart();
    EXPECT_EQ(run.Points().Values, (P{{1, 25.012}, {2, 25.032}, {4, 24.975}}));
    EXPECT_EQ(OutPoints(run.Points()), (P{{2, 25.032}, {4, 24.975}}));
    // Limits that hold for every row: one straight line each, over all rows.
    EXPECT_EQ(run.NominalLine(), (P{{0.5, 25.000}, {4.5, 25.000}}));
    EXPECT_EQ(run.UpperLine(), (P{{0.5, 25.020}, {4.5, 25.020}}));
    EXPECT_EQ(run.LowerLine(), (P{{0.5, 24.980}, {4.5, 24.980}}));
    EXPECT_EQ(run.Title(), "ADR:10 SY:X ACT in row order");
    EXPECT_EQ(charts.Histogram().Title(), "ADR:10 SY:X ACT: histogram");
}

TEST_F(ResultCharts, DevIsDrawnAgainstZeroAndTheTolerances) {
    Show(kResult, 4);  // 10 X DEV
    const chart::TRunChart& run = charts.RunChart();
    EXPECT_EQ(run.Points().Values, (P{{1, 0.012}, {2, 0.032}, {4, -0.025}}));
    EXPECT_EQ(run.NominalLine(), (P{{0.5, 0}, {4.5, 0}}));
    EXPECT_EQ(run.UpperLine(), (P{{0.5, 0.020}, {4.5, 0.020}}));
    EXPECT_EQ(OutPoints(run.Points()), (P{{2, 0.032}, {4, -0.025}}));
}

TEST_F(ResultCharts, ColumnsWithoutLimitsHaveNoLines) {
    for (const int column : {1, 7}) {  // 10 X NOM, 30 R ACT
        Show(kResult, column);
        const chart::TRunChart& run = charts.RunChart();
        EXPECT_TRUE(run.UpperLine().empty()) << column;
        EXPECT_TRUE(run.NominalLine().empty()) << column;
        EXPECT_TRUE(OutPoints(run.Points()).empty()) << column;
    }
    EXPECT_EQ(charts.RunChart().Points().Values, (P{{1, 5.020}, {4, 5.010}}));
}

TEST_F(ResultCharts, LimitsThatChangeFromRowToRowAreStepped) {
    Show(
        "File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL\r\n"
        "p1.dat,10.01,10.00,0.02\r\np2.dat,10.01,10.00,0.02\r\np3.dat,10.04,10.00,0.03\r\n",
        0);
    EXPECT_EQ(charts.RunChart().UpperLine(),
              (P{{0.5, 10.02}, {2.5, 10.02}, {2.5, 10.03}, {3.5, 10.03}}));
    EXPECT_EQ(OutPoints(charts.RunChart().Points()), (P{{3, 10.04}}));
    EXPECT_EQ(charts.Note(), "The limits vary from row to row.");
    // The histogram has no limits to show then.
    EXPECT_FALSE(charts.Histogram().Marks().HasUpper);
}

TEST_F(ResultCharts, AColumnWithoutNumbersSaysSo) {
    Show("File Name,ADR:1 SY:X ACT\r\np1.dat,\r\np2.dat, \r\n", 0);
    EXPECT_TRUE(charts.RunChart().Points().Values.empty());
    EXPECT_EQ(charts.Note(), "No numbers in this column.");
}

TEST_F(ResultCharts, HistogramBinsEndOnTheLimitsAndANumberOnALimitIsWithin) {
    // Limits 9.90 and 10.10; 9.90 and 10.10 lie on them, 10.11 and 9.85 beyond.
    std::string result =
        "File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL,ADR:1 SY:X LTOL\r\n";
    for (const char* act : {"9.90", "10.00", "10.10", "10.11", "9.85", "10.02", "10.05"})
        result += std::string("p.dat,") + act + ",10.00,0.10,-0.10\r\n";
    Show(result, 0);
    const chart::THistogramChart& histogram = charts.Histogram();
    const chart::TBins& bins = histogram.Bins();
    int inside = 0, outside = 0;
    bool lowerEdge = false, upperEdge = false;
    for (std::size_t b = 0; b <= bins.Counts.size(); ++b) {
        if (b < bins.Counts.size()) (bins.Beyond[b] ? outside : inside) += bins.Counts[b];
        const double edge = bins.First + static_cast<double>(b) * bins.Width;
        lowerEdge = lowerEdge || std::abs(edge - 9.90) < 1e-9;
        upperEdge = upperEdge || std::abs(edge - 10.10) < 1e-9;
    }
    EXPECT_EQ(inside, 5);
    EXPECT_EQ(outside, 2);
    // The bin edges fall on both limits.
    EXPECT_TRUE(lowerEdge && upperEdge);
    EXPECT_EQ(histogram.Marks().Upper, 10.10);
    EXPECT_EQ(histogram.Marks().Lower, 9.90);
    EXPECT_EQ(histogram.Marks().Nominal, 10.00);
}

TEST_F(ResultCharts, HoveringOverAPointNamesItsFile) {
    Show(kResult, 0);
    ShowView();
    EXPECT_TRUE(charts.PointTip(1).starts_with(
        "b.dat (row 2)\nADR:10 SY:X ACT 25.032\nOut of tolerance (ACT 25.032)"))
        << charts.PointTip(1);
    // The canvas lays the chart out as it paints it; the pointer near d.dat's point.
    testing::PumpUntil([&] { return charts.RunChart().Frame().HasRoom(); });
    ASSERT_TRUE(charts.RunChart().Frame().HasRoom());
    const auto tipAt = [&](double x, double y) {
        return testing::CanvasToolTipAt(charts.ViewHandle(), static_cast<int>(x),
                                        static_cast<int>(y));
    };
    const platform::TPoint d = charts.RunChart().Frame().ToPixel(4, 24.975);
    const std::string tip = tipAt(d.X - 3, d.Y + 2);
    EXPECT_EQ(tip, charts.PointTip(3));
    EXPECT_TRUE(tip.starts_with("d.dat (row 4)\nADR:10 SY:X ACT 24.975\n")) << tip;
    // Away from every point: no tip.
    EXPECT_EQ(tipAt(d.X - 60, charts.RunChart().Frame().Plot().Y + 3), "");
    // Over a bin of the histogram, in the canvas's lower half: the histogram
    // answers for its own part of the canvas.
    const chart::THistogramChart& histogram = charts.Histogram();
    ASSERT_TRUE(histogram.Frame().HasRoom());
    const chart::TBins& bins = histogram.Bins();
    const TWindowSize size = host.Size();
    const platform::TRect lower =
        chart::TChartStack::LowerHalf({double(size.Width), double(size.Height)});
    const platform::TPoint bin = histogram.Frame().ToPixel(bins.First + bins.Width / 2, 0.5);
    const std::string binTip = tipAt(bin.X, bin.Y + lower.Y);
    EXPECT_EQ(binTip, histogram.TipAt(bin));
    EXPECT_TRUE(binTip.ends_with(": " + std::to_string(bins.Counts[0]))) << binTip;
}

TEST_F(ResultCharts, ANewReadingKeepsTheColumn) {
    Show(kResult, 5);
    charts.SetData(Loaded(scratch.Write("result.txt", kResult)));
    EXPECT_EQ(charts.Column(), 5);
    EXPECT_EQ(charts.RunChart().Title(), "ADR:20 SY:D ACT in row order");
    // A file with fewer columns: the first.
    charts.SetData(Loaded(scratch.Write("small.txt", "File Name,ADR:1 SY:X ACT\r\np.dat,1.5\r\n")));
    EXPECT_EQ(charts.Column(), 0);
}

TEST_F(ResultCharts, ChartsAreDrawnOnlyWhileShown) {
    charts.SetData(Loaded(scratch.Write("result.txt", kResult)));
    charts.SetColumn(0);
    EXPECT_FALSE(charts.RunChart().HasColumn());
    charts.SetActive(true);
    EXPECT_TRUE(charts.RunChart().HasColumn());
}

}  // namespace
}  // namespace quelt
