/*
 * Runs the CSV side of result files against real files in a scratch folder and compares the exact
 * bytes on disk. The tests get a writer from a factory, give it header, data and error rows, then
 * look at Failed, Error and Close before reading the file back. The append tests also go the other
 * way: opening reads what the file already holds, and the later Header call decides whether to
 * write a header, cut an unfinished row or refuse the file. The remaining tests check which
 * existing files count as earlier results, in the comma style and in the decimal-comma style.
 */
#include "formats/csv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "formats/result_format.h"
#include "io/csv_cell.h"
#include "io/result_writer.h"
#include "results/number.h"
#include "tests/support/test_files.h"

#include <cerrno>
#include <csignal>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include "tests/support/print_case.h"
#endif

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

struct CellCase {
    // Becomes part of a gtest test name, so within one table the names must differ and hold only
    // letters, digits and underscores.
    const char* Name;
    std::string_view cell;
    // The exact bytes WriteCell must add for the cell, with the outer quotes where it needs them.
    std::string_view written;
};

// Failure messages name the case.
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

// A cell is wrapped in quotes only if it holds a comma, a quote, a CR or an LF, and quotes inside
// it are doubled: 1"5 comes out as "1""5". Blanks, semicolons and bytes above 127 stay bare, since
// none of them ends a cell in this style.
TEST_P(WriteCellTest, QuotesOnlyWhatWouldSplitTheCell) {
    const auto& c = GetParam();
    std::string row = "x,";  // a cell goes after what the row holds
    WriteCell(row, c.cell);
    EXPECT_EQ(row, "x," + std::string(c.written));
}

INSTANTIATE_TEST_SUITE_P(Csv, WriteCellTest, testing::ValuesIn(kCellCases),
                         quelt::testing_support::CaseName);

// Base of the file tests. gtest makes a new fixture object for each test, so each one starts with
// its own scratch folder and no result file in it.
class CsvWriterTest : public testing::Test {
  protected:
    std::filesystem::path Path() const { return dir_.Path() / "result.txt"; }
    // Reads the file anew at each call, so a test can also look at it while a writer still has it
    // open.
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
    // A blank cell is written as the blank itself, while the empty last cell of the row above
    // leaves just its comma before the line end.
    const std::string_view missing[] = {"b.dat", " ", " "};
    // A row with fewer cells than the header is not filled up with commas.
    const std::string_view nameOnly[] = {"c.dat"};
    out->Header(header);
    out->Row(row);
    // An error row is one single cell, so the quote in its text makes the whole line quoted.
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

// Opening alone empties an existing file, even if no row follows. A folder that does not exist is
// not created: the factory gives nullptr instead of a writer that fails later.
TEST_F(CsvWriterTest, OpeningEmptiesTheFileOrFails) {
    testing_support::WriteBytes(Path(), "rows of an earlier run\r\n");
    std::unique_ptr<TResultWriter> out = MakeResultWriter(TResultFormat::Csv, Path());
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->Close());
    EXPECT_EQ(Bytes(), "");
    EXPECT_EQ(MakeResultWriter(TResultFormat::Csv, dir_.Path() / "no folder" / "r.txt"), nullptr);
}

// A lost write shows right after the row that lost it, and stays.
TEST_F(CsvWriterTest, FailedWriteShowsAfterItsRow) {
    // On Linux this device opens like a normal file, but each write to it fails with ENOSPC. That
    // is why the writer exists and has not failed until its first row.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::unique_ptr<TResultWriter> out = MakeResultWriter(TResultFormat::Csv, "/dev/full");
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(out->Failed());
    out->ErrorRow("x");
    EXPECT_TRUE(out->Failed());
    const std::string_view row[] = {"a.dat", "1"};
    out->Row(row);
    EXPECT_TRUE(out->Failed());
    // Close reports the earlier loss too, so a caller that looks only at its result still learns
    // that rows are missing.
    EXPECT_FALSE(out->Close());
}

// What ReadCsvRows finds: header cells and first cells each joined by '|'.
struct ReadCase {
    const char* Name;
    std::string_view text;
    std::string_view header;
    std::string_view firstCells;
    // Count of bytes after the end of the last whole row, with commas, quotes and a lone CR
    // included: "part9.dat,1" without a line end gives 11.
    std::uint64_t unfinished;
};
// A row ends at an LF outside quotes, and a CR right before it belongs to the line end. A CR
// elsewhere is part of the cell, and a CR as the very last byte leaves the row unfinished, because
// its LF has not come. An empty line is a row whose first cell is empty, hence the leading '|' in
// "|a.dat". An unfinished row adds no first cell, and an unfinished first line gives no header.
constexpr ReadCase kReadCases[] = {
    {"Empty", "", "", "", 0},
    {"HeaderOnly", "File Name,ADR:1 SY:X ACT\r\n", "File Name|ADR:1 SY:X ACT", "", 0},
    {"Rows", "File Name,A\r\na.dat,1\r\nb.dat, \r\n", "File Name|A", "a.dat|b.dat", 0},
    {"LineFeedsOnly", "File Name,A\na.dat,1\n", "File Name|A", "a.dat", 0},
    {"ErrorRow", "H\r\nError in processing header for c.dat\r\n", "H",
     "Error in processing header for c.dat", 0},
    {"QuotedComma", "H,\"ADR:1,2 SY:Z ACT\"\r\n\"a,b.dat\",12\r\n", "H|ADR:1,2 SY:Z ACT", "a,b.dat",
     0},
    {"DoubledQuotes", "H\r\n\"\"\"q\"\"1.dat\"\r\n", "H", "\"q\"1.dat", 0},
    {"LineEndInQuotes", "H\r\n\"a\r\nb.dat\",1\r\nc.dat\r\n", "H", "a\r\nb.dat|c.dat", 0},
    {"QuotedCellsLaterInTheRow", "H\r\na.dat,\"x\r\ny\",\"1,2\"\r\nb.dat\r\n", "H", "a.dat|b.dat",
     0},
    {"EmptyLine", "H\r\n\r\na.dat\r\n", "H", "|a.dat", 0},
    {"CarriageReturnInsideACell", "H\r\na\rb.dat\r\n", "H", "a\rb.dat", 0},
    {"UnfinishedRow", "H\r\na.dat,1\r\npart9.dat,1", "H", "a.dat", 11},
    {"UnfinishedAtItsCarriageReturn", "H\r\na.dat,1\r", "H", "", 8},
    {"UnfinishedAfterAComma", "H\r\na.dat,", "H", "", 6},
    {"UnfinishedInsideQuotes", "H\r\n\"a.dat,1\r\n", "H", "", 10},
    {"UnfinishedHeader", "File Na", "", "", 7},
};

class ReadCsvRowsTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadCsvRowsTest, HeaderFirstCellsAndTheUnfinishedRest) {
    const auto& c = GetParam();
    TResultHeld held;
    // Makes sure that reading replaces what the struct held before instead of adding to it.
    held.FirstCells.push_back("left from before");
    ReadCsvRows(c.text, held);
    const auto joined = [](const std::vector<std::string>& cells) {
        std::string out;
        for (std::size_t i = 0; i < cells.size(); ++i) out += (i > 0 ? "|" : "") + cells[i];
        return out;
    };
    EXPECT_EQ(joined(held.Header), c.header);
    EXPECT_EQ(joined(held.FirstCells), c.firstCells);
    EXPECT_EQ(held.UnfinishedBytes, c.unfinished);
}

INSTANTIATE_TEST_SUITE_P(Csv, ReadCsvRowsTest, testing::ValuesIn(kReadCases),
                         quelt::testing_support::CaseName);

// Writing rows through the append writer, into files that exist or not.
class CsvAppendTest : public CsvWriterTest {
  protected:
    // Each call reads the file again and fills held_ anew, so held_ describes the file as it was
    // at the latest opening, not after later writes.
    std::unique_ptr<TResultWriter> Open() {
        return MakeAppendingResultWriter(TResultFormat::Csv, Path(), held_);
    }

    static constexpr std::string_view kHeader[] = {"File Name", "ADR:1 SY:X ACT"};
    // The bytes that kHeader makes in the file. The two must be changed together, or the tests
    // that expect a matching header would be refused.
    static constexpr std::string_view kHeaderRow = "File Name,ADR:1 SY:X ACT\r\n";
    TResultHeld held_;
};

// Into a missing file, the same bytes as the writer of a new file.
TEST_F(CsvAppendTest, MissingFileIsMadeWithTheSameBytes) {
    const std::string_view header[] = {"File Name", "ADR:1,2 SY:Z ACT"};
    const std::string_view row[] = {"a,b.dat", "q\"1"};
    const std::string longValue(100 * 1024, '7');  // beyond the gathering of the text stream
    const std::string_view longRow[] = {"long.dat", longValue};
    // Both writers get the same calls, and the two files are then compared with each other, so the
    // test needs no expected text of its own.
    const auto writeAll = [&](TResultWriter& out) {
        out.Header(header);
        out.Row(row);
        out.ErrorRow("Error in processing header for c.dat");
        out.Row(longRow);
        EXPECT_FALSE(out.Failed());
        EXPECT_TRUE(out.Close());
    };
    const std::unique_ptr<TResultWriter> created =
        MakeResultWriter(TResultFormat::Csv, dir_.Path() / "created.txt");
    ASSERT_NE(created, nullptr);
    writeAll(*created);
    const std::unique_ptr<TResultWriter> appended = Open();
    ASSERT_NE(appended, nullptr);
    // Nothing is held for a missing file, so the Header call below has to write the header row.
    EXPECT_TRUE(held_.Header.empty());
    writeAll(*appended);
    EXPECT_EQ(Bytes(), testing_support::ReadBytes(dir_.Path() / "created.txt"));
}

// The header cells given match those held, so Header writes nothing and the new row follows the
// old ones directly.
TEST_F(CsvAppendTest, RowsGoAfterThoseThereAndTheHeaderIsNotWrittenAgain) {
    const std::string before = std::string(kHeaderRow) + "a.dat,1\r\n";
    testing_support::WriteBytes(Path(), before);
    const std::unique_ptr<TResultWriter> out = Open();
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(held_.FirstCells, std::vector<std::string>{"a.dat"});
    out->Header(kHeader);
    const std::string_view row[] = {"b.dat", "2"};
    out->Row(row);
    EXPECT_TRUE(out->Close());
    EXPECT_EQ(Bytes(), before + "b.dat,2\r\n");
}

// The unfinished last row goes at the first write, not at opening.
TEST_F(CsvAppendTest, UnfinishedLastRowIsCutAtTheFirstWrite) {
    const std::string whole = std::string(kHeaderRow) + "a.dat,1\r\n";
    testing_support::WriteBytes(Path(), whole + "b.dat,2.0");
    std::unique_ptr<TResultWriter> out = Open();
    ASSERT_NE(out, nullptr);
    // The rest "b.dat,2.0" is 9 bytes. Its value looks complete, but without a line end it can't
    // be told from the start of a longer one, here 2.05.
    EXPECT_EQ(held_.UnfinishedBytes, 9u);
    EXPECT_TRUE(out->Close());
    EXPECT_EQ(Bytes(), whole + "b.dat,2.0");

    out = Open();
    // The header is already there, so this call writes no header, yet it is the one that cuts the
    // rest. Without the cut the next row would be joined to it as "b.dat,2.0b.dat,2.05".
    out->Header(kHeader);
    EXPECT_EQ(Bytes(), whole);
    const std::string_view row[] = {"b.dat", "2.05"};
    out->Row(row);
    EXPECT_TRUE(out->Close());
    EXPECT_EQ(Bytes(), whole + "b.dat,2.05\r\n");
}

// A first line without a line end counts as unfinished and not as a different header, so it is cut
// and written whole instead of being refused.
TEST_F(CsvAppendTest, UnfinishedHeaderRowIsWrittenAnew) {
    testing_support::WriteBytes(Path(), "File Name,AD");
    const std::unique_ptr<TResultWriter> out = Open();
    ASSERT_NE(out, nullptr);
    out->Header(kHeader);
    EXPECT_TRUE(out->Close());
    EXPECT_EQ(Bytes(), kHeaderRow);
}

// Other header cells are refused before anything is cut or written.
TEST_F(CsvAppendTest, OtherHeaderIsRefusedAndNothingChanges) {
    // The unfinished "b.d" at the end shows that the header is compared before the cut: it must
    // still be there afterwards.
    const std::string before = "File Name,ADR:2 SY:X ACT\r\na.dat,1\r\nb.d";
    testing_support::WriteBytes(Path(), before);
    // Opening succeeds, because the wanted header cells are known only when Header is called. From
    // the refusal on, rows are dropped and Close returns false.
    const std::unique_ptr<TResultWriter> out = Open();
    ASSERT_NE(out, nullptr);
    out->Header(kHeader);
    EXPECT_TRUE(out->Failed());
    const std::string_view row[] = {"c.dat", "3"};
    out->Row(row);
    out->ErrorRow("x");
    EXPECT_FALSE(out->Close());
    EXPECT_EQ(Bytes(), before);
}

// Rows another writer added after the file was read would go with the cut.
TEST_F(CsvAppendTest, FileThatGrewSinceItWasReadIsNotCut) {
    const std::string before = std::string(kHeaderRow) + "a.d";
    testing_support::WriteBytes(Path(), before);
    const std::unique_ptr<TResultWriter> out = Open();
    ASSERT_NE(out, nullptr);
    // Stands in for another writer that finishes the row: the rest was "a.d" at opening and is now
    // the whole row "a.dat,1". Cutting at the old place would delete it, so Header must notice the
    // change in the file and fail.
    testing_support::WriteBytes(Path(), before + "at,1\r\n");
    out->Header(kHeader);
    EXPECT_TRUE(out->Failed());
    EXPECT_FALSE(out->Close());
    EXPECT_EQ(Bytes(), before + "at,1\r\n");
}

// The append writer creates a missing file but not a missing folder, and it can't open a folder as
// a file. Both give nullptr, as with the writer of new files.
TEST_F(CsvAppendTest, FileThatCannotBeOpenedGivesNoWriter) {
    std::filesystem::create_directory(dir_.Path() / "folder.txt");
    EXPECT_EQ(MakeAppendingResultWriter(TResultFormat::Csv, dir_.Path() / "folder.txt", held_),
              nullptr);
    EXPECT_EQ(
        MakeAppendingResultWriter(TResultFormat::Csv, dir_.Path() / "no folder" / "r.txt", held_),
        nullptr);
}

// A device holds no rows; its endless reads are not tried.
TEST_F(CsvAppendTest, DeviceHoldsNoRowsAndAFailedWriteShows) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::unique_ptr<TResultWriter> out =
        MakeAppendingResultWriter(TResultFormat::Csv, "/dev/full", held_);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(held_.Header.empty());
    // With no header held, this call has to write one, and so it is the first write the device
    // refuses.
    out->Header(kHeader);
    EXPECT_TRUE(out->Failed());
    EXPECT_EQ(out->Error(), ENOSPC);
    EXPECT_FALSE(out->Close());
}

#ifndef _WIN32
// Every CSV writer: of each style into a new file, and adding rows.
struct WholeRowCase {
    const char* Name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing and
    // convert to it.
    std::unique_ptr<TResultWriter> (*Make)(const std::filesystem::path& path);
};

// In the append case held ends with the lambda while the writer lives on, so that case works only
// if the writer keeps no reference to it.
const WholeRowCase kWholeRowCases[] = {
    {"Comma",
     [](const std::filesystem::path& path) { return MakeResultWriter(TResultFormat::Csv, path); }},
    {"DecimalComma",
     [](const std::filesystem::path& path) {
         return MakeResultWriter(TResultFormat::CsvDecimalComma, path);
     }},
    {"Append",
     [](const std::filesystem::path& path) {
         TResultHeld held;
         return MakeAppendingResultWriter(TResultFormat::Csv, path, held);
     }},
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from CsvWriterTest.
class WholeRowTest : public CsvWriterTest, public testing::WithParamInterface<WholeRowCase> {};

// A row that only fits in part is cut off again: the file ends with the
// last whole row, and nothing is written after it. The file size limit of
// this process makes the fourth row of 300 bytes fail 100 bytes in.
TEST_P(WholeRowTest, FailedWriteLeavesWholeRowsOnly) {
    const std::unique_ptr<TResultWriter> out = GetParam().Make(Path());
    ASSERT_NE(out, nullptr);
    // 298 characters plus CR LF make a row of 300 bytes. Three rows take 900 of the 1000 bytes
    // allowed, which leaves 100 for the fourth. Header is not called, since its bytes, and the
    // byte-order mark of the decimal-comma style, would shift these numbers.
    const std::string cell(298, 'v');
    const std::string_view row[] = {cell};
    struct rlimit before;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit limited = before;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    limited.rlim_cur = 1000;
    // By default SIGXFSZ ends the process when a write goes past the limit. Ignored, it lets the
    // write fail with EFBIG, which the writer can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    for (int i = 0; i < 5; ++i) out->Row(row);
    // The results are kept in locals and checked only after the limit and the signal handler are
    // restored, so a failing check does not print its message under the limit.
    const bool failed = out->Failed();
    const int error = out->Error();
    const bool closed = out->Close();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(failed);
    EXPECT_EQ(error, EFBIG);
    EXPECT_FALSE(closed);
    std::string three;
    // The same bytes are expected from each writer, so the decimal-comma one must not write its
    // byte-order mark at opening.
    for (int i = 0; i < 3; ++i) three += cell + "\r\n";
    EXPECT_EQ(Bytes(), three);
}

INSTANTIATE_TEST_SUITE_P(Csv, WholeRowTest, testing::ValuesIn(kWholeRowCases),
                         quelt::testing_support::CaseName);
#endif

TEST_F(CsvWriterTest, FullDeviceGivesItsReason) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::unique_ptr<TResultWriter> out = MakeResultWriter(TResultFormat::Csv, "/dev/full");
    ASSERT_NE(out, nullptr);
    out->ErrorRow("x");
    EXPECT_EQ(out->Error(), ENOSPC);
}

// Which existing files a run may empty as an earlier result without asking.
struct HeadCase {
    const char* Name;
    std::string_view bytes;
    bool result;
};

// The file must start with the bare cell File Name, in this case, followed by a comma, a line end
// or the end of the file. An empty file passes too, as it has nothing to lose. The NUL case gives
// its length, 9 + 1 + 1 = 11, because a string_view made from the literal alone would stop at the
// NUL and be the accepted "File Name".
constexpr HeadCase kHeadCases[] = {
    {"Empty", "", true},
    {"HeaderRow", "File Name,ADR:12 SY:X ACT\r\na.dat,1\r\n", true},
    {"HeaderOfNoEntries", "File Name\r\n", true},
    {"HeaderCellAlone", "File Name", true},
    {"HeaderWithLf", "File Name\n", true},
    {"DataFile", "PART A\r\nADR|  FEATURE\r\n", false},
    {"ConfigFile", "Test config\r\n1\r\n  12\tX\tX\t \t \t \tX\t \r\n", false},
    {"OtherFirstCell", "File Names,x\r\n", false},
    {"QuotedFirstCell", "\"File Name\",x\r\n", false},
    {"OtherCase", "file name,x\r\n", false},
    {"HeaderNotFirst", "notes\r\nFile Name,x\r\n", false},
    {"NulAfterTheCell", std::string_view("File Name\0x", 11), false},
};

class IsResultFileTest : public CsvWriterTest, public testing::WithParamInterface<HeadCase> {};

TEST_P(IsResultFileTest, TellsAnEarlierResultFromOtherFiles) {
    testing_support::WriteBytes(Path(), GetParam().bytes);
    EXPECT_EQ(IsResultFile(Path()), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Csv, IsResultFileTest, testing::ValuesIn(kHeadCases),
                         quelt::testing_support::CaseName);

TEST_F(CsvWriterTest, WhatCannotBeReadIsNoResultFile) {
    EXPECT_FALSE(IsResultFile(dir_.Path()));  // a folder
    EXPECT_FALSE(IsResultFile(dir_.Path() / "missing.txt"));
#ifndef _WIN32
    // Opening a pipe for reading normally blocks until something opens it for writing. Nothing
    // does so here, so a plain open would hang the test.
    const auto fifo = dir_.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(IsResultFile(fifo));  // and no wait for a writer
#endif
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
    // A comma does not split cells in this style, so "ADR:7 SY:, DEV" stays unquoted, while the
    // semicolon in the second cell brings quotes.
    const std::string_view header[] = {"File Name", "ADR:1;2 SY:Z ACT", "ADR:7 SY:, DEV",
                                       "ADR:7 SY:, EXC"};
    // The first cell is a file name, so 12.5 keeps its point although it reads as a number. The
    // cells after it are values, and 25.010 becomes 25,010.
    const std::string_view row[] = {"12.5", "25.010", "-0.000", "1.5e-3"};
    // The blank that marks a missing value is written as an empty cell here, unlike in the comma
    // style, so the row ends in two semicolons.
    const std::string_view quoted[] = {"a;b \"c\",d.dat", "368.726", "", " "};
    // 25.5x and 1.2.3 are not numbers as a whole, so their points stay.
    const std::string_view text[] = {"t.dat", "25.5x", "1.2.3", "a;b"};
    out->Header(header);
    out->Row(row);
    out->Row(quoted);
    out->ErrorRow("Error in processing header for x;y.dat");
    out->Row(text);
    EXPECT_TRUE(out->Close());
    // The byte-order mark needs a literal of its own: a hex escape takes in all hex digits that
    // follow, and the F of File would become part of \xBF.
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
    // No expected answers are listed. The two functions are only compared with each other, so the
    // list mixes well-formed numbers with near misses such as "1.5e" and "1..5".
    constexpr std::string_view kTexts[] = {
        "25.010", "-0.000", "+1.5",  ".5",   "5.",   "1.5e-3", "1.5E+3", " 2.5 ", "1.5e",
        "1..5",   "1.5.",   "-.",    ".",    "1,5",  "0x1.8",  "nan.0",  "1.5 x", "--1.5",
        "1.5e-",  "12.345", "1.5e3", "e1.5", "1.5f", "+.5e1",  "- 1.5",  "9.99"};
    for (const std::string_view text : kTexts) {
        results::TNumberText number;
        EXPECT_EQ(IsDecimalNumber(text), results::ReadNumber(text, number)) << text;
    }
}

// Both the byte-order mark and the first cell File Name are needed, the cell ended by a semicolon,
// a line end or the end of the file. Unlike with IsResultFile, an empty file does not count, as it
// has no mark to tell the style by.
TEST(DecimalCommaResult, IsKnownByItsFirstBytes) {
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
        // Each case overwrites the same file, so the answer has to come from its present bytes,
        // not from its name.
        testing_support::WriteBytes(path, c.Bytes);
        EXPECT_EQ(LooksLikeDecimalCommaResult(path), c.Result) << c.Bytes;
    }
    // A missing file and a folder both give a plain false.
    EXPECT_FALSE(LooksLikeDecimalCommaResult(dir.Path() / "none.csv"));
    EXPECT_FALSE(LooksLikeDecimalCommaResult(dir.Path()));
}

}  // namespace
}  // namespace quelt
