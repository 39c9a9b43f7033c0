// Arbitrary bytes as a result file: read whole, in pieces and in the one
// pass (the same table each way), then judged, summarised and reported in
// every format.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "results/reader.h"
#include "results/report.h"
#include "results/results.h"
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
    std::string out;
    for (const TFormat format : {TFormat::Text, TFormat::Csv, TFormat::Json}) {
        AppendSummary(out, source, format);
        AppendOutOfTolerance(out, source, format);
    }
    return 0;
}
