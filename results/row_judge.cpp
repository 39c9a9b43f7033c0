/*
 * Judges and sums rows one at a time while holding a single row's cells. Header lays out the
 * columns and starts the sums, so it has to come before the first row. Row and ErrorRow then
 * overwrite the same cell buffers and pass through EndRow, which feeds the verdicts and the open
 * run of statistics.
 */
#include "results/row_judge.h"

#include <algorithm>

#include "results/reader.h"

namespace quelt::results {

void TRowJudge::Header(std::span<const std::string_view> cells) {
    std::vector<TColumn> columns;
    std::vector<TFeature> features;
    LayOutColumns(cells.empty() ? cells : cells.subspan(1), columns, features);
    table_ = TTable();
    table_.SetColumns(std::move(columns), std::move(features));
    values_.assign(table_.ColumnCount() + 1, 0);  // never empty, so data() is a row
    tags_.assign(table_.ColumnCount() + 1, tag::kMissing);
    verdicts_.Start(table_, TVerdicts::TKeep::LastRow);
    total_.Start(table_);
    run_.Start(table_);
    runRows_ = rows_ = errorRows_ = malformedRows_ = 0;
}

void TRowJudge::Row(std::span<const std::string_view> cells) {
    const std::size_t columns = table_.ColumnCount();
    const std::size_t given = cells.empty() ? 0 : std::min(cells.size() - 1, columns);
    for (std::size_t c = 0; c < given; ++c) tag::OfText(cells[c + 1], values_[c], tags_[c]);
    // The buffers still hold the row before, so what this row lacks must be cleared. With 5
    // columns and a name plus 3 values, indexes 3 and 4 become missing, and so does the spare
    // index 5.
    std::fill(values_.begin() + static_cast<std::ptrdiff_t>(given), values_.end(), 0);
    std::fill(tags_.begin() + static_cast<std::ptrdiff_t>(given), tags_.end(), tag::kMissing);
    if (cells.size() != columns + 1) ++malformedRows_;
    EndRow(false);
}

void TRowJudge::ErrorRow() {
    std::fill(values_.begin(), values_.end(), 0);
    std::fill(tags_.begin(), tags_.end(), tag::kMissing);
    ++errorRows_;
    EndRow(true);
}

void TRowJudge::EndRow(bool errorRow) {
    ++rows_;
    verdicts_.AddRow(Cells(), errorRow);
    run_.AddRow(Cells(), errorRow);
    // Summed in runs as TResults sums them, so the figures match its own.
    if (++runRows_ == kSummaryRunRows) {
        total_.Merge(run_);
        run_.Start(table_);
        runRows_ = 0;
    }
}

std::int32_t TRowJudge::JudgedColumn(std::size_t feature, TRule rule) const {
    const TFeature& f = table_.Feature(feature);
    switch (rule) {
        case TRule::Act:
            return f.ColumnOf(TKind::Act);
        case TRule::Dev:
            return f.ColumnOf(TKind::Dev);
        case TRule::Exc:
            return f.ColumnOf(TKind::Exc);
        case TRule::None:
            break;
    }
    return -1;
}

TSummary TRowJudge::Summary() const {
    // The open run is merged into a copy, so rows can still follow. After 300 rows total_ holds
    // 256 and run_ the other 44.
    TSummaryBuilder total = total_;
    if (runRows_ > 0) total.Merge(run_);
    TSummary summary = total.Finish(table_, verdicts_);
    // Finish takes these counts from the table, which holds no rows here, so the judge's own
    // replace them.
    summary.Rows = rows_;
    summary.ErrorRows = errorRows_;
    summary.MalformedRows = malformedRows_;
    return summary;
}

}  // namespace quelt::results
