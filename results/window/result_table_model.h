#pragma once
// TResultTableModel: a result file as a table model. Column 0 is the file
// name, column c + 1 the value column c of the result. Every answer is worked
// out from the core's table when the view asks, so nothing is kept per cell
// and a table of 20,000 rows by 600 columns costs no more than its visible
// part.
//
//   out of tolerance     the feature's ACT, DEV and EXC values in that row:
//                        red; its other cells: pale red; the file name: dark
//                        red text
//   not in the file      grey
//   error rows           italics, the error text in the first value column
// Tooltips give the value, the limits and the excess.

#include <memory>

#include <QAbstractTableModel>
#include <QColor>

#include "results/window/result_data.h"

namespace quelt {

class TResultTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static inline const QColor kOutColor{255, 138, 138};
    static inline const QColor kOutFeatureColor{255, 222, 222};
    static inline const QColor kNotInFileColor{222, 222, 222};
    static inline const QColor kOutNameColor{170, 0, 0};
    static inline const QColor kErrorTextColor{110, 110, 110};

    explicit TResultTableModel(QObject* parent = nullptr);

    // Shows `data` (nullptr: nothing) in place of what was shown, without
    // verdicts until SetFigures gives them.
    void SetData(std::shared_ptr<const TResultData> data);
    // The verdicts of the table shown; figures of another table are ignored.
    void SetFigures(std::shared_ptr<const TResultFigures> figures);
    const TResultData* Data() const { return data_.get(); }
    bool HasFigures() const { return figures_ != nullptr; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The value column of a model column; -1 for the file name column.
    static int ValueColumn(int modelColumn) { return modelColumn - 1; }

  private:
    QVariant NameData(std::size_t row, int role) const;
    QVariant CellData(std::size_t row, std::size_t column, int role) const;
    QVariant CellBackground(std::size_t row, std::size_t column) const;
    QString CellTip(std::size_t row, std::size_t column) const;
    QString NameTip(std::size_t row) const;
    bool RowOut(std::size_t row) const;
    results::TState StateOf(std::size_t row, std::size_t feature) const;

    std::shared_ptr<const TResultData> data_;
    std::shared_ptr<const TResultFigures> figures_;
};

// The tooltip's lines on a verdict: "ACT 25.032 is above the upper limit
// 25.020 by 0.012", "limits 24.980 to 25.020". Shared with the charts.
QString VerdictText(const results::TTable& table, std::size_t row, std::size_t feature);

}  // namespace quelt
