#pragma once
// TRunChart: the numbers of one value column in row order, against the
// nominal, the limits (stepped where they change from row to row) and the
// mean; the points out of tolerance in red. Hovering over a point names its
// row and value.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "results/chart/column_points.h"
#include "results/chart/plot.h"
#include "results/table.h"
#include "results/verdict.h"

namespace quelt::chart {

// Beyond this many points the line alone shows them; the red ones stay marked.
inline constexpr std::size_t kMostMarkedPoints = 1000;
// How near a point the pointer must come, in pixels, to name it.
inline constexpr double kHitRadius = 8;

class TRunChart : public platform::TDrawing {
  public:
    // No column: an empty canvas.
    TRunChart();
    // The chart of `column`; `table` must outlive it (hovering reads its cells).
    TRunChart(const results::TTable& table, const results::TVerdicts& verdicts, std::size_t column);

    void Paint(TCanvas& canvas) const override;
    // The point's row tip (RowTip, then what SetTipMore adds); "" away from points.
    std::string TipAt(TPoint point) const override;

    // The table row of the value nearest `point` of the chart last painted,
    // within kHitRadius pixels; -1 for none.
    std::ptrdiff_t RowAt(TPoint point) const;
    // "NAME (row N)" and "TITLE VALUE", one line each.
    std::string RowTip(std::size_t row) const;
    // More lines of a row's tip (the window adds its verdict).
    void SetTipMore(std::function<std::string(std::size_t row)> more) { more_ = std::move(more); }

    bool HasColumn() const { return table_ != nullptr; }
    const std::string& Title() const { return frame_.Title(); }
    const TColumnPoints& Points() const { return points_; }
    // The stepped lines drawn (empty where the column has none).
    const std::vector<TXY>& NominalLine() const { return nominal_; }
    const std::vector<TXY>& UpperLine() const { return upper_; }
    const std::vector<TXY>& LowerLine() const { return lower_; }
    bool LimitsVary() const { return upper_.size() > 2 || lower_.size() > 2; }
    // The axes and the layout of the chart last painted.
    const TPlotFrame& Frame() const { return frame_; }

  private:
    const results::TTable* table_ = nullptr;
    std::size_t column_ = 0;
    TColumnPoints points_;
    std::vector<TXY> nominal_, upper_, lower_;
    mutable TPlotFrame frame_;
    std::function<std::string(std::size_t)> more_;
};

}  // namespace quelt::chart
