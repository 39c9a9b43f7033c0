#pragma once
// THistogramChart: the numbers of one value column in bins, bins beyond a
// limit in red, the nominal, the limits and the mean as upright lines.
// Limits that vary from row to row are not drawn. Hovering over a bin
// tells its range and count.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "results/chart/column_points.h"
#include "results/chart/plot.h"
#include "results/table.h"
#include "results/verdict.h"

namespace quelt::chart {

// The lines a histogram is read against, where they hold for every row, and
// which of them lie far off the data (FarFromData): those are left off.
struct TMarks {
    bool HasNominal = false, HasUpper = false, HasLower = false;
    double Nominal = 0, Upper = 0, Lower = 0;
    bool FarNominal = false, FarUpper = false, FarLower = false;
};
TMarks MarksOf(const TColumnPoints& points);

// The numbers in bins of at least one unit of their last decimal. The bin
// edges fall on the limits, so that a bin lies wholly within them or wholly
// beyond; a number on a limit is within.
struct TBins {
    double First = 0, Width = 1;  // the first bin's lower edge, every bin's width
    std::vector<int> Counts;
    std::vector<bool> Beyond;
    double End() const { return First + static_cast<double>(Counts.size()) * Width; }
};
TBins Bin(const std::vector<TXY>& values, const TMarks& marks, int decimals);

class THistogramChart : public platform::TDrawing {
  public:
    // No column: an empty canvas.
    THistogramChart();
    THistogramChart(const results::TTable& table, const results::TVerdicts& verdicts,
                    std::size_t column);

    void Paint(TCanvas& canvas) const override;
    // "FROM to TO: COUNT" over a bin of the chart last painted; "" elsewhere.
    std::string TipAt(TPoint point) const override;

    const std::string& Title() const { return frame_.Title(); }
    const TColumnPoints& Points() const { return points_; }
    const TMarks& Marks() const { return marks_; }
    const TBins& Bins() const { return bins_; }
    const TPlotFrame& Frame() const { return frame_; }

  private:
    TColumnPoints points_;
    TMarks marks_;
    TBins bins_;
    mutable TPlotFrame frame_;
};

}  // namespace quelt::chart
