// Arbitrary bytes as a result file: read whole, in pieces and in the one
// pass (the same table each way), then judged, summarised and reported in
// every format; its rows handed one at a time to the judge of a writer give
// the same verdicts and figures.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "results/reader.h"
#include "results/report.h"
#include "results/results.h"
#include "results/row_judge.h"
#include "results/summary.h"
#include "results/verdict.h"

namespace {

using namespace quelt::results;

std::string Cells(const TTable& table) {
    std::string out;
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        out += table.RowName(row);
        out += table.IsErrorRow(row) ? "!" : "|";
        for (std::size_t c = 0; c < table.ColumnCount(); ++c)
            out += std::to_string(static_cast<int>(table.KindAt(row, c))) + table.CellText(row, c) +
                   "|";
        out += "\n";
    }
    return out;
}

// The rows as a writer hands them over: the name, then the cells the row held.
void JudgeRows(const TTable& table, const TVerdicts& verdicts, const TSummary& summary) {
    TRowJudge judge;
    std::vector<std::string> texts = {"File Name"};
    for (const TColumn& column : table.Columns()) texts.push_back(column.Title);
    std::vector<std::string_view> cells(texts.begin(), texts.end());
    judge.Header(cells);
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        if (table.IsErrorRow(row)) {
            judge.ErrorRow();
        } else {
            const std::size_t found = std::min(table.RowCellsFound(row), table.ColumnCount() + 1);
            texts.assign(1, std::string(table.RowName(row)));
            for (std::size_t c = 0; c + 1 < found; ++c) texts.push_back(table.CellText(row, c));
            cells.assign(texts.begin(), texts.end());
            judge.Row(cells);
        }
        for (std::size_t f = 0; f < table.FeatureCount(); ++f)
            if (judge.StateOf(f) != verdicts.StateOf(row, f)) std::abort();
    }
    const TSummary mine = judge.Summary();
    for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
        const TColumnStats& a = mine.Columns[c];
        const TColumnStats& b = summary.Columns[c];
        if (a.Count != b.Count || a.Decimals != b.Decimals) std::abort();
        if (a.Count > 0 && (a.Mean != b.Mean || a.Min != b.Min || a.Max != b.Max)) std::abort();
    }
    for (std::size_t f = 0; f < table.FeatureCount(); ++f) {
        const TFeatureStats& a = mine.Features[f];
        const TFeatureStats& b = summary.Features[f];
        if (a.LimitsVary != b.LimitsVary || a.Judged != b.Judged || a.Out != b.Out) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TTable whole;
    TReadError error;
    const bool ok = ParseResult(bytes, whole, error);

    // Pieces as long as the first byte says.
    const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 64;
    TTable pieces;
    TParser parser(pieces);
    for (std::size_t at = 0; at < size; at += piece) parser.Feed(bytes.substr(at, piece));
    if (parser.Finish() != ok) std::abort();
    if (!ok) return 0;
    if (Cells(whole) != Cells(pieces)) std::abort();

    const TVerdicts verdicts(whole);
    const TSummary summary = Summarize(whole, verdicts);

    // The one pass gives the same table and verdicts.
    TResults once;
    if (!ParseResults(bytes, once, error) || Cells(once.Table) != Cells(whole)) std::abort();
    if (once.Summary.OutTotal != summary.OutTotal) std::abort();
    for (std::size_t row = 0; row < whole.RowCount(); ++row)
        for (std::size_t f = 0; f < whole.FeatureCount(); ++f)
            if (once.Verdicts.StateOf(row, f) != verdicts.StateOf(row, f)) std::abort();
    const TReportSource source{whole, verdicts, summary, "fuzz"};
    JudgeRows(whole, verdicts, summary);
    std::string out;
    for (const TFormat format : {TFormat::Text, TFormat::Csv, TFormat::Json}) {
        AppendSummary(out, source, format);
        AppendOutOfTolerance(out, source, format);
    }
    return 0;
}
