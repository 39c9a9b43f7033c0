#pragma once
// TResultCharts: the charts of one value column of a result file, drawn by
// quelt's own chart code (results/chart) on two canvases of the platform
// layer.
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
// nothing.

#include <memory>

#include <QString>
#include <QWidget>

#include "results/chart/histogram.h"
#include "results/chart/run_chart.h"
#include "results/window/result_data.h"

class QComboBox;
class QLabel;
class QSplitter;

namespace quelt {

class TCanvasWidget;

class TResultCharts : public QWidget {
    Q_OBJECT
  public:
    explicit TResultCharts(QWidget* parent = nullptr);
    ~TResultCharts() override;

    // Keeps the column when the new data still has it.
    void SetData(std::shared_ptr<const TResultFigures> figures);
    // The value column to draw; -1 for none.
    void SetColumn(int column);
    int Column() const { return column_; }
    // Charts are drawn only while active (their tab is shown).
    void SetActive(bool active);

    // The charts as last drawn.
    const chart::TRunChart& RunChart() const { return *run_; }
    const chart::THistogramChart& Histogram() const { return *histogram_; }
    TCanvasWidget* RunView() const { return runView_; }
    TCanvasWidget* HistogramView() const { return histogramView_; }
    // What hovering over the point of `row` shows.
    QString PointTip(int row) const;
    // Writes both charts, as shown, into a PNG file.
    bool SavePng(const QString& file);

  signals:
    // The user picked another column in the charts' own list.
    void ColumnPicked(int column);

  private:
    void FillColumnList();
    void Redraw();

    std::shared_ptr<const TResultFigures> data_;
    // The figures the charts were drawn of: they read its table.
    std::shared_ptr<const TResultFigures> drawn_;
    std::unique_ptr<chart::TRunChart> run_;
    std::unique_ptr<chart::THistogramChart> histogram_;
    int column_ = -1;
    bool active_ = false;
    bool dirty_ = true;
    QComboBox* columns_;
    QLabel* note_;
    QSplitter* splitter_;
    TCanvasWidget* runView_;
    TCanvasWidget* histogramView_;
};

}  // namespace quelt
