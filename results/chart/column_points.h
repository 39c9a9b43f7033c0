#pragma once
// The numbers of one value column, as the charts draw them: the rows that
// hold a number (blanks, texts and error rows are left out), which of them
// are out of tolerance, the nominal and limits each row is judged against,
// and their mean.
//
// ACT columns are drawn against NOM, NOM + UTOL and NOM + LTOL, DEV columns
// against 0, UTOL and LTOL; other columns have no lines. Only the values a
// verdict judges are red (ACT, DEV, EXC), by results/verdict.

#include <cstddef>
#include <string>
#include <vector>

#include "results/table.h"
#include "results/verdict.h"

namespace quelt::chart {

// A point in the chart's own units: X the row number from 1.
struct TXY {
    double X = 0, Y = 0;
    bool operator==(const TXY&) const = default;
};

struct TColumnPoints {
    std::vector<TXY> Values;
    std::vector<std::size_t> Rows;           // the table row of each value
    std::vector<bool> Out;                   // each value: out of tolerance
    std::vector<TXY> Nominal, Upper, Lower;  // per row that has them
    int Decimals = 0;                        // of the numbers and limits
    double Mean = 0;                         // of Values, when there are any
    std::size_t RowCount = 0;                // rows of the table, error rows included
    std::string Title;                       // the column's
    std::string KindName;                    // "ACT", ...; "" for other columns
};

TColumnPoints PointsOf(const results::TTable& table, const results::TVerdicts& verdicts,
                       std::size_t column);

// Per-row values as a stepped line: each row's value over [row - 0.5,
// row + 0.5], runs of one value as one stretch. A value that never changes
// gives two points.
std::vector<TXY> Steps(const std::vector<TXY>& points);
// The one value of a stepped line that never changes.
bool Constant(const std::vector<TXY>& steps, double& value);

}  // namespace quelt::chart
