// Rows judged one at a time as a writer hands them over give the verdicts
// and the summary that reading the same rows back from a result file gives,
// to the last bit: over several runs of 256 rows, with error rows, short
// rows, cells of every kind and limits that change from one row to the next.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "results/results.h"
#include "results/row_judge.h"

namespace quelt::results {
namespace {

using TCells = std::vector<std::string>;

// The cells as quelt writes them, none holding a comma.
std::string CsvLine(const TCells& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i > 0 ? "," : "") + cells[i];
    return line + "\r\n";
}

std::vector<std::string_view> Views(const TCells& cells) {
    return {cells.begin(), cells.end()};
}

struct TRows {
    TCells Header;
    std::vector<TCells> Rows;  // one cell: an error row
};

// 700 rows of two features with tolerances, one listed twice, a column of
// text, values out of tolerance now and then, and limits of feature 20 that
// change for a few rows inside one run of 256, and back.
TRows Sample() {
    TRows rows;
    rows.Header = {"File Name",
                   "ADR:10 SY:X ACT",
                   "ADR:10 SY:X NOM",
                   "ADR:10 SY:X UTOL",
                   "ADR:10 SY:X LTOL",
                   "ADR:10 SY:X DEV",
                   "ADR:20 SY:D ACT",
                   "ADR:20 SY:D NOM",
                   "ADR:20 SY:D UTOL",
                   "ADR:20 SY:D EXC",
                   "Note",
                   "ADR:10 SY:X ACT",
                   "ADR:10 SY:X DEV"};
    for (int r = 0; r < 700; ++r) {
        const std::string name = "part" + std::to_string(r) + ".dat";
        if (r % 97 == 13) {
            rows.Rows.push_back({name});
            continue;
        }
        const int act = 25000 + (r * 37 % 61) - 30;  // thousandths
        char text[32];
        std::snprintf(text, sizeof text, "%d.%03d", act / 1000, act % 1000);
        const std::string dev = (act >= 25000 ? "" : "-") + std::string("0.") +
                                std::to_string(1000 + std::abs(act - 25000)).substr(1);
        TCells row = {name, text, "25.000", "0.020", "-0.020", dev};
        const bool changed = r >= 300 && r < 310 && r != 305;
        row.insert(row.end(),
                   {r % 5 == 0 ? " " : "80.1" + std::to_string(r % 7), "80.000",
                    changed ? "0.150" : "0.10", r % 11 == 0 ? "0.5" : "", r % 3 == 0 ? "ok" : "-"});
        if (r % 89 == 7) {
            rows.Rows.push_back(row);  // short: the last two columns are missing
            continue;
        }
        row.insert(row.end(), {r % 13 == 0 ? "+1.5e1" : text, r % 17 == 0 ? "-0.000" : dev});
        rows.Rows.push_back(row);
    }
    return rows;
}

void ExpectSameSummary(const TSummary& a, const TSummary& b) {
    EXPECT_EQ(a.Rows, b.Rows);
    EXPECT_EQ(a.ErrorRows, b.ErrorRows);
    EXPECT_EQ(a.MalformedRows, b.MalformedRows);
    EXPECT_EQ(a.OutTotal, b.OutTotal);
    EXPECT_EQ(a.OutRows, b.OutRows);
    ASSERT_EQ(a.Columns.size(), b.Columns.size());
    ASSERT_EQ(a.Features.size(), b.Features.size());
    // Bit for bit: the same sums in the same order.
    for (std::size_t c = 0; c < a.Columns.size(); ++c) {
        const TColumnStats& x = a.Columns[c];
        const TColumnStats& y = b.Columns[c];
        EXPECT_EQ(x.Count, y.Count) << c;
        EXPECT_EQ(x.Mean, y.Mean) << c;
        EXPECT_EQ(x.StdDev, y.StdDev) << c;
        EXPECT_EQ(x.Min, y.Min) << c;
        EXPECT_EQ(x.Max, y.Max) << c;
        EXPECT_EQ(x.Range, y.Range) << c;
        EXPECT_EQ(x.Decimals, y.Decimals) << c;
    }
    for (std::size_t f = 0; f < a.Features.size(); ++f) {
        const TFeatureStats& x = a.Features[f];
        const TFeatureStats& y = b.Features[f];
        EXPECT_EQ(x.LimitsVary, y.LimitsVary) << f;
        EXPECT_EQ(x.Lower, y.Lower) << f;
        EXPECT_EQ(x.Upper, y.Upper) << f;
        EXPECT_EQ(x.Cp, y.Cp) << f;
        EXPECT_EQ(x.Cpk, y.Cpk) << f;
        EXPECT_EQ(x.Judged, y.Judged) << f;
        EXPECT_EQ(x.Out, y.Out) << f;
    }
}

TEST(RowJudge, GivesTheVerdictsAndSummaryOfTheFileReadBack) {
    const TRows sample = Sample();
    std::string file = CsvLine(sample.Header);
    TRowJudge judge;
    judge.Header(Views(sample.Header));
    std::vector<std::vector<TState>> states;
    std::vector<std::vector<std::string>> excesses;
    for (const TCells& row : sample.Rows) {
        if (row.size() == 1) {
            file += "Error in processing header for " + row[0] + "\r\n";
            judge.ErrorRow();
        } else {
            file += CsvLine(row);
            judge.Row(Views(row));
        }
        auto& s = states.emplace_back();
        auto& e = excesses.emplace_back();
        for (std::size_t f = 0; f < judge.Layout().FeatureCount(); ++f) {
            s.push_back(judge.StateOf(f));
            const TVerdict v = judge.VerdictOf(f);
            e.push_back(FormatFixed(v.Excess, v.Decimals) + std::string(RuleName(v.Rule)));
        }
    }

    TResults read;
    TReadError error;
    ASSERT_TRUE(ParseResults(file, read, error));
    ASSERT_EQ(judge.Layout().FeatureCount(), read.Table.FeatureCount());
    ASSERT_EQ(read.Table.RowCount(), sample.Rows.size());
    std::size_t out = 0;
    for (std::size_t row = 0; row < read.Table.RowCount(); ++row) {
        for (std::size_t f = 0; f < read.Table.FeatureCount(); ++f) {
            EXPECT_EQ(states[row][f], read.Verdicts.StateOf(row, f)) << row << " " << f;
            const TVerdict v = Judge(read.Table, row, f);
            EXPECT_EQ(excesses[row][f],
                      FormatFixed(v.Excess, v.Decimals) + std::string(RuleName(v.Rule)))
                << row << " " << f;
            if (states[row][f] == TState::Out) ++out;
        }
    }
    EXPECT_GT(out, 20u);  // the sample does hold values out of tolerance
    const TSummary summary = judge.Summary();
    EXPECT_TRUE(summary.Features[1].LimitsVary);
    EXPECT_EQ(summary.MalformedRows, 8u);
    ExpectSameSummary(summary, read.Summary);
}

TEST(RowJudge, CellsOfTheLastRowAndTheColumnJudged) {
    const TCells header = {"File Name",       "ADR:1 SY:X ACT", "ADR:1 SY:X NOM",
                           "ADR:1 SY:X UTOL", "ADR:1 SY:X DEV", "ADR:2 SY:Y EXC"};
    TRowJudge judge;
    judge.Header(Views(header));
    const TCells row = {"a.dat", "10.5", "10", "0.4", "", "0.25"};
    judge.Row(Views(row));
    const TRowCells cells = judge.Cells();
    EXPECT_TRUE(cells.IsNumber(0));
    EXPECT_EQ(cells.Decimals(0), 1);
    EXPECT_TRUE(cells.IsEmpty(3));
    ASSERT_EQ(judge.StateOf(0), TState::Out);
    EXPECT_EQ(judge.JudgedColumn(0, judge.VerdictOf(0).Rule), 0);
    ASSERT_EQ(judge.StateOf(1), TState::Out);
    EXPECT_EQ(judge.JudgedColumn(1, judge.VerdictOf(1).Rule), 4);
    EXPECT_EQ(judge.JudgedColumn(1, TRule::Act), -1);

    judge.ErrorRow();  // leaves no cells of the row before
    EXPECT_FALSE(judge.Cells().IsNumber(0));
    EXPECT_EQ(judge.StateOf(0), TState::None);
    EXPECT_EQ(judge.Summary().Rows, 2u);
    EXPECT_EQ(judge.Summary().OutRows, 1u);
}

}  // namespace
}  // namespace quelt::results
