// The results core reads every format quelt writes: the same rows written
// as comma CSV, as decimal-comma CSV and as a workbook (also one that a
// spreadsheet has saved again) give the same reports; a damaged workbook is
// a clear error.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <fstream>
#include <string>
#include <vector>

#include "formats/result_format.h"
#include "results/report.h"
#include "results/results.h"
#include "tests/core/formats/workbook/workbook_test_support.h"

namespace quelt {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TScratchDir;
using workbook_testing::Soffice;
using workbook_testing::TRow;
using workbook_testing::WriteResult;

// Names a separator or a quote could split, numbers of every shape, values
// out of tolerance by each rule, text, blank and missing cells, an error row.
const std::vector<TRow> kRows = {
    {"File Name", "ADR:10 SY:X ACT", "ADR:10 SY:X NOM", "ADR:10 SY:X UTOL", "ADR:10 SY:X LTOL",
     "ADR:10 SY:X DEV", "ADR:20 SY:; EXC", "Comment"},
    {"a;b.dat", "25.010", "25.000", "0.050", "-0.050", "0.010", "", "ok"},
    {"c,d.dat", "25.071", "25.000", "0.050", "-0.050", "0.071", "0.006", ""},
    {"e\"f\".dat", "-0.000", " ", "0.010", "-0.010", "-0.000", "0", "say \"hi\""},
    {"g h .dat", "1234.5", "1234.0", "0.5", "-0.5", "n/a", "1.5e-3", ""},
    {"bad;header.dat"},
    {"i.dat", "25.5x", "0", "+1.5", "-12.3456", "", "-0.050", "x,y"},
    {"j.dat", "24.940", "25.000", "0.050", "-0.050", "-0.060", "", ""},
};

// The summary and the list out of tolerance, without the line naming the file.
std::string Reports(const results::TResults& read) {
    const results::TReportSource source{read.Table, read.Verdicts, read.Summary, "r"};
    std::string out;
    results::AppendSummary(out, source, results::TFormat::Text);
    results::AppendOutOfTolerance(out, source, results::TFormat::Json);
    for (std::size_t row = 0; row < read.Table.RowCount(); ++row)
        out += std::string(read.Table.RowName(row)) + "\n";
    return out;
}

std::string ReportsOf(const fs::path& path) {
    results::TResults read;
    results::TReadError error;
    EXPECT_TRUE(results::ReadResults(path, read, error))
        << path << ": " << results::FailureText(error.Failure) << ": " << error.Reason;
    return Reports(read);
}

TEST(ReadEveryFormat, SameReportsFromEachFormat) {
    TScratchDir dir;
    ASSERT_TRUE(WriteResult(TResultFormat::Csv, dir.Path() / "r.txt", kRows));
    ASSERT_TRUE(WriteResult(TResultFormat::CsvDecimalComma, dir.Path() / "r.csv", kRows));
    ASSERT_TRUE(WriteResult(TResultFormat::Workbook, dir.Path() / "r.xlsx", kRows));
    const std::string csv = ReportsOf(dir.Path() / "r.txt");
    EXPECT_NE(csv.find("Out of tolerance: 5 values in 4 rows"), std::string::npos) << csv;
    EXPECT_EQ(ReportsOf(dir.Path() / "r.csv"), csv);
    EXPECT_EQ(ReportsOf(dir.Path() / "r.xlsx"), csv);

    // A workbook from a stream, as from standard input.
    std::ifstream in(dir.Path() / "r.xlsx", std::ios::binary);
    results::TResults read;
    results::TReadError error;
    ASSERT_TRUE(results::ReadResults(in, read, error)) << error.Reason;
    EXPECT_EQ(Reports(read), csv);

    // The Results window reads through the table alone.
    results::TTable table;
    ASSERT_TRUE(results::ReadResultFile(dir.Path() / "r.xlsx", table, error)) << error.Reason;
    EXPECT_EQ(table.RowCount(), kRows.size() - 1);
    EXPECT_EQ(table.CellText(1, 0), "25.071");
}

// Saved again by a spreadsheet: shared strings, styles of its own.
TEST(ReadEveryFormat, WorkbookSavedAgainByASpreadsheet) {
    TScratchDir dir;
    ASSERT_TRUE(WriteResult(TResultFormat::Csv, dir.Path() / "r.txt", kRows));
    ASSERT_TRUE(WriteResult(TResultFormat::Workbook, dir.Path() / "r.xlsx", kRows));
    ASSERT_TRUE(
        Soffice(dir.Path(), "--convert-to 'xlsx:Calc MS Excel 2007 XML' --outdir out r.xlsx"))
        << ReadBytes(dir.Path() / "soffice.log");
    EXPECT_NE(ReadBytes(dir.Path() / "out" / "r.xlsx").find("sharedStrings"), std::string::npos);
    EXPECT_EQ(ReportsOf(dir.Path() / "out" / "r.xlsx"), ReportsOf(dir.Path() / "r.txt"));
}

// A workbook as another program may write it: the Results sheet not first,
// shared strings, a styled cell without value, numbers without a format.
TEST(ReadEveryFormat, ResultsSheetAsASpreadsheetWritesIt) {
    TScratchDir dir;
    const std::string path = (dir.Path() / "other.xlsx").string();
    lxw_workbook* book = workbook_new(path.c_str());
    workbook_add_worksheet(book, "Notes");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Results");
    lxw_format* three = workbook_add_format(book);
    format_set_num_format(three, "0.000");
    lxw_format* one = workbook_add_format(book);
    format_set_num_format(one, "0.0;[Red]-0.0");
    worksheet_write_string(sheet, 0, 0, "File Name", nullptr);
    worksheet_write_string(sheet, 0, 1, "ADR:1 SY:X ACT", nullptr);
    worksheet_write_string(sheet, 0, 2, "ADR:1 SY:X DEV", nullptr);
    worksheet_write_string(sheet, 1, 0, "a & b.dat", nullptr);
    worksheet_write_number(sheet, 1, 1, 1.5, three);
    worksheet_write_blank(sheet, 1, 2, three);
    worksheet_write_string(sheet, 2, 0, "c.dat", nullptr);
    worksheet_write_number(sheet, 2, 1, 0.25, nullptr);
    worksheet_write_number(sheet, 2, 2, -0.1, one);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    results::TTable table;
    results::TReadError error;
    ASSERT_TRUE(results::ReadResultFile(path, table, error)) << error.Reason;
    ASSERT_EQ(table.RowCount(), 2u);
    EXPECT_EQ(table.RowName(0), "a & b.dat");
    EXPECT_EQ(table.CellText(0, 0), "1.500");
    EXPECT_EQ(table.KindAt(0, 1), results::TCellKind::Empty);
    EXPECT_EQ(table.CellText(1, 0), "0.25");
    EXPECT_EQ(table.CellText(1, 1), "-0.1");
    EXPECT_EQ(table.MalformedRowCount(), 0u);

    lxw_workbook* plain = workbook_new((dir.Path() / "plain.xlsx").string().c_str());
    worksheet_write_string(workbook_add_worksheet(plain, nullptr), 0, 0, "File Name", nullptr);
    ASSERT_EQ(workbook_close(plain), LXW_NO_ERROR);
    EXPECT_FALSE(results::ReadResultFile(dir.Path() / "plain.xlsx", table, error));
    EXPECT_EQ(error.Failure, results::TReadFailure::NotAResult);
    EXPECT_EQ(error.Reason, "a workbook without a Results sheet");
}

TEST(ReadEveryFormat, DamagedWorkbooks) {
    TScratchDir dir;
    ASSERT_TRUE(WriteResult(TResultFormat::Workbook, dir.Path() / "r.xlsx", kRows));
    const std::string book = ReadBytes(dir.Path() / "r.xlsx");
    const struct {
        const char* Name;
        std::string Bytes;
        results::TReadFailure Failure;
        std::string_view Reason;  // its start
    } kCases[] = {
        {"cut.xlsx", book.substr(0, book.size() / 2), results::TReadFailure::NotAResult,
         "a damaged zip file: "},
        {"zip.xlsx", std::string("PK\x03\x04", 4) + std::string(100, '\0'),
         results::TReadFailure::NotAResult, "a damaged zip file: "},
        {"pk.txt", "PKfile", results::TReadFailure::NotAResult, ""},
    };
    for (const auto& c : kCases) {
        results::TResults read;
        results::TReadError error;
        EXPECT_FALSE(results::ReadResults(dir.Put(c.Name, c.Bytes), read, error)) << c.Name;
        EXPECT_EQ(error.Failure, c.Failure) << c.Name;
        EXPECT_EQ(error.Reason.substr(0, c.Reason.size()), c.Reason) << c.Name;
    }
}

}  // namespace
}  // namespace quelt
