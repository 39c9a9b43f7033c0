#pragma once
// Verdicts and statistics of result rows as a writer hands them over, one
// row at a time, holding only the row at hand: for a writer that marks the
// values out of tolerance as it writes them and adds the statistics at the
// end (the workbook). The rules and figures are those of TResults, so a
// result file read back gives the same verdicts and the same summary to the
// last bit.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "results/summary.h"
#include "results/table.h"
#include "results/verdict.h"

namespace quelt::results {

class TRowJudge {
  public:
    // The header row: "File Name", then one title per value column.
    void Header(std::span<const std::string_view> cells);
    // A data row: the data file's name, then one value text per title. A
    // row of other length is judged as the reader judges a malformed one.
    void Row(std::span<const std::string_view> cells);
    // A row of a data file without header line.
    void ErrorRow();

    // The columns and features of the header; the table holds no rows.
    const TTable& Layout() const { return table_; }
    // The cells of the row given last, as the table would keep them.
    TRowCells Cells() const { return TRowCells(values_.data(), tags_.data()); }
    // The verdict of the row given last for `feature`, and its details.
    TState StateOf(std::size_t feature) const { return verdicts_.StateOf(0, feature); }
    TVerdict VerdictOf(std::size_t feature) const {
        return Judge(Cells(), table_.Feature(feature));
    }
    // The value column whose cell a verdict judged: ACT, DEV or EXC; -1
    // without verdict.
    std::int32_t JudgedColumn(std::size_t feature, TRule rule) const;

    // The counts of every row so far.
    const TVerdicts& Verdicts() const { return verdicts_; }
    // The statistics of every row so far, as Summarize gives them.
    TSummary Summary() const;

  private:
    void EndRow(bool errorRow);

    TTable table_;
    TVerdicts verdicts_;
    TSummaryBuilder total_;
    TSummaryBuilder run_;  // the rows since the last multiple of kSummaryRunRows
    std::size_t runRows_ = 0;
    std::vector<std::int64_t> values_;
    std::vector<std::uint8_t> tags_;
    std::size_t rows_ = 0;
    std::size_t errorRows_ = 0;
    std::size_t malformedRows_ = 0;
};

}  // namespace quelt::results
