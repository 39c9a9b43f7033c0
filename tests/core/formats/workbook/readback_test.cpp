// The new result formats as a spreadsheet reads them: LibreOffice headless
// opens the workbook, and the decimal-comma CSV with a German import filter,
// and converts them to plain CSV. Every number must come back as the number
// of today's CSV (the workbook also showing its digits), every text as it
// was, every cell in its column. One LibreOffice start per test. Then the
// workbook's looks as LibreOffice and openpyxl read them: every cell of the
// same type, value, number format, fill and weight as its XML gives it, the
// frozen pane and the comments.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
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
using workbook_testing::Comments;
using workbook_testing::ParseCsv;
using workbook_testing::SheetCells;
using workbook_testing::Soffice;
using workbook_testing::TRow;
using workbook_testing::WriteResult;
using workbook_testing::ZipPart;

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
    QUELT_NEEDS_PROGRAM("soffice", "LibreOffice");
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
    QUELT_NEEDS_PROGRAM("soffice", "LibreOffice");
    TScratchDir dir;
    ASSERT_TRUE(WriteResult(TResultFormat::CsvDecimalComma, dir.Path() / "result.csv", kRows));
    // Semicolons, double quotes, UTF-8, from line 1, German (1031).
    ASSERT_TRUE(Soffice(dir.Path(), "--infilter=CSV:59,34,76,1,,1031 --convert-to " +
                                        CsvExport(false, false) + " --outdir out result.csv"))
        << ReadBytes(dir.Path() / "soffice.log");
    ExpectSameRows(kRows, ParseCsv(ReadBytes(dir.Path() / "out" / "result.csv")), false);
}

// ---- Styles, pane and comments as readers see them ----------------------

// openpyxl's view of a workbook: per sheet its name and frozen pane, then one
// line per cell that holds a value or a comment, fields split by tabs.
constexpr std::string_view kOpenpyxlDump = R"(import sys, openpyxl
def text(value):
    return str(value).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    print("sheet", sheet.title, sheet.freeze_panes or "", sep="\t")
    for row in sheet.iter_rows():
        for c in row:
            if c.value is None and c.comment is None:
                continue
            fill = c.fill.fgColor.rgb if c.fill.patternType == "solid" else ""
            comment = text(c.comment.text) if c.comment else ""
            print(sheet.title, c.coordinate, c.data_type, text(c.value), c.number_format,
                  fill, int(bool(c.font.b)), comment, sep="\t")
)";

std::vector<std::vector<std::string>> TabLines(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string>& fields = lines.emplace_back();
        std::size_t at = 0;
        for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
            fields.push_back(line.substr(at, tab - at));
        fields.push_back(line.substr(at));
    }
    return lines;
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

TEST(ReadBack, OpenpyxlSeesEveryCellAsWritten) {
    // Debian's python3, whose openpyxl the package python3-openpyxl is.
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    if (workbook_testing::Run(python + " -c 'import openpyxl' 2>/dev/null && echo ok") != "ok\n")
        GTEST_SKIP() << "needs openpyxl (python3-openpyxl), which is not installed";
    TScratchDir dir;
    const fs::path book = dir.Path() / "result.xlsx";
    ASSERT_TRUE(WriteResult(TResultFormat::Workbook, book, kRows));
    const std::string script = dir.Put("dump.py", kOpenpyxlDump);
    int status = -1;
    const auto lines =
        TabLines(workbook_testing::Run(python + " " + workbook_testing::Quoted(script) + " " +
                                           workbook_testing::Quoted(book.string()) + " 2>&1",
                                       &status));
    ASSERT_EQ(status, 0) << (lines.empty() ? "" : lines[0][0]);

    const std::map<std::string, std::string> comments = Comments(book);
    const std::string sheetNames[] = {"Results", "Summary"};
    std::map<std::string, std::map<std::string, std::vector<std::string>>> read;
    std::vector<std::pair<std::string, std::string>> panes;
    for (const auto& fields : lines) {
        if (fields.size() == 3 && fields[0] == "sheet")
            panes.emplace_back(fields[1], fields[2]);
        else if (fields.size() == 8)
            read[fields[0]][fields[1]] = fields;
        else
            ADD_FAILURE() << "openpyxl printed: " << fields[0];
    }
    EXPECT_EQ(panes, (std::vector<std::pair<std::string, std::string>>{{"Results", "B2"},
                                                                       {"Summary", ""}}));
    for (int sheet = 1; sheet <= 2; ++sheet) {
        const std::string& name = sheetNames[sheet - 1];
        const auto written = SheetCells(book, sheet);
        EXPECT_EQ(read[name].size(), written.size()) << name;
        for (const auto& [ref, cell] : written) {
            const std::string where = name + "!" + ref;
            const auto found = read[name].find(ref);
            if (found == read[name].end()) {
                ADD_FAILURE() << where << " not read";
                continue;
            }
            const std::vector<std::string>& f = found->second;
            if (cell.Type == "n") {
                EXPECT_EQ(f[2], "n") << where;
                EXPECT_EQ(std::stod(f[3]), std::stod(cell.Value)) << where;
            } else {
                EXPECT_EQ(f[2], "s") << where;
                EXPECT_EQ(f[3], Escaped(workbook_testing::Unescaped(cell.Value))) << where;
            }
            EXPECT_EQ(f[4], cell.NumberFormat) << where;
            EXPECT_EQ(f[5], cell.Fill) << where;
            EXPECT_EQ(f[6], cell.Bold ? "1" : "0") << where;
            const auto comment = sheet == 1 ? comments.find(ref) : comments.end();
            EXPECT_EQ(f[7], comment == comments.end() ? "" : Escaped(comment->second)) << where;
        }
    }
    // What the fixture must show for this to tell anything.
    EXPECT_FALSE(comments.empty());
    EXPECT_EQ(read["Results"]["B3"][5], "FFFFC7CE");
    EXPECT_EQ(read["Results"]["B2"][4], "0.000");
    EXPECT_EQ(read["Summary"]["O7"][4], "0.0%");
}

// LibreOffice's own file of the workbook (flat ODF): the sheets in order,
// each comment and each red cell. (A conversion without a window keeps no
// view settings, so the frozen pane is openpyxl's to tell.)
TEST(ReadBack, LibreOfficeSeesSheetsFillsAndComments) {
    QUELT_NEEDS_PROGRAM("soffice", "LibreOffice");
    TScratchDir dir;
    const fs::path book = dir.Path() / "result.xlsx";
    ASSERT_TRUE(WriteResult(TResultFormat::Workbook, book, kRows));
    ASSERT_TRUE(Soffice(dir.Path(), "--convert-to fods --outdir out result.xlsx"))
        << ReadBytes(dir.Path() / "soffice.log");
    const std::string ods = ReadBytes(dir.Path() / "out" / "result.fods");
    const std::size_t results = ods.find("<table:table table:name=\"Results\"");
    ASSERT_NE(results, std::string::npos);
    EXPECT_LT(results, ods.find("<table:table table:name=\"Summary\""));

    // Every comment as an annotation, its lines as paragraphs.
    const std::map<std::string, std::string> comments = Comments(book);
    std::size_t annotations = 0;
    for (std::size_t at = ods.find("<office:annotation"); at != std::string::npos;
         at = ods.find("<office:annotation", at + 1))
        if (ods.compare(at, 19, "<office:annotation>") == 0 || ods[at + 18] == ' ') ++annotations;
    EXPECT_EQ(annotations, comments.size());
    for (const auto& [ref, text] : comments) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            EXPECT_NE(ods.find(">" + line + "</text:p>"), std::string::npos) << ref << ": " << line;
    }

    // The red cells: those of a cell style with the red fill.
    std::size_t redCells = 0;
    for (const auto& [ref, cell] : SheetCells(book, 1)) redCells += cell.Fill.empty() ? 0 : 1;
    ASSERT_GT(redCells, 0u);
    std::size_t found = 0;
    for (std::size_t at = ods.find("fo:background-color=\"#ffc7ce\""); at != std::string::npos;
         at = ods.find("fo:background-color=\"#ffc7ce\"", at + 1)) {
        const std::size_t style = ods.rfind("<style:style style:name=\"", at);
        const std::size_t begin = style + 25;
        const std::string name = ods.substr(begin, ods.find('"', begin) - begin);
        const std::string use = "table:style-name=\"" + name + "\"";
        for (std::size_t u = ods.find(use, results); u != std::string::npos;
             u = ods.find(use, u + 1))
            ++found;
    }
    EXPECT_EQ(found, redCells);
}

}  // namespace
}  // namespace quelt
