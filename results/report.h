#pragma once
// The reports on a result file: the summary per feature and kind, and the
// list of verdicts out of tolerance, as text tables (for a terminal or a
// window), CSV or JSON. Numbers carry the decimals their data have: the most
// decimals of the column's values, two more for s, Cp and Cpk.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "results/summary.h"
#include "results/table.h"
#include "results/verdict.h"

namespace quelt::results {

enum class TFormat { Text, Csv, Json };

struct TReportSource {
    const TTable& Table;
    const TVerdicts& Verdicts;
    const TSummary& Summary;
    std::string_view Label;  // names the result file in the report
};

// A report as a table of texts, ready to show.
struct TTextTable {
    std::vector<std::string> Headings;
    std::vector<bool> RightAligned;  // by column: numbers are
    std::vector<std::vector<std::string>> Rows;
};

// One line per value column: Feature, Kind, n, Mean, s, Min, Max, Range;
// on the line of a feature's ACT column (or its first one without ACT) also
// Lower, Upper, Cp, Cpk, Judged, Out, Out % and a note ("limits vary").
TTextTable SummaryTable(const TReportSource& source);
// One line per verdict out of tolerance: Row, File, Feature, Rule, Value,
// Lower, Upper, Excess.
TTextTable OutOfToleranceTable(const TReportSource& source);

// The table with its columns aligned, two blanks apart; LF line ends. Its
// cells' control characters are written as escapes (TerminalText).
void AppendAligned(std::string& out, const TTextTable& table);
// The table as CSV, cells quoted as RFC 4180 has it; CR LF line ends.
void AppendCsv(std::string& out, const TTextTable& table);

// The whole summary: in text a few lines on the file, then the aligned
// table; in CSV the table; in JSON one object.
void AppendSummary(std::string& out, const TReportSource& source, TFormat format);
void AppendOutOfTolerance(std::string& out, const TReportSource& source, TFormat format);

// The decimals of a share out of tolerance in percent, for `judged` verdicts:
// as many as one verdict moves the share (at least one).
int PercentDecimals(std::size_t judged);

}  // namespace quelt::results
