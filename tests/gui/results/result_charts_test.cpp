// The charts of a column: the run chart's series and its limit lines, the
// histogram's bins against the limits, the hover text, saving as PNG.

#include <QAreaSeries>
#include <QChart>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <vector>

#include "results/window/result_charts.h"
#include "tests/gui/results/results_test_support.h"

// Readable points in failures.
inline void PrintTo(const QPointF& p, std::ostream* os) {
    *os << '(' << p.x() << ", " << p.y() << ')';
}

namespace quelt {
namespace {

using testing::kResult;
using testing::Loaded;
using testing::TResultsScratch;

// Gives an empty list for a null pointer and for a series that is not an XY series, such as the
// histogram's areas. An empty result therefore does not prove that a point series was found; the
// tests fetch the series with at(), which throws when the name is missing.
std::vector<QPointF> Points(QAbstractSeries* series) {
    auto* xy = qobject_cast<QXYSeries*>(series);
    if (!xy) return {};
    const QList<QPointF> points = xy->points();
    return {points.begin(), points.end()};
}

// Series that share a name fall together here, the last one winning, so a size check on the map
// counts distinct names rather than series.
std::map<QString, QAbstractSeries*> ByName(QChart* chart) {
    std::map<QString, QAbstractSeries*> named;
    for (QAbstractSeries* s : chart->series()) named[s->name()] = s;
    return named;
}

// Drives one charts widget through its own interface: a result text is written to a scratch file,
// loaded and handed over, and the tests then read the series back out of the two QChart objects by
// name.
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

    // Declared before the charts, so the scratch folder is still there when the widget is
    // destroyed.
    TResultsScratch scratch;
    TResultCharts charts;
};

using P = std::vector<QPointF>;

// The x of a point is its row number counted from 1. Row 3 has no number, so the points go from x
// = 2 to x = 4 instead of closing up.
TEST_F(ResultCharts, RunChartOfActAgainstNominalAndLimits) {
    Show(kResult, 0);  // 10 X ACT; row 3 is the error row
    const auto series = ByName(charts.RunChart());
    ASSERT_EQ(series.size(), 5u);
    EXPECT_EQ(Points(series.at("Values")), (P{{1, 25.012}, {2, 25.032}, {4, 24.975}}));
    // A point out of tolerance is in both series: 25.032 is above 25.020 and 24.975 is below
    // 24.980, while 25.012 is in Values alone.
    EXPECT_EQ(Points(series.at("Out of tolerance")), (P{{2, 25.032}, {4, 24.975}}));
    EXPECT_NE(qobject_cast<QScatterSeries*>(series.at("Out of tolerance")), nullptr);
    // Limits that hold for every row: one straight line each, over all rows.
    EXPECT_EQ(Points(series.at("Nominal")), (P{{0.5, 25.000}, {4.5, 25.000}}));
    // The lines run half a row past the first and last of the four rows, from 0.5 to 4.5, and the
    // error row counts in that span although it has no point.
    EXPECT_EQ(Points(series.at("Upper limit")), (P{{0.5, 25.020}, {4.5, 25.020}}));
    EXPECT_EQ(Points(series.at("Lower limit")), (P{{0.5, 24.980}, {4.5, 24.980}}));
    EXPECT_EQ(charts.RunChart()->title(), "ADR:10 SY:X ACT in row order");
}

// A deviation is already relative to the nominal, so the limit is the tolerance itself: 0.032 =
// 25.032 - 25.000 is out because it exceeds 0.020. The same rows are out as in the ACT chart.
TEST_F(ResultCharts, DevIsDrawnAgainstZeroAndTheTolerances) {
    Show(kResult, 4);  // 10 X DEV
    const auto series = ByName(charts.RunChart());
    EXPECT_EQ(Points(series.at("Values")), (P{{1, 0.012}, {2, 0.032}, {4, -0.025}}));
    EXPECT_EQ(Points(series.at("Nominal")), (P{{0.5, 0}, {4.5, 0}}));
    EXPECT_EQ(Points(series.at("Upper limit")), (P{{0.5, 0.020}, {4.5, 0.020}}));
    EXPECT_EQ(Points(series.at("Out of tolerance")), (P{{2, 0.032}, {4, -0.025}}));
}

// Limit lines are left out altogether, hence count(), but the out of tolerance series must exist
// even when empty, or at() would throw.
TEST_F(ResultCharts, ColumnsWithoutLimitsHaveNoLines) {
    for (const int column : {1, 7}) {  // 10 X NOM, 30 R ACT
        Show(kResult, column);
        const auto series = ByName(charts.RunChart());
        EXPECT_EQ(series.count("Upper limit"), 0u) << column;
        EXPECT_EQ(series.count("Nominal"), 0u) << column;
        EXPECT_TRUE(Points(series.at("Out of tolerance")).empty()) << column;
    }
    // The loop leaves column 7 shown. Its rows 2 and 3 have no number, one being absent from the
    // data file and the other the error row, so two points remain.
    EXPECT_EQ(Points(ByName(charts.RunChart()).at("Values")), (P{{1, 5.020}, {4, 5.010}}));
}

TEST_F(ResultCharts, LimitsThatChangeFromRowToRowAreStepped) {
    Show(
        "File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL\r\n"
        "p1.dat,10.01,10.00,0.02\r\np2.dat,10.01,10.00,0.02\r\np3.dat,10.04,10.00,0.03\r\n",
        0);
    // Rows 1 and 2 share the limit 10.00 + 0.02 and row 3 has 10.00 + 0.03. The step lies midway
    // between rows, at 2.5, where two points with the same x make the line vertical.
    EXPECT_EQ(Points(ByName(charts.RunChart()).at("Upper limit")),
              (P{{0.5, 10.02}, {2.5, 10.02}, {2.5, 10.03}, {3.5, 10.03}}));
    // Each row is judged by its own limit: 10.04 exceeds the 10.03 of row 3.
    EXPECT_EQ(Points(ByName(charts.RunChart()).at("Out of tolerance")), (P{{3, 10.04}}));
    bool noted = false;
    for (QLabel* label : charts.findChildren<QLabel*>())
        noted = noted || label->text() == "The limits vary from row to row.";
    EXPECT_TRUE(noted);
    // The histogram has no limits to show then.
    EXPECT_EQ(ByName(charts.Histogram()).count("Upper limit"), 0u);
}

// The heights of an area's bins, left to right, from its outline.
std::vector<int> Heights(QAbstractSeries* series) {
    // Takes the y of points 1, 3, 5 and so on, leaving out the first and last points of the
    // outline, so 8 points give 3 heights. A series that is not an area gives no heights.
    auto* area = qobject_cast<QAreaSeries*>(series);
    std::vector<int> heights;
    if (!area) return heights;
    const QList<QPointF> outline = area->upperSeries()->points();
    for (qsizetype i = 1; i + 1 < outline.size(); i += 2)
        heights.push_back(static_cast<int>(outline[i].y()));
    return heights;
}

TEST_F(ResultCharts, HistogramBinsEndOnTheLimitsAndANumberOnALimitIsWithin) {
    // Limits 9.90 and 10.10; 9.90 and 10.10 lie on them, 10.11 and 9.85 beyond.
    std::string result =
        "File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL,ADR:1 SY:X LTOL\r\n";
    for (const char* act : {"9.90", "10.00", "10.10", "10.11", "9.85", "10.02", "10.05"})
        result += std::string("p.dat,") + act + ",10.00,0.10,-0.10\r\n";
    // Five of the seven numbers are within, counting the two that equal a limit; 10.11 and 9.85
    // are the two beyond.
    Show(result, 0);
    const auto series = ByName(charts.Histogram());
    const std::vector<int> within = Heights(series.at("Count"));
    const std::vector<int> beyond = Heights(series.at("Beyond a limit"));
    // Stops here on a mismatch because the loop indexes both lists by the same bin. Two empty
    // lists would pass, but the totals below would then fail.
    ASSERT_EQ(within.size(), beyond.size());
    int inside = 0, outside = 0;
    for (std::size_t b = 0; b < within.size(); ++b) {
        // This can hold only if no bin straddles a limit, which is why the edges are checked as
        // well.
        EXPECT_TRUE(within[b] == 0 || beyond[b] == 0) << "bin " << b << " is one or the other";
        inside += within[b];
        outside += beyond[b];
    }
    EXPECT_EQ(inside, 5);
    EXPECT_EQ(outside, 2);
    // The bin edges fall on both limits.
    const QList<QPointF> outline =
        qobject_cast<QAreaSeries*>(series.at("Count"))->upperSeries()->points();
    bool lowerEdge = false, upperEdge = false;
    for (const QPointF& p : outline) {
        // Edges may come from arithmetic on the bin width, so they are compared with a small
        // margin instead of exactly.
        lowerEdge = lowerEdge || std::abs(p.x() - 9.90) < 1e-9;
        upperEdge = upperEdge || std::abs(p.x() - 10.10) < 1e-9;
    }
    EXPECT_TRUE(lowerEdge && upperEdge);
    // In the histogram a limit is a vertical line, so its value is the x of its points, where the
    // run chart has it as y.
    EXPECT_EQ(Points(series.at("Upper limit")).front().x(), 10.10);
    EXPECT_EQ(Points(series.at("Lower limit")).front().x(), 9.90);
    EXPECT_EQ(Points(series.at("Nominal")).front().x(), 10.00);
}

TEST_F(ResultCharts, HoveringOverAPointNamesItsFile) {
    // PointTip takes a row index from 0 while its text counts from 1: index 1 is "row 2". Only the
    // first three lines of the tip are compared.
    Show(kResult, 0);
    charts.resize(800, 600);
    charts.show();
    EXPECT_EQ(
        charts.PointTip(1).split('\n').mid(0, 3),
        QStringList({"b.dat (row 2)", "ADR:10 SY:X ACT 25.032", "Out of tolerance (ACT 25.032)"}));
    auto* values = qobject_cast<QXYSeries*>(ByName(charts.RunChart()).at("Values"));
    // The line reports where the pointer is: the nearest row counts.
    emit values->hovered(QPointF(3.8, 25.0), true);
    // 3.8 rounds to row 4, d.dat. The signal is emitted by hand, so the test does not depend on a
    // real pointer position.
    EXPECT_TRUE(QToolTip::text().startsWith("d.dat (row 4)")) << QToolTip::text().toStdString();
    emit values->hovered(QPointF(3.8, 25.0), false);
}

// Column 5 survives a reload because the new data has that column too. The small file has a single
// value column, so 5 would be out of range and the choice falls back to 0.
TEST_F(ResultCharts, ANewReadingKeepsTheColumn) {
    Show(kResult, 5);
    charts.SetData(Loaded(scratch.Write("result.txt", kResult)));
    EXPECT_EQ(charts.Column(), 5);
    EXPECT_EQ(charts.RunChart()->title(), "ADR:20 SY:D ACT in row order");
    // A file with fewer columns: the first.
    charts.SetData(Loaded(scratch.Write("small.txt", "File Name,ADR:1 SY:X ACT\r\np.dat,1.5\r\n")));
    EXPECT_EQ(charts.Column(), 0);
}

// Show() is not used here since it activates the widget. Data and column set beforehand must be
// kept, because SetActive(true) alone has to produce the series.
TEST_F(ResultCharts, ChartsAreDrawnOnlyWhileShown) {
    charts.SetData(Loaded(scratch.Write("result.txt", kResult)));
    charts.SetColumn(0);
    EXPECT_TRUE(charts.RunChart()->series().isEmpty());
    charts.SetActive(true);
    EXPECT_FALSE(charts.RunChart()->series().isEmpty());
}

}  // namespace
}  // namespace quelt
