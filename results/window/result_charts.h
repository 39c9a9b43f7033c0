#pragma once
// TResultCharts: the charts of one value column of a result file.
//
//   run chart   the column's numbers in row order; the nominal, upper and
//               lower limit as lines (stepped where they change from row to
//               row); the points out of tolerance in red; hovering over a
//               point names its data file
//   histogram   the numbers in bins, bins beyond a limit in red, the limits
//               and the nominal as upright lines
//
// ACT columns are drawn against NOM, NOM + UTOL and NOM + LTOL, DEV columns
// against 0, UTOL and LTOL; other columns have no lines. The charts are
// built when shown, so a table that changes while they are hidden costs
// nothing.

#include <memory>

#include <QString>
#include <QWidget>

#include "results/window/result_data.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QSplitter;

namespace quelt {

class TResultCharts : public QWidget {
    Q_OBJECT
  public:
    explicit TResultCharts(QWidget* parent = nullptr);

    // Keeps the column when the new data still has it.
    void SetData(std::shared_ptr<const TResultFigures> figures);
    // The value column to draw; -1 for none.
    void SetColumn(int column);
    int Column() const { return column_; }
    // Charts are drawn only while active (their tab is shown).
    void SetActive(bool active);

    QChart* RunChart() const;
    QChart* Histogram() const;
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
    void DrawRunChart();
    void DrawHistogram();
    void ShowPointTip(const QPointF& point, bool hovering);

    std::shared_ptr<const TResultFigures> data_;
    int column_ = -1;
    bool active_ = false;
    bool dirty_ = true;
    QComboBox* columns_;
    QLabel* note_;
    QSplitter* splitter_;
    QChartView* runView_;
    QChartView* histogramView_;
};

}  // namespace quelt
