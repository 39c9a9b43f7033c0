/*
 * Serves the summary's text lines to a table control through a reordering of its rows. order_
 * holds, for each shown row, a value column, and that number indexes both the summary's text lines
 * and the result table's columns. New figures or a changed order setting rebuild it, and the cell
 * and tooltip lookups go through it, so both speak of the same line. Without figures it is empty
 * and the model has neither rows nor columns.
 */
#include "results/window/summary_model.h"

#include <algorithm>
#include <numeric>

#include "results/window/result_table_model.h"

namespace quelt {

void TSummaryModel::SetData(std::shared_ptr<const TResultFigures> figures) {
    data_ = std::move(figures);
    Order();
}

// May be called before any figures are set: the choice is kept and applied when SetData orders the
// lines.
void TSummaryModel::SetOutOfToleranceFirst(bool first) {
    if (first == outFirst_) return;
    outFirst_ = first;
    Order();
}

// Needs data_ to be set, which the callers check first. A negative Feature index counts as not out
// and must not reach the array.
bool TSummaryModel::FeatureOut(std::size_t column) const {
    const std::int32_t f = data_->Table().Column(column).Feature;
    return f >= 0 && data_->Summary.Features[static_cast<std::size_t>(f)].Out > 0;
}

void TSummaryModel::Order() {
    order_.clear();
    if (!data_) return;
    order_.resize(data_->SummaryText.Rows.size());
    std::iota(order_.begin(), order_.end(), 0);
    if (!outFirst_) return;
    // FeatureOut guards the index here, so columns without a feature count as 0 and sort behind
    // those out. With columns 0 and 1 of a feature with 1 out and column 2 of one with 3 out,
    // order_ becomes 2, 0, 1.
    auto outCount = [this](int column) -> std::size_t {
        const auto c = static_cast<std::size_t>(column);
        if (!FeatureOut(c)) return 0;
        return data_->Summary.Features[static_cast<std::size_t>(data_->Table().Column(c).Feature)]
            .Out;
    };
    // A feature's lines stay together and in their order.
    std::stable_sort(order_.begin(), order_.end(),
                     [&](int a, int b) { return outCount(a) > outCount(b); });
}

int TSummaryModel::ValueColumnOf(int row) const {
    if (row < 0 || row >= static_cast<int>(order_.size())) return -1;
    return order_[static_cast<std::size_t>(row)];
}

int TSummaryModel::RowOf(int column) const {
    const auto it = std::find(order_.begin(), order_.end(), column);
    return it == order_.end() ? -1 : static_cast<int>(it - order_.begin());
}

int TSummaryModel::RowCount() const {
    return static_cast<int>(order_.size());
}

int TSummaryModel::ColumnCount() const {
    return data_ ? static_cast<int>(data_->SummaryText.Headings.size()) : 0;
}

TTableCell TSummaryModel::Cell(int row, int column) const {
    if (!data_ || row < 0 || row >= RowCount()) return {};
    const auto line = static_cast<std::size_t>(ValueColumnOf(row));
    const auto cell = static_cast<std::size_t>(column);
    const results::TTextTable& text = data_->SummaryText;
    const std::string& heading = text.Headings[cell];
    TTableCell shown;
    shown.Text = text.Rows[line][cell];
    shown.Align = text.RightAligned[cell] ? TAlign::Right : TAlign::Left;
    if (FeatureOut(line)) {
        // The test is per feature, so every line of a feature that is out is coloured, but an
        // empty count cell stays plain.
        if ((heading == "Out" || heading == "Out %") && !text.Rows[line][cell].empty())
            shown.Background = TResultTableModel::kOutColor;
        else if (heading == "Feature")
            shown.Background = TResultTableModel::kOutFeatureColor;
    }
    return shown;
}

std::string TSummaryModel::CellToolTip(int row, int column) const {
    if (!data_ || row < 0 || row >= RowCount()) return {};
    const std::string& heading = data_->SummaryText.Headings[static_cast<std::size_t>(column)];
    if (heading == "Feature" || heading == "Kind")
        return data_->Table().Column(static_cast<std::size_t>(ValueColumnOf(row))).Title;
    return {};
}

TTableColumn TSummaryModel::Column(int column) const {
    if (!data_ || column < 0 || column >= ColumnCount()) return {};
    return {data_->SummaryText.Headings[static_cast<std::size_t>(column)], {}, TCheck::None};
}

}  // namespace quelt
