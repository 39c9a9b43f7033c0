#pragma once
// TResultTableModel: a result file as the rows of the layer's table control
// (platform/table.h). Column 0 is the file name, column c + 1 the value
// column c of the result. Every answer is worked out from the core's table
// when the control asks, so nothing is kept per cell and a table of 20,000
// rows by 600 columns costs no more than its visible part.
//
//   out of tolerance     the feature's ACT, DEV and EXC values in that row:
//                        red; its other cells: pale red; the file name: dark
//                        red text
//   not in the file      grey
//   error rows           italics, the error text in the first value column
// Tooltips give the value, the limits and the excess.

#include <memory>
#include <string>

#include "platform/table.h"
#include "results/window/result_data.h"

namespace quelt {

class TResultTableModel : public TTableModel {
  public:
    static constexpr TColor kOutColor{255, 138, 138};
    static constexpr TColor kOutFeatureColor{255, 222, 222};
    static constexpr TColor kNotInFileColor{222, 222, 222};
    static constexpr TColor kOutNameColor{170, 0, 0};
    static constexpr TColor kErrorTextColor{110, 110, 110};

    // Shows `data` (nullptr: nothing) in place of what was shown, without
    // verdicts until SetFigures gives them.
    void SetData(std::shared_ptr<const TResultData> data);
    // The verdicts of the table shown; figures of another table are ignored.
    // Returns whether they were taken (the control then shows them).
    bool SetFigures(std::shared_ptr<const TResultFigures> figures);
    const TResultData* Data() const { return data_.get(); }
    bool HasFigures() const { return figures_ != nullptr; }

    int RowCount() const override;
    int ColumnCount() const override;
    TTableColumn Column(int column) const override;
    TTableCell Cell(int row, int column) const override;
    std::string CellToolTip(int row, int column) const override;

    // The value column of a model column; -1 for the file name column.
    static int ValueColumn(int modelColumn) { return modelColumn - 1; }

  private:
    TTableCell NameCell(std::size_t row) const;
    TTableCell ValueCell(std::size_t row, std::size_t column) const;
    std::optional<TColor> CellBackground(std::size_t row, std::size_t column) const;
    std::string CellTip(std::size_t row, std::size_t column) const;
    std::string NameTip(std::size_t row) const;
    bool RowOut(std::size_t row) const;
    results::TState StateOf(std::size_t row, std::size_t feature) const;

    std::shared_ptr<const TResultData> data_;
    std::shared_ptr<const TResultFigures> figures_;
};

// The tooltip's lines on a verdict: "ACT 25.032 is above the upper limit
// 25.020 by 0.012", "limits 24.980 to 25.020". Shared with the charts.
std::string VerdictText(const results::TTable& table, std::size_t row, std::size_t feature);

}  // namespace quelt
