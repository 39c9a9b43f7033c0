// The results core reads every format quelt writes: the same rows written
// as comma CSV, as decimal-comma CSV and as a workbook (also one that a
// spreadsheet has saved again) give the same reports; a damaged workbook is
// a clear error.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "formats/result_format.h"
#include "formats/workbook/zip_writer.h"
#include "io/os.h"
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
    // The source gets the fixed name "r" whatever file was read, so reports of r.txt, r.csv and
    // r.xlsx can be compared as whole strings.
    const results::TReportSource source{read.Table, read.Verdicts, read.Summary, "r"};
    std::string out;
    results::AppendSummary(out, source, results::TFormat::Text);
    results::AppendOutOfTolerance(out, source, results::TFormat::Json);
    // Row names are added for each row, in tolerance or not, so a name that one format splits or
    // alters shows up in the comparison even where the reports do not mention that row.
    for (std::size_t row = 0; row < read.Table.RowCount(); ++row)
        out += std::string(read.Table.RowName(row)) + "\n";
    return out;
}

// Reads the file by its path and gives its reports. The check is an EXPECT because a function that
// returns a value cannot hold a GoogleTest ASSERT; after a failed read it still returns the
// reports of whatever the results hold, and the test is already marked as failed.
std::string ReportsOf(const fs::path& path) {
    results::TResults read;
    results::TReadError error;
    EXPECT_TRUE(results::ReadResults(path, read, error))
        << path << ": " << results::FailureText(error.Failure) << ": " << error.Reason;
    return Reports(read);
}

TEST(ReadEveryFormat, SameReportsFromEachFormat) {
    TScratchDir dir;
    // The comma CSV is the reference: its reports are checked against a known count first, and the
    // other two formats only against it.
    ASSERT_TRUE(WriteResult(TResultFormat::Csv, dir.Path() / "r.txt", kRows));
    ASSERT_TRUE(WriteResult(TResultFormat::CsvDecimalComma, dir.Path() / "r.csv", kRows));
    ASSERT_TRUE(WriteResult(TResultFormat::Workbook, dir.Path() / "r.xlsx", kRows));
    const std::string csv = ReportsOf(dir.Path() / "r.txt");
    // c,d.dat counts twice: 0.071 from nominal with a limit of 0.050, and an EXC of 0.006. The
    // other three are the EXC of 1.5e-3 in "g h .dat", the EXC of -0.050 in i.dat, and j.dat at
    // 24.940 under its lower limit of 24.950. The 1234.5 of "g h .dat" lies exactly on 1234.0 +
    // 0.5 and is inside.
    EXPECT_NE(csv.find("Out of tolerance: 5 values in 4 rows"), std::string::npos) << csv;
    EXPECT_EQ(ReportsOf(dir.Path() / "r.csv"), csv);
    EXPECT_EQ(ReportsOf(dir.Path() / "r.xlsx"), csv);

    // A workbook from a stream, as from standard input.
    std::ifstream in(dir.Path() / "r.xlsx", std::ios::binary);
    results::TResults read;
    results::TReadError error;
    // A stream carries no file name, so the reader has only the bytes to tell a workbook from a
    // CSV.
    ASSERT_TRUE(results::ReadResults(in, read, error)) << error.Reason;
    EXPECT_EQ(Reports(read), csv);

    // The Results window reads through the table alone: the workbook's
    // cells are those of the CSV, numbers as numbers of the same value,
    // texts as texts, a blank or missing value as an empty cell.
    results::TTable table;
    results::TTable fromCsv;
    ASSERT_TRUE(results::ReadResultFile(dir.Path() / "r.xlsx", table, error)) << error.Reason;
    ASSERT_TRUE(results::ReadResultFile(dir.Path() / "r.txt", fromCsv, error)) << error.Reason;
    // The header is not a row of the table, but the error row is: eight entries in kRows give
    // seven rows.
    EXPECT_EQ(table.RowCount(), kRows.size() - 1);
    // Column 0 is the first one after File Name, so row 1, column 0 is the ACT of c,d.dat.
    EXPECT_EQ(table.CellText(1, 0), "25.071");
    // Both sizes are asserted, not just expected, because the loops below index both tables with
    // the bounds of one.
    ASSERT_EQ(table.RowCount(), fromCsv.RowCount());
    ASSERT_EQ(table.ColumnCount(), fromCsv.ColumnCount());
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        EXPECT_EQ(table.RowName(r), fromCsv.RowName(r)) << r;
        for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
            // The CSV decides what kind of cell to expect. It tells a missing cell from an empty
            // one, while the workbook has to give Empty for both, so the two kinds are folded into
            // one before comparing.
            const results::TCellKind kind = fromCsv.KindAt(r, c);
            const bool blank =
                kind == results::TCellKind::NotInFile || kind == results::TCellKind::Empty;
            EXPECT_EQ(table.KindAt(r, c), blank ? results::TCellKind::Empty : kind)
                << r << "," << c;
            if (kind == results::TCellKind::Number) {
                // Only the value is compared, not the text, so a spelling such as +1.5 or 1.5e-3
                // in kRows need not survive the workbook.
                EXPECT_EQ(table.NumberAt(r, c), fromCsv.NumberAt(r, c)) << r << "," << c;
            } else if (!blank) {
                EXPECT_EQ(table.CellText(r, c), fromCsv.CellText(r, c)) << r << "," << c;
            }
        }
    }
}

// Saved again by a spreadsheet: shared strings, styles of its own.
TEST(ReadEveryFormat, WorkbookSavedAgainByASpreadsheet) {
    QUELT_NEEDS_PROGRAM("soffice", "LibreOffice");
    TScratchDir dir;
    ASSERT_TRUE(WriteResult(TResultFormat::Csv, dir.Path() / "r.txt", kRows));
    ASSERT_TRUE(WriteResult(TResultFormat::Workbook, dir.Path() / "r.xlsx", kRows));
    // The output goes to a folder of its own because the converted file keeps the name r.xlsx and
    // would otherwise land on its own input.
    ASSERT_TRUE(
        Soffice(dir.Path(), "--convert-to 'xlsx:Calc MS Excel 2007 XML' --outdir out r.xlsx"))
        << ReadBytes(dir.Path() / "soffice.log");
    // Makes sure the saved copy really holds shared strings, or the test would not reach that way
    // of storing text. Searching the raw bytes works because a zip stores the names of its parts
    // uncompressed.
    EXPECT_NE(ReadBytes(dir.Path() / "out" / "r.xlsx").find("sharedStrings"), std::string::npos);
    EXPECT_EQ(ReportsOf(dir.Path() / "out" / "r.xlsx"), ReportsOf(dir.Path() / "r.txt"));
}

// A zip of the parts given, each name with its text.
void WriteZip(const fs::path& path,
              const std::vector<std::pair<std::string_view, std::string_view>>& parts) {
    // The handle is opened and closed here; the zip writer only borrows it. A failed ASSERT leaves
    // just this helper, so the calling test goes on and then fails at reading.
    const os::FileHandle file = os::CreateNewFile(path);
    ASSERT_NE(file, os::kNoFile);
    workbook::TZipWriter zip(file, 6);
    for (const auto& [name, text] : parts) {
        zip.Begin(name);
        zip.Add(text);
        zip.End();
    }
    // Finish comes after the last part, since a zip ends with the directory of its parts, and
    // before Failed, so that an error in writing the directory is caught too. The file is closed
    // only after that.
    zip.Finish();
    EXPECT_FALSE(zip.Failed());
    os::CloseFile(file);
}

// Only the workbook part has a type of its own. Sheets, styles and strings fall under the plain
// xml default, so they have to be found through the relationships.
constexpr std::string_view kTypes =
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(</Types>)";
constexpr std::string_view kPackageRelations =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";
// The targets come in both forms the format allows: relative to the folder of the workbook part,
// as for sheet1, and absolute from the root of the package, as for sheet2. The plain workbook
// further down uses these relations too, although its zip has no parts for rId2 to rId4.
constexpr std::string_view kSheetRelations =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(</Relationships>)";

// A workbook as another program may write it: the Results sheet not first,
// shared strings, a styled cell without value, numbers without a format.
TEST(ReadEveryFormat, ResultsSheetAsASpreadsheetWritesIt) {
    TScratchDir dir;
    const fs::path path = dir.Path() / "other.xlsx";
    // The elements carry the prefix x, so they must be recognised by namespace rather than by a
    // bare tag name. Results is the second sheet and leads through rId2 to sheet2.xml.
    const std::string_view workbook =
        R"(<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><x:sheets>)"
        R"(<x:sheet name="Notes" sheetId="1" r:id="rId1"/><x:sheet name="Results" sheetId="2" r:id="rId2"/>)"
        R"(</x:sheets></x:workbook>)";
    // A cell's s attribute is an index into cellXfs: 1 leads to format 164 with three decimals, 2
    // to format 165 with a separate section for negative numbers, and no attribute means entry 0.
    const std::string_view styles =
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<numFmts count="2"><numFmt numFmtId="164" formatCode="0.000"/>)"
        R"(<numFmt numFmtId="165" formatCode="0.0;[Red]-0.0"/></numFmts>)"
        R"(<fonts count="1"><font/></fonts><fills count="1"><fill/></fills>)"
        R"(<borders count="1"><border/></borders><cellXfs count="3"><xf numFmtId="0"/>)"
        R"(<xf numFmtId="164" applyNumberFormat="1"/><xf numFmtId="165" applyNumberFormat="1"/>)"
        R"(</cellXfs></styleSheet>)";
    // Cells refer to these strings by position from 0. String 3 is split into two formatted runs
    // that must be joined, keeping the blank at the end of the first: "a & " and "b.dat".
    const std::string_view strings =
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="5" uniqueCount="5">)"
        R"(<si><t>File Name</t></si><si><t>ADR:1 SY:X ACT</t></si><si><t>ADR:1 SY:X DEV</t></si>)"
        R"(<si><r><t>a &amp; </t></r><r><t>b.dat</t></r></si><si><t>c.dat</t></si></sst>)";
    const std::string_view main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    // The first sheet also begins with File Name, so a reader that took it by position or by its
    // header would find something that looks like a result.
    const std::string notes = "<worksheet xmlns=\"" + std::string(main) +
                              "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"
                              "File Name</t></is></c></row></sheetData></worksheet>";
    const std::string results =
        "<worksheet xmlns=\"" + std::string(main) +
        "\"><sheetData>"
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>)"
        R"(<row r="2"><c r="A2" t="s"><v>3</v></c><c r="B2" s="1"><v>1.5</v></c><c r="C2" s="1"/></row>)"
        R"(<row r="3"><c r="A3" t="s"><v>4</v></c><c r="B3"><v>0.25</v></c><c r="C3" s="2"><v>-0.1</v></c></row>)"
        "</sheetData></worksheet>";
    WriteZip(path, {{"[Content_Types].xml", kTypes},
                    {"_rels/.rels", kPackageRelations},
                    {"xl/workbook.xml", workbook},
                    {"xl/_rels/workbook.xml.rels", kSheetRelations},
                    {"xl/styles.xml", styles},
                    {"xl/sharedStrings.xml", strings},
                    {"xl/worksheets/sheet1.xml", notes},
                    {"xl/worksheets/sheet2.xml", results}});
    results::TTable table;
    results::TReadError error;
    ASSERT_TRUE(results::ReadResultFile(path, table, error)) << error.Reason;
    ASSERT_EQ(table.RowCount(), 2u);
    EXPECT_EQ(table.RowName(0), "a & b.dat");
    // The stored value is 1.5; style 1 shows three decimals, so the text is 1.500. Below, 0.25 has
    // no style and keeps its own digits, and -0.1 takes its one decimal from format 165.
    EXPECT_EQ(table.CellText(0, 0), "1.500");
    EXPECT_EQ(table.KindAt(0, 1), results::TCellKind::Empty);
    EXPECT_EQ(table.CellText(1, 0), "0.25");
    EXPECT_EQ(table.CellText(1, 1), "-0.1");
    // The cell C2, present but without a value, still counts as a cell, so its row is not a short
    // one.
    EXPECT_EQ(table.MalformedRowCount(), 0u);

    const std::string_view plainBook =
        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
        R"(<sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    WriteZip(dir.Path() / "plain.xlsx", {{"[Content_Types].xml", kTypes},
                                         {"_rels/.rels", kPackageRelations},
                                         {"xl/workbook.xml", plainBook},
                                         {"xl/_rels/workbook.xml.rels", kSheetRelations},
                                         {"xl/worksheets/sheet1.xml", notes}});
    // The same sheet with the File Name header is refused here because no sheet is called Results:
    // the name decides, not the content.
    EXPECT_FALSE(results::ReadResultFile(dir.Path() / "plain.xlsx", table, error));
    EXPECT_EQ(error.Failure, results::TReadFailure::NotAResult);
    EXPECT_EQ(error.Reason, "a workbook without a Results sheet");
}

// Names as the file system gives them: control characters, which XML
// cannot hold, and a text that looks like their escape come back as they
// were, as do the characters XML marks up.
TEST(ReadEveryFormat, WorkbookNamesOfAnyCharacters) {
    TScratchDir dir;
    // The first name is written as two literals because \x takes every hex digit after it and
    // would swallow the b. The carriage return matters because XML parsers turn a bare one into a
    // line feed, and _x0041_ is how workbooks escape the letter A, so it must not come back as
    // "A".
    const std::vector<std::string> kNames = {
        "a\x01"
        "b.dat",
        "esc\x1b[31m.dat",
        "cr\rhere.dat",
        "del\x7f.dat",
        "_x0041_.dat",
        "_x00e9_x_.dat",
        "<a & \"b\">.dat",
        " blank .dat"};
    std::vector<TRow> rows = {{"File Name", "ADR:1 SY:X ACT"}};
    for (const std::string& name : kNames) rows.push_back({name, "1.5"});
    ASSERT_TRUE(WriteResult(TResultFormat::Workbook, dir.Path() / "r.xlsx", rows));
    results::TTable table;
    results::TReadError error;
    ASSERT_TRUE(results::ReadResultFile(dir.Path() / "r.xlsx", table, error)) << error.Reason;
    ASSERT_EQ(table.RowCount(), kNames.size());
    for (std::size_t r = 0; r < kNames.size(); ++r) EXPECT_EQ(table.RowName(r), kNames[r]) << r;
}

TEST(ReadEveryFormat, DamagedWorkbooks) {
    TScratchDir dir;
    ASSERT_TRUE(WriteResult(TResultFormat::Workbook, dir.Path() / "r.xlsx", kRows));
    const std::string book = ReadBytes(dir.Path() / "r.xlsx");
    // The cut file loses the directory at the end of the zip. The second has the four signature
    // bytes of a zip but only zeros after them. PKfile shares just the first two bytes with that
    // signature.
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
        // Results and error are fresh for each case, so nothing left from the case before can
        // satisfy the checks.
        results::TResults read;
        results::TReadError error;
        EXPECT_FALSE(results::ReadResults(dir.Put(c.Name, c.Bytes), read, error)) << c.Name;
        EXPECT_EQ(error.Failure, c.Failure) << c.Name;
        // Only the start is compared, which leaves the detail after the colon free to change. A
        // reason shorter than expected is no problem for substr and simply fails the comparison.
        EXPECT_EQ(error.Reason.substr(0, c.Reason.size()), c.Reason) << c.Name;
    }
}

}  // namespace
}  // namespace quelt
