/*
 * Pins the exact bytes of result files in the comma and the decimal-comma style, and the two
 * checks that belong to the second style: which texts count as numbers and which files are such
 * results. Cells and rows go through a writer into a scratch file, whose bytes are then compared
 * whole, so separators, quotes, line ends and the byte-order mark all count. A writer is closed
 * before its file is read back, since only then is its output sure to be on disk.
 */
#include "io/csv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "engine_test_util.h"
#include "formats/result_format.h"
#include "io/result_writer.h"
#include "results/number.h"

namespace quelt {
namespace {

struct CellCase {
    const char* name;
    std::string_view cell;
    std::string_view written;
};

// Failure messages name the case.
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.name;
}

// A comma, a quote or a line end character brings on the quotes, and each quote inside is doubled:
// a cell of two quotes becomes four, plus the outer pair, six in all. Blanks, semicolons and bytes
// above 127 leave the cell bare.
constexpr CellCase kCellCases[] = {
    {"Plain", "12.345", "12.345"},
    {"SingleBlankStaysBare", " ", " "},
    {"Empty", "", ""},
    {"Blanks", "File Name", "File Name"},
    {"Comma", "1,5", "\"1,5\""},
    {"OnlyComma", ",", "\",\""},
    {"Quote", "1\"5", "\"1\"\"5\""},
    {"QuotesOnly", "\"\"", "\"\"\"\"\"\""},
    {"QuoteAndComma", "a\",b", "\"a\"\",b\""},
    {"LineFeed", "a\nb", "\"a\nb\""},
    {"CarriageReturn", "a\rb", "\"a\rb\""},
    {"EightBitBytes", "\xe4\xf6\xfc", "\xe4\xf6\xfc"},
    {"Semicolon", "a;b", "a;b"},
};

class WriteCellTest : public testing::TestWithParam<CellCase> {};

TEST_P(WriteCellTest, QuotesOnlyWhatWouldSplitTheCell) {
    const auto& c = GetParam();
    testing_support::TScratchDir dir;
    const auto path = dir.Path() / "cell.txt";
    TOutStream out;
    ASSERT_TRUE(out.Open(path));
    WriteCell(out, c.cell);
    // No line was ended here, so the cell may still sit in the stream's buffer until Close.
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(testing_support::ReadBytes(path), c.written);
}

INSTANTIATE_TEST_SUITE_P(Csv, WriteCellTest, testing::ValuesIn(kCellCases),
                         [](const auto& i) { return std::string(i.param.name); });

class CsvWriterTest : public testing::Test {
  protected:
    std::filesystem::path Path() const { return dir_.Path() / "result.txt"; }
    std::string Bytes() const { return testing_support::ReadBytes(Path()); }

    testing_support::TScratchDir dir_;
};

// Header, data rows and error rows each make one line of cells quoted by
// WriteCell, commas between, CR LF after.
TEST_F(CsvWriterTest, RowsOfCells) {
    const std::unique_ptr<TResultWriter> out = MakeResultWriter(TResultFormat::Csv, Path());
    ASSERT_NE(out, nullptr);
    const std::string_view header[] = {"File Name", "ADR:1,2 SY:Z ACT", "ADR:7 SY: DEV"};
    const std::string_view row[] = {"a,b.dat", "12.345", ""};
    // A missing value reaches the writer as a single blank and stays one in this style. The row
    // below it has one cell only: short rows are not padded to the header's width.
    const std::string_view missing[] = {"b.dat", " ", " "};
    const std::string_view nameOnly[] = {"c.dat"};
    out->Header(header);
    out->Row(row);
    out->ErrorRow("Error in processing header for q\"1.dat");
    out->Row(missing);
    out->Row(nameOnly);
    EXPECT_FALSE(out->Failed());
    EXPECT_TRUE(out->Close());
    EXPECT_EQ(Bytes(),
              "File Name,\"ADR:1,2 SY:Z ACT\",ADR:7 SY: DEV\r\n"
              "\"a,b.dat\",12.345,\r\n"
              "\"Error in processing header for q\"\"1.dat\"\r\n"
              "b.dat, , \r\n"
              "c.dat\r\n");
}

TEST_F(CsvWriterTest, OpeningEmptiesTheFileOrFails) {
    testing_support::WriteBytes(Path(), "rows of an earlier run\r\n");
    std::unique_ptr<TResultWriter> out = MakeResultWriter(TResultFormat::Csv, Path());
    ASSERT_NE(out, nullptr);
    // Closed without a single row, the file must be empty: opening alone dropped the old rows, and
    // this style puts no byte-order mark in front.
    EXPECT_TRUE(out->Close());
    EXPECT_EQ(Bytes(), "");
    EXPECT_EQ(MakeResultWriter(TResultFormat::Csv, dir_.Path() / "no folder" / "r.txt"), nullptr);
}

// A lost write shows right after the row that lost it, and stays.
TEST_F(CsvWriterTest, FailedWriteShowsAfterItsRow) {
    // The device /dev/full opens normally and refuses the bytes written to it as a full disk
    // would.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::unique_ptr<TResultWriter> out = MakeResultWriter(TResultFormat::Csv, "/dev/full");
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(out->Failed());
    out->ErrorRow("x");
    EXPECT_TRUE(out->Failed());
    const std::string_view row[] = {"a.dat", "1"};
    // A second row after the loss must not clear the failure, and Close still has to report it.
    out->Row(row);
    EXPECT_TRUE(out->Failed());
    EXPECT_FALSE(out->Close());
}

// ---- The decimal-comma style ------------------------------------------------

// Header, data rows and error rows of the style: the byte-order mark, then
// semicolons; decimal commas only in value cells that are numbers; a missing
// value empty; quotes only where a semicolon, a quote or a line end would
// split the cell.
TEST_F(CsvWriterTest, DecimalCommaRows) {
    const std::unique_ptr<TResultWriter> out =
        MakeResultWriter(TResultFormat::CsvDecimalComma, Path());
    ASSERT_NE(out, nullptr);
    const std::string_view header[] = {"File Name", "ADR:1;2 SY:Z ACT", "ADR:7 SY:, DEV",
                                       "ADR:7 SY:, EXC"};
    // The first cell is the file name, so its 12.5 keeps the point, while 25.010 in a value column
    // becomes 25,010.
    const std::string_view row[] = {"12.5", "25.010", "-0.000", "1.5e-3"};
    // Both an empty value and a single blank end up as nothing between the semicolons. The comma
    // in the name needs no quotes here; the semicolon and the quotes do.
    const std::string_view quoted[] = {"a;b \"c\",d.dat", "368.726", "", " "};
    const std::string_view text[] = {"t.dat", "25.5x", "1.2.3", "a;b"};
    out->Header(header);
    out->Row(row);
    out->Row(quoted);
    out->ErrorRow("Error in processing header for x;y.dat");
    out->Row(text);
    EXPECT_TRUE(out->Close());
    // The mark is a literal of its own because F is a hex digit: joined to the text, the last
    // escape would swallow the F of File.
    EXPECT_EQ(Bytes(),
              "\xEF\xBB\xBF"
              "File Name;\"ADR:1;2 SY:Z ACT\";ADR:7 SY:, DEV;ADR:7 SY:, EXC\r\n"
              "12.5;25,010;-0,000;1,5e-3\r\n"
              "\"a;b \"\"c\"\",d.dat\";368,726;;\r\n"
              "\"Error in processing header for x;y.dat\"\r\n"
              "t.dat;25.5x;1.2.3;\"a;b\"\r\n");
    EXPECT_TRUE(LooksLikeDecimalCommaResult(Path()));
}

// The style's test of a number agrees with the reader of result files on
// every text that has a decimal point.
TEST(DecimalNumber, AgreesWithTheResultReader) {
    constexpr std::string_view kTexts[] = {
        "25.010", "-0.000", "+1.5",  ".5",   "5.",   "1.5e-3", "1.5E+3", " 2.5 ", "1.5e",
        "1..5",   "1.5.",   "-.",    ".",    "1,5",  "0x1.8",  "nan.0",  "1.5 x", "--1.5",
        "1.5e-",  "12.345", "1.5e3", "e1.5", "1.5f", "+.5e1",  "- 1.5",  "9.99"};
    for (const std::string_view text : kTexts) {
        results::TNumberText number;
        // Only agreement is tested, not which answer is right, so a change to both readers in the
        // same way passes unnoticed. The value read is not looked at.
        EXPECT_EQ(IsDecimalNumber(text), results::ReadNumber(text, number)) << text;
    }
}

TEST(DecimalCommaResult, IsKnownByItsFirstBytes) {
    // The mark and a first cell of exactly "File Name" are both needed. A semicolon, a line end or
    // the end of the file may follow that cell, but "File Names" is another word and fails.
    struct {
        std::string_view Bytes;
        bool Result;
    } const kCases[] = {
        {"\xEF\xBB\xBF"
         "File Name;ADR:1 SY:X ACT\r\n",
         true},
        {"\xEF\xBB\xBF"
         "File Name\r\n",
         true},
        {"\xEF\xBB\xBF"
         "File Name",
         true},
        {"\xEF\xBB\xBF"
         "File Names;x\r\n",
         false},
        {"File Name;ADR:1 SY:X ACT\r\n", false},
        {"File Name,ADR:1 SY:X ACT\r\n", false},
        {"\xEF\xBB\xBF"
         "Part;Value\r\n",
         false},
        {"", false},
    };
    testing_support::TScratchDir dir;
    for (const auto& c : kCases) {
        const auto path = dir.Path() / "r.csv";
        testing_support::WriteBytes(path, c.Bytes);
        EXPECT_EQ(LooksLikeDecimalCommaResult(path), c.Result) << c.Bytes;
    }
    EXPECT_FALSE(LooksLikeDecimalCommaResult(dir.Path() / "none.csv"));
    // A missing file and a folder both answer false instead of throwing.
    EXPECT_FALSE(LooksLikeDecimalCommaResult(dir.Path()));
}

}  // namespace
}  // namespace quelt
