#pragma once
// TSummaryModel: quelt-report's summary of a result file as the rows of the
// layer's table control (platform/table.h), one row per value column (feature and kind), in the
// file's order or with the features out of tolerance first (most verdicts out first).

#include <memory>
#include <vector>

#include "platform/table.h"

#include "results/window/result_data.h"

namespace quelt {

class TSummaryModel : public TTableModel {
  public:
    void SetData(std::shared_ptr<const TResultFigures> figures);
    void SetOutOfToleranceFirst(bool first);
    bool OutOfToleranceFirst() const { return outFirst_; }

    // The result's value column shown in `row`; -1 for none.
    int ValueColumnOf(int row) const;
    // The row that shows value column `column`; -1 for none.
    int RowOf(int column) const;

    // A line is its value column, wherever the order puts it.
    std::int64_t RowKey(int row) const override { return ValueColumnOf(row); }
    int RowCount() const override;
    int ColumnCount() const override;
    TTableColumn Column(int column) const override;
    TTableCell Cell(int row, int column) const override;
    std::string CellToolTip(int row, int column) const override;

  private:
    void Order();
    bool FeatureOut(std::size_t column) const;

    std::shared_ptr<const TResultFigures> data_;
    bool outFirst_ = false;
    std::vector<int> order_;  // row -> value column
};

}  // namespace quelt
