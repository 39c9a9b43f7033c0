// The one pass of quelt-report: a file read in rounds and segments on
// worker threads, judged and summed in runs, gives the table, verdicts and
// figures of the plain reading, also where quoted cells run across the cuts.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "results/number.h"
#include "results/results.h"
#include "results/summary.h"
#include "results/verdict.h"
#include "results_test_support.h"
#include "tests/support/test_files.h"

namespace quelt::results {
namespace {

using testing_support::Dump;
using testing_support::Parse;

// Rows enough for several runs, limits that vary late, values of two
// decimals and of three.
std::string ManyRows() {
    std::string text =
        "File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL,ADR:1 SY:X LTOL,ADR:2 SY:X "
        "ACT,ADR:2 SY:X NOM,ADR:2 SY:X UTOL,ADR:3 SY:X EXC\r\n";
    for (int i = 0; i < 1300; ++i) {
        if (i % 97 == 50) {
            text += "Error in processing header for e" + std::to_string(i) + ".dat\r\n";
            continue;
        }
        const int wobble = (i * 7919) % 41 - 20;
        text += "p" + std::to_string(i) + ".dat," + FormatFixed(10 + wobble / 1000.0, 3) +
                ",10.000,0.015,-0.015," + FormatFixed(3 + wobble / 100.0, 2) + ",3.00," +
                (i == 1200 ? "0.30" : "0.25") + "," + (i % 13 == 0 ? "0.001" : "") + "\r\n";
    }
    return text;
}

// The one pass with its worker threads gives the same figures, to the last
// bit, as the table judged and summed afterwards; and they are the figures
// of the plain formulas.
TEST(OnePass, SameFiguresAsTheTableSummedAfterwards) {
    const std::string text = ManyRows();
    TResults results;
    TReadError error;
    ASSERT_TRUE(ParseResults(text, results, error));
    const TTable table = Parse(text);
    const TVerdicts verdicts(table);
    const TSummary later = Summarize(table, verdicts);
    const TSummary& once = results.Summary;

    ASSERT_EQ(once.Columns.size(), later.Columns.size());
    for (std::size_t c = 0; c < once.Columns.size(); ++c) {
        EXPECT_EQ(once.Columns[c].Count, later.Columns[c].Count) << c;
        EXPECT_EQ(once.Columns[c].Mean, later.Columns[c].Mean) << c;
        EXPECT_EQ(once.Columns[c].StdDev, later.Columns[c].StdDev) << c;
        EXPECT_EQ(once.Columns[c].Min, later.Columns[c].Min) << c;
        EXPECT_EQ(once.Columns[c].Max, later.Columns[c].Max) << c;
    }
    for (std::size_t f = 0; f < once.Features.size(); ++f) {
        EXPECT_EQ(once.Features[f].LimitsVary, later.Features[f].LimitsVary) << f;
        EXPECT_EQ(once.Features[f].Cpk, later.Features[f].Cpk) << f;
        EXPECT_EQ(once.Features[f].Out, later.Features[f].Out) << f;
    }
    EXPECT_EQ(once.OutTotal, later.OutTotal);
    for (std::size_t row = 0; row < table.RowCount(); ++row)
        for (std::size_t f = 0; f < table.FeatureCount(); ++f)
            ASSERT_EQ(results.Verdicts.StateOf(row, f), verdicts.StateOf(row, f)) << row;

    // The plain formulas over the ACT column of feature 1.
    long double sum = 0;
    std::size_t n = 0;
    for (std::size_t row = 0; row < table.RowCount(); ++row)
        if (table.IsNumberAt(row, 0)) sum += table.NumberAt(row, 0), ++n;
    const long double mean = sum / n;
    long double squares = 0;
    for (std::size_t row = 0; row < table.RowCount(); ++row)
        if (table.IsNumberAt(row, 0))
            squares += (table.NumberAt(row, 0) - mean) * (table.NumberAt(row, 0) - mean);
    EXPECT_NEAR(once.Columns[0].Mean, static_cast<double>(mean), 1e-12);
    EXPECT_NEAR(once.Columns[0].StdDev, std::sqrt(static_cast<double>(squares / (n - 1))), 1e-12);
    EXPECT_FALSE(once.Features[0].LimitsVary);
    EXPECT_TRUE(once.Features[1].LimitsVary);  // UTOL 0.30 in row 1200 only
    EXPECT_EQ(once.Features[2].Out, 99u);      // every 13th row of 1300, less the error row 923
}

}  // namespace
}  // namespace quelt::results

namespace quelt::results {
namespace {

using testing_support::Dump;
using testing_support::Parse;

// About `megabytes` MB of rows; with `quotedLines` every row's comment is a
// quoted cell of three lines, so that cuts fall inside quoted cells.
std::string BigFile(int megabytes, bool quotedLines) {
    std::string text =
        "File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X UTOL,ADR:1 SY:X LTOL,Comment\r\n";
    const std::size_t size = static_cast<std::size_t>(megabytes) << 20;
    for (int i = 0; text.size() < size; ++i) {
        text += "part-" + std::to_string(i) + ".dat," +
                FormatFixed(25 + (i % 61 - 30) / 1000.0, 3) + ",25.000,0.020,-0.020,";
        text += quotedLines ? "\"seen\r\nby \"\"QA\"\"\r\nok\"" : (i % 7 == 0 ? "x" : "");
        text += i % 1000 == 999 ? "\r\nError in processing header for e.dat\r\n" : "\r\n";
    }
    return text;
}

void ExpectSameAsPlainReading(const std::string& text, const TResults& results) {
    const TTable plain = Parse(text);
    ASSERT_EQ(results.Table.RowCount(), plain.RowCount());
    EXPECT_TRUE(Dump(results.Table) == Dump(plain));
    const TVerdicts verdicts(plain);
    const TSummary summary = Summarize(plain, verdicts);
    EXPECT_EQ(results.Summary.OutTotal, summary.OutTotal);
    EXPECT_EQ(results.Summary.Columns[0].Mean, summary.Columns[0].Mean);
    EXPECT_EQ(results.Summary.Columns[0].StdDev, summary.Columns[0].StdDev);
    EXPECT_EQ(results.Summary.ErrorRows, plain.ErrorRowCount());
    for (std::size_t row = 0; row < plain.RowCount(); ++row)
        ASSERT_EQ(results.Verdicts.StateOf(row, 0), verdicts.StateOf(row, 0)) << row;
}

TEST(OnePass, SegmentsFromMemory) {
    for (const bool quoted : {false, true}) {
        const std::string text = BigFile(5, quoted);
        TResults results;
        TReadError error;
        ASSERT_TRUE(ParseResults(text, results, error));
        ExpectSameAsPlainReading(text, results);
    }
}

// More than one round of reading, rows across the rounds' ends.
TEST(OnePass, RoundsFromAFile) {
    quelt::testing_support::TScratchDir dir;
    for (const bool quoted : {false, true}) {
        const std::string text = BigFile(18, quoted);
        TResults results;
        TReadError error;
        ASSERT_TRUE(ReadResults(dir.Put("r.txt", text), results, error));
        ExpectSameAsPlainReading(text, results);
    }
}

// A last row cut off in its writing, after rows enough for the segments of
// the worker threads and in a file read from standard input alike: its cut
// value ("-0.0", below every real one) is in no figure.
TEST(OnePass, TornLastRowIsInNoFigure) {
    quelt::testing_support::TScratchDir dir;
    const std::string text = BigFile(5, false) + "torn.dat,-0.0";
    TResults results;
    TReadError error;
    ASSERT_TRUE(ParseResults(text, results, error));
    ExpectSameAsPlainReading(text, results);
    EXPECT_EQ(results.Summary.UnfinishedRows, 1u);
    EXPECT_EQ(results.Table.UnfinishedRowName(), "torn.dat");
    EXPECT_GT(results.Summary.Columns[0].Min, 9.0);
    std::ifstream in(dir.Put("r.txt", text), std::ios::binary);
    TResults fromStream;
    ASSERT_TRUE(ReadResults(in, fromStream, error));
    EXPECT_EQ(fromStream.Summary.Rows, results.Summary.Rows);
    EXPECT_EQ(fromStream.Summary.UnfinishedRows, 1u);
    EXPECT_EQ(fromStream.Summary.Columns[0].Min, results.Summary.Columns[0].Min);
}

TEST(OnePass, Failures) {
    quelt::testing_support::TScratchDir dir;
    TResults results;
    TReadError error;
    EXPECT_FALSE(ReadResults(dir.Path() / "none.txt", results, error));
    EXPECT_EQ(error.Failure, TReadFailure::OpenFailed);
    EXPECT_FALSE(
        ReadResults(dir.Put("d.dat", "ADR|\r\n" + std::string(5 << 20, 'x')), results, error));
    EXPECT_EQ(error.Failure, TReadFailure::NotAResult);
    EXPECT_FALSE(ParseResults("", results, error));
    EXPECT_EQ(error.Failure, TReadFailure::NotAResult);
    EXPECT_TRUE(ParseResults("File Name", results, error));
    EXPECT_EQ(results.Table.RowCount(), 0u);
}

}  // namespace
}  // namespace quelt::results
