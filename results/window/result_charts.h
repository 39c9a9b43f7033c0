#pragma once
// TResultCharts: the charts of one value column of a result file, drawn by
// quelt's own chart code (results/chart) on one canvas of the platform
// layer, the run chart above the histogram.
//
//   run chart   the column's numbers in row order; the nominal, upper and
//               lower limit as lines (stepped where they change from row to
//               row) and the mean; the points out of tolerance in red;
//               hovering over a point names its data file and verdict
//   histogram   the numbers in bins, bins beyond a limit in red, the limits,
//               the nominal and the mean as upright lines
//
// ACT columns are drawn against NOM, NOM + UTOL and NOM + LTOL, DEV columns
// against 0, UTOL and LTOL; other columns have no lines. The charts are
// built when shown, so a table that changes while they are hidden costs
// nothing. The window around them shows the column list and the note
// (ColumnTitles, Note), told by the change callback.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas_view.h"
#include "results/chart/chart_stack.h"
#include "results/chart/histogram.h"
#include "results/chart/run_chart.h"
#include "results/window/result_data.h"

namespace quelt {

class TResultCharts {
  public:
    // The canvas is made a child of `parent`.
    explicit TResultCharts(TWindowHandle parent);
    // On a canvas made elsewhere (a page's TControlKind::Canvas), which
    // outlives the charts.
    explicit TResultCharts(TCanvasControl view);
    ~TResultCharts();
    TResultCharts(const TResultCharts&) = delete;
    TResultCharts& operator=(const TResultCharts&) = delete;

    // Keeps the column when the new data still has it.
    void SetData(std::shared_ptr<const TResultFigures> figures);
    // The value column to draw; -1 for none.
    void SetColumn(int column);
    int Column() const { return column_; }
    // Charts are drawn only while active (their tab is shown).
    void SetActive(bool active);

    // The titles of the value columns, to pick one; the note on the column
    // drawn ("No numbers in this column.", or empty).
    const std::vector<std::string>& ColumnTitles() const { return titles_; }
    const std::string& Note() const { return note_; }
    // Runs when the titles, the column or the note changed.
    void SetOnChanged(std::function<void()> changed) { changed_ = std::move(changed); }

    // The charts as last drawn.
    const chart::TRunChart& RunChart() const { return *run_; }
    const chart::THistogramChart& Histogram() const { return *histogram_; }
    // The canvas that shows both.
    TWindowHandle ViewHandle() const { return view_.Handle; }
    // What hovering over the point of `row` shows (UTF-8).
    std::string PointTip(int row) const;
    // Writes both charts, as shown, into a PNG file.
    bool SavePng(const std::filesystem::path& file) const;

  private:
    void FillColumnList();
    void Redraw();
    void Changed() const {
        if (changed_) changed_();
    }

    std::shared_ptr<const TResultFigures> data_;
    // The figures the charts were drawn of: they read its table.
    std::shared_ptr<const TResultFigures> drawn_;
    std::unique_ptr<chart::TRunChart> run_;
    std::unique_ptr<chart::THistogramChart> histogram_;
    chart::TChartStack stack_;
    int column_ = -1;
    bool active_ = false;
    bool dirty_ = true;
    std::vector<std::string> titles_;
    std::string note_;
    std::function<void()> changed_;
    TCanvasControl view_;
};

}  // namespace quelt
