// The new result formats as a spreadsheet reads them: LibreOffice headless
// opens the workbook, and the decimal-comma CSV with a German import filter,
// and converts them to plain CSV. Every number must come back as the number
// of today's CSV (the workbook also showing its digits), every text as it
// was, every cell in its column. One LibreOffice start per test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/result_format.h"
#include "results/number.h"
#include "results/report.h"
#include "results/results.h"
#include "workbook_test_support.h"

namespace quelt {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TScratchDir;
using workbook_testing::ParseCsv;
using workbook_testing::Soffice;
using workbook_testing::TRow;
using workbook_testing::WriteResult;

// Names that a separator, a quote or a blank could split or shift, numbers
// of every shape the data files hold, text values, missing and blank cells.
const std::vector<TRow> kRows = {
    {"File Name", "ADR:10 SY:X ACT", "ADR:10 SY:X NOM", "ADR:10 SY:X UTOL", "ADR:10 SY:X LTOL",
     "ADR:10 SY:X DEV", "ADR:20 SY:; EXC"},
    {"a;b.dat", "25.010", "25.000", "0.050", "-0.050", "0.010", ""},
    {"c,d.dat", "368.726", "368.700", "0.020", "-0.020", "0.026", "0.006"},
    {"e\"f\".dat", "-0.000", "0.000", "0.010", "-0.010", "-0.000", " "},
    {"g h .dat", "1234.5", " ", "0.5", "-0.5", "n/a", "1.5e-3"},
    {"bad;header.dat"},
    {"i.dat", "25.5x", "0", "+1.5", "-12.3456", "", "-0.050"},
};

// The cells of a row, padded with empty ones to `width`.
TRow Padded(TRow row, std::size_t width) {
    row.resize(std::max(row.size(), width));
    return row;
}

bool NumberOf(const std::string& text, results::TNumberText& number) {
    return results::ReadNumber(text, number);
}

// A cell read back against the cell written: a number as the same number
// (with `digits`, also with the same decimals shown), else the same text; a
// value the data file does not hold comes back empty.
void ExpectSameCell(const std::string& written, const std::string& read, bool digits,
                    const std::string& where) {
    results::TNumberText number;
    if (written == " ") {
        EXPECT_EQ(read, "") << where;
    } else if (NumberOf(written, number)) {
        results::TNumberText back;
        ASSERT_TRUE(NumberOf(read, back)) << where << ": " << read;
        EXPECT_EQ(back.Value, number.Value) << where << ": " << read;
        if (digits) {
            EXPECT_EQ(back.Decimals, number.Decimals) << where << ": " << read;
        }
    } else {
        EXPECT_EQ(read, written) << where;
    }
}

void ExpectSameRows(const std::vector<TRow>& written, const std::vector<TRow>& read, bool digits) {
    ASSERT_EQ(read.size(), written.size());
    const std::size_t width = written[0].size();
    for (std::size_t r = 0; r < written.size(); ++r) {
        TRow expected = written[r];
        if (r > 0 && expected.size() == 1)
            expected[0] = "Error in processing header for " + expected[0];
        expected = Padded(expected, width);
        const TRow got = Padded(read[r], width);
        ASSERT_EQ(got.size(), width) << "row " << r << " has more cells";
        for (std::size_t c = 0; c < width; ++c) {
            const std::string where = "row " + std::to_string(r) + " column " + std::to_string(c);
            if (r == 0 || c == 0)
                EXPECT_EQ(got[c], expected[c]) << where;
            else
                ExpectSameCell(expected[c], got[c], digits, where);
        }
    }
}

// Plain CSV out of LibreOffice: commas, UTF-8, numbers as shown or as held.
std::string CsvExport(bool asShown, bool everySheet) {
    return std::string("'csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,") +
           (asShown ? "true" : "false") + ",false,false" + (everySheet ? ",-1'" : "'");
}

TEST(ReadBack, WorkbookHoldsTheNumbersAndTextsOfTheCsv) {
    TScratchDir dir;
    ASSERT_TRUE(WriteResult(TResultFormat::Csv, dir.Path() / "result.txt", kRows));
    ASSERT_TRUE(WriteResult(TResultFormat::Workbook, dir.Path() / "result.xlsx", kRows));
    ASSERT_TRUE(
        Soffice(dir.Path(), "--convert-to " + CsvExport(true, true) + " --outdir out result.xlsx"))
        << ReadBytes(dir.Path() / "soffice.log");
    const std::vector<TRow> sheet = ParseCsv(ReadBytes(dir.Path() / "out" / "result-Results.csv"));
    ExpectSameRows(kRows, sheet, true);

    // The Summary sheet shows quelt-report's summary of today's CSV.
    results::TResults results;
    results::TReadError error;
    ASSERT_TRUE(results::ReadResults(dir.Path() / "result.txt", results, error));
    std::string report;
    results::AppendSummary(report, {results.Table, results.Verdicts, results.Summary, "r"},
                           results::TFormat::Csv);
    const std::vector<TRow> expected = ParseCsv(report);
    const std::vector<TRow> summary =
        ParseCsv(ReadBytes(dir.Path() / "out" / "result-Summary.csv"));
    ASSERT_EQ(summary.size(), 5 + expected.size());
    EXPECT_EQ(Padded(summary[0], 2)[1], std::to_string(results.Summary.Rows));
    EXPECT_EQ(Padded(summary[2], 2)[1], std::to_string(results.Summary.OutTotal));
    for (std::size_t r = 0; r < expected.size(); ++r)
        EXPECT_EQ(Padded(summary[5 + r], expected[r].size()),
                  Padded(expected[r], summary[5 + r].size()))
            << "summary line " << r;
}

TEST(ReadBack, DecimalCommaCsvReadsRightInAGermanSpreadsheet) {
    TScratchDir dir;
    ASSERT_TRUE(WriteResult(TResultFormat::CsvDecimalComma, dir.Path() / "result.csv", kRows));
    // Semicolons, double quotes, UTF-8, from line 1, German (1031).
    ASSERT_TRUE(Soffice(dir.Path(), "--infilter=CSV:59,34,76,1,,1031 --convert-to " +
                                        CsvExport(false, false) + " --outdir out result.csv"))
        << ReadBytes(dir.Path() / "soffice.log");
    ExpectSameRows(kRows, ParseCsv(ReadBytes(dir.Path() / "out" / "result.csv")), false);
}

}  // namespace
}  // namespace quelt
