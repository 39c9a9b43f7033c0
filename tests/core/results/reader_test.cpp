// Reading result files: the header and its features, cells as quelt writes
// them and as older files have them, error rows, line ends, pieces of any
// size, numbers in the C locale, and files that are no result files.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <random>
#include <string>
#include <string_view>

#include "results/fast_number.h"
#include "results/number.h"
#include "results/reader.h"
#include "results_test_support.h"
#include "tests/support/print_case.h"
#include "tests/support/test_files.h"

namespace quelt::results {
namespace {

using quelt::testing_support::PrintTo;
using testing_support::Dump;
using testing_support::Parse;

// The README's result file: quoted nothing, an empty cell, a single blank,
// an error row.
constexpr std::string_view kExample =
    "File Name,ADR:10 SY:X ACT,ADR:10 SY:X NOM,ADR:10 SY:X DEV,ADR:20 SY:D ACT,ADR:20 SY:Z "
    "ACT,ADR:20 SY:Z DEV,ADR:30 SY:R ACT\r\n"
    "part1.dat,25.012,25.000,0.012,80.110,12.004,0.004,5.020\r\n"
    "part2.dat,24.991,25.000,,79.950,11.998,-0.002, \r\n"
    "Error in processing header for part3.dat\r\n";

// Rows, value columns and features are each counted from 0, and the File Name cell is no column:
// eight titles give seven columns. Features are numbered in the order their first column appears,
// so ADR:10 SY:X is 0, ADR:20 SY:D is 1, ADR:20 SY:Z is 2 and ADR:30 SY:R is 3.
TEST(ResultReader, ReadsTheExample) {
    const TTable table = Parse(kExample);
    ASSERT_EQ(table.RowCount(), 3u);
    ASSERT_EQ(table.ColumnCount(), 7u);
    ASSERT_EQ(table.FeatureCount(), 4u);
    EXPECT_EQ(table.Feature(0).Name(), "ADR:10 SY:X");
    // ColumnOf gives an index into the table's columns, not into the feature's own: NOM is the
    // third title of the line, so column 1 once File Name is left out.
    EXPECT_EQ(table.Feature(0).ColumnOf(TKind::Nom), 1);
    EXPECT_EQ(table.Feature(0).ColumnOf(TKind::Dev), 2);
    EXPECT_FALSE(table.Feature(0).Has(TKind::Utol));
    EXPECT_EQ(table.Feature(2).Address, "20");
    EXPECT_EQ(table.Feature(2).SY, "Z");
    // Column and feature point at each other: column 5 is ADR:20 SY:Z DEV and names feature 2,
    // whose address and SY are checked just above.
    EXPECT_EQ(table.Column(5).Kind, TKind::Dev);
    EXPECT_EQ(table.Column(5).Feature, 2);

    EXPECT_EQ(table.RowName(0), "part1.dat");
    EXPECT_EQ(table.KindAt(0, 0), TCellKind::Number);
    EXPECT_DOUBLE_EQ(table.NumberAt(0, 0), 25.012);
    EXPECT_EQ(table.DecimalsAt(0, 0), 3);
    EXPECT_EQ(table.CellText(0, 1), "25.000");
    // Nothing between two commas and a single blank are different kinds, Empty and NotInFile, and
    // the blank must still come back as the cell's text.
    EXPECT_EQ(table.KindAt(1, 2), TCellKind::Empty);
    EXPECT_EQ(table.KindAt(1, 6), TCellKind::NotInFile);
    EXPECT_EQ(table.CellText(1, 6), " ");
    EXPECT_EQ(table.CellText(1, 5), "-0.002");

    // An error row counts as a row, is named by the file in its message, and has Missing cells in
    // place of values. Having one cell where the header has eight does not make it malformed.
    EXPECT_TRUE(table.IsErrorRow(2));
    EXPECT_EQ(table.RowName(2), "part3.dat");
    EXPECT_EQ(table.KindAt(2, 0), TCellKind::Missing);
    EXPECT_EQ(table.ErrorRowCount(), 1u);
    EXPECT_EQ(table.MalformedRowCount(), 0u);
}

// Whole files that give the same table as a plainer one.
struct SameTableCase {
    // Bytes and Plain are both parsed and their dumps compared, so a case proves only what the
    // dump shows. An unfinished last row is not in the dump; the TornRow tests check that part.
    const char* Name;
    std::string_view Bytes;
    std::string_view Plain;
};

// The byte order mark does not choose the semicolon style: the spreadsheet case with semicolons
// has none, and the ByteOrderMark case has one with commas. In that style 25,012 reads as 25.012,
// while 1,2,3 is no number and keeps its commas as text, which is why the plain file has to quote
// it.
constexpr SameTableCase kSameTableCases[] = {
    {"LfLineEnds", "File Name,ADR:1 SY:X ACT\na.dat,1.5\nb.dat, \n",
     "File Name,ADR:1 SY:X ACT\r\na.dat,1.5\r\nb.dat, \r\n"},
    // Bytes after the last line end are a row cut off in its writing.
    {"TornLastRowIsNoRow", "File Name,ADR:1 SY:X ACT\r\na.dat,1.5\r\nb.dat,-0.0",
     "File Name,ADR:1 SY:X ACT\r\na.dat,1.5\r\n"},
    {"CtrlZEndsTheFile", "File Name,ADR:1 SY:X ACT\r\na.dat,1.5\r\n\x1A",
     "File Name,ADR:1 SY:X ACT\r\na.dat,1.5\r\n"},
    // The decimal-comma style: semicolons between cells, decimal commas in
    // the values, names and titles as they are.
    {"DecimalCommaStyle",
     "\xEF\xBB\xBF"
     "File Name;ADR:1 SY:X ACT;ADR:1 SY:X DEV;ADR:1 SY:X EXC\r\n"
     "a,b.dat;25,012;-0,020;1,5e-3\r\n\"x;y.dat\";25;;n/a\r\n"
     "c.dat;1,2,3;\"0,5\";-0,000\r\nError in processing header for d.dat\r\n",
     "File Name,ADR:1 SY:X ACT,ADR:1 SY:X DEV,ADR:1 SY:X EXC\r\n"
     "\"a,b.dat\",25.012,-0.020,1.5e-3\r\nx;y.dat,25,,n/a\r\n"
     "c.dat,\"1,2,3\",0.5,-0.000\r\nError in processing header for d.dat\r\n"},
    {"DecimalCommaStyleQuotedAsSpreadsheetsWriteIt",
     "\"File Name\";\"ADR:1 SY:X ACT\"\r\n\"a.dat\";\"1,5\"\r\n",
     "File Name,ADR:1 SY:X ACT\r\na.dat,1.5\r\n"},
    {"BlankLinesAreNoRows", "File Name,ADR:1 SY:X ACT\r\n\r\na.dat,1.5\r\n\n\r\n",
     "File Name,ADR:1 SY:X ACT\r\na.dat,1.5\r\n"},
    {"ByteOrderMark",
     "\xEF\xBB\xBF"
     "File Name,ADR:1 SY:X ACT\r\na.dat,1.5\r\n",
     "File Name,ADR:1 SY:X ACT\r\na.dat,1.5\r\n"},
    {"QuotedCellsAsSpreadsheetsWriteThem",
     "\"File Name\",\"ADR:1 SY:X ACT\"\r\n\"a.dat\",\"1.5\"\r\n",
     "File Name,ADR:1 SY:X ACT\r\na.dat,1.5\r\n"},
    {"QuotedErrorRow", "File Name,ADR:1 SY:X ACT\r\n\"Error in processing header for a.dat\"\r\n",
     "File Name,ADR:1 SY:X ACT\r\nError in processing header for a.dat\r\n"},
};

class SameTable : public testing::TestWithParam<SameTableCase> {};

// A failure prints both dumps, so the cell that differs can be read off directly.
TEST_P(SameTable, AsThePlainFile) {
    EXPECT_EQ(Dump(Parse(GetParam().Bytes)), Dump(Parse(GetParam().Plain)));
}

INSTANTIATE_TEST_SUITE_P(ResultReader, SameTable, testing::ValuesIn(kSameTableCases),
                         quelt::testing_support::CaseName);

// The dump gives each column as title, kind and feature index. Each row then has its type, the
// number of cells found in the file with the name among them, the name, and one entry per column:
// N for a number, T for text, E for empty, M for missing.
TEST(ResultReader, QuotedCellsHoldCommasQuotesAndLineEnds) {
    const TTable table = Parse(
        "File Name,\"ADR:1 SY:, ACT\",\"ADR:1 SY:\"\" NOM\"\r\n"
        "\"a,b.dat\",\"1.5\",\"x\"\"y\"\r\n"
        "\"two\r\nlines.dat\",2,\"\"\r\n"
        "\"Error in processing header for c,d.dat\"\r\n");
    // A doubled quote inside quotes becomes one, so the third cell of the first row reads x"y, and
    // a quoted cell with nothing in it is empty. The line end inside the second name belongs to
    // the name and does not end the row.
    EXPECT_EQ(Dump(table),
              "[ADR:1 SY:, ACT|ACT|0][ADR:1 SY:\" NOM|NOM|1]\n"
              "data 3 <a,b.dat> N:1.5 T:x\"y\n"
              "data 3 <two\r\nlines.dat> N:2 E:\n"
              "error 1 <c,d.dat> M: M:\n");
    // Titles are taken apart after their quotes are removed, so a comma or a quote can itself be
    // the SY.
    EXPECT_EQ(table.Feature(0).SY, ",");
    EXPECT_EQ(table.Feature(1).SY, "\"");
}

// Older result files quote nothing: a comma in a name splits the cell.
TEST(ResultReader, OlderUnquotedFiles) {
    // The row of a,b.dat splits into four cells where the header has three: b.dat lands in the ACT
    // column as text, 1.5 moves to DEV and 0.1 is dropped. In ab"c.dat the quote is an ordinary
    // character because it does not open the cell. Error rows split as well, yet their names come
    // back whole with the commas in place.
    const TTable table = Parse(
        "File Name,ADR:1 SY:X ACT,ADR:1 SY:X DEV\r\n"
        "a,b.dat,1.5,0.1\r\n"
        "ab\"c.dat,1.5,0.1\r\n"
        "Error in processing header for c,d.dat\r\n"
        "Error in processing header for e,f,g,h.dat\r\n");
    EXPECT_EQ(Dump(table),
              "[ADR:1 SY:X ACT|ACT|0][ADR:1 SY:X DEV|DEV|0]\n"
              "data 4 <a> T:b.dat N:1.5\n"
              "data 3 <ab\"c.dat> N:1.5 N:0.1\n"
              "error 2 <c,d.dat> M: M:\n"
              "error 4 <e,f,g,h.dat> M: M:\n");
    // Only the a,b.dat row is malformed. The error rows have two and four cells, but the count of
    // cells is not held against them.
    EXPECT_EQ(table.MalformedRowCount(), 1u);
    EXPECT_EQ(table.ErrorRowCount(), 2u);
}

TEST(ResultReader, MalformedRows) {
    // A short row is filled up with missing cells and a long one loses the cells beyond the last
    // column, though the count in the dump remains that of the file. Text after a closing quote is
    // added to the cell, giving open.datx.
    const TTable table = Parse(
        "File Name,ADR:1 SY:X ACT,ADR:1 SY:X DEV\r\n"
        "short.dat,1.5\r\n"
        "long.dat,1,2,3,4\r\n"
        "\"open.dat\"x,1,2\r\n"
        "\"never closed,1,2\r\n");
    // A quote never closed runs to the end of the file: a row that never
    // ended, which is left out.
    EXPECT_EQ(Dump(table),
              "[ADR:1 SY:X ACT|ACT|0][ADR:1 SY:X DEV|DEV|0]\n"
              "data 2 <short.dat> N:1.5 M:\n"
              "data 5 <long.dat> N:1 N:2\n"
              "data 3 <open.datx> N:1 N:2\n");
    // The three are the short row, the long row and the one with text after its closing quote,
    // which is malformed although its three cells fit the header. The row whose quote stays open
    // is reported as unfinished and not counted here.
    EXPECT_EQ(table.MalformedRowCount(), 3u);
    EXPECT_TRUE(table.HasUnfinishedRow());
    // Commas and line ends after the open quote are part of the cell, so the name runs on through
    // them.
    EXPECT_EQ(table.UnfinishedRowName(), "never closed,1,2\r\n");
}

// Covers how titles are grouped into features when they are scattered, repeated or no feature
// titles at all.
TEST(ResultReader, ColumnsAndFeatures) {
    const TTable table = Parse(
        "File Name,ADR:1 SY:X ACT,ADR:2 SY:X ACT,ADR:1 SY:X NOM,ADR:1 SY:X ACT,Comment,ADR:3 SY: "
        "EXC,ADR:4 SY:X FOO\r\n");
    // Of the seven columns, Comment and ADR:4 SY:X FOO belong to no feature. The other five make
    // four features, as only ADR:1 SY:X NOM joins one already begun.
    ASSERT_EQ(table.ColumnCount(), 7u);
    ASSERT_EQ(table.FeatureCount(), 4u);
    // A feature's columns need not lie together; a kind met again starts a
    // feature of its own (the config listed it twice).
    EXPECT_EQ(table.Column(2).Feature, 0);
    EXPECT_EQ(table.Column(3).Feature, 2);
    // Features 0 and 2 carry the same name, so a name does not identify a feature; the index does.
    EXPECT_EQ(table.Feature(2).Name(), "ADR:1 SY:X");
    EXPECT_EQ(table.Column(4).Kind, TKind::Other);
    EXPECT_EQ(table.Column(4).Feature, -1);
    // A title with nothing after SY: still makes a feature, provided its kind is known.
    EXPECT_EQ(table.Feature(3).SY, "");
    EXPECT_EQ(table.Feature(3).ColumnOf(TKind::Exc), 5);
    // An address and SY are not enough: FOO is no known kind, so the whole title is an other
    // column.
    EXPECT_EQ(table.Column(6).Kind, TKind::Other);
    EXPECT_EQ(table.RowCount(), 0u);
}

// Every way of cutting the bytes into pieces gives the same table.
TEST(ResultReader, PiecesOfAnySize) {
    // Both styles hold the places where a cut could do harm: inside the byte order mark, between
    // CR and LF, between the two quotes of a doubled quote, inside a number, and at a line end
    // within quotes.
    for (const std::string bytes : {
             "\xEF\xBB\xBF"
             "File Name,ADR:1 SY:X ACT,ADR:1 SY:X DEV\r\n"
             "\"a,\r\nb.dat\",\"1.5\",-0.25\r\n"
             "b.dat,123456789.123456,\"x\"\"\"\r\n\r\n"
             "Error in processing header for c.dat\r\n"
             "d.dat,-12.5,1e-3",
             "\xEF\xBB\xBF"
             "File Name;ADR:1 SY:X ACT;ADR:1 SY:X DEV\r\n"
             "\"a;\r\nb.dat\";\"1,5\";-0,25\r\n"
             "b.dat;123456789,123456;\"x\"\"\"\r\n\r\n"
             "Error in processing header for c.dat\r\n"
             "d.dat;-12,5;1e-3",
         }) {
        const TTable read = Parse(bytes);
        const std::string whole = Dump(read);
        // The three rows are the two data rows and the error row; the blank line adds none, and
        // d.dat has no line end and is left out.
        EXPECT_EQ(read.RowCount(), 3u) << bytes;
        EXPECT_EQ(read.UnfinishedRowName(), "d.dat") << bytes;
        // Piece sizes run from single bytes, where each border between two bytes is a cut, up to
        // the whole file at once.
        for (std::size_t piece = 1; piece <= bytes.size(); ++piece) {
            TTable table;
            TParser parser(table);
            // The parser fills the table it was given and keeps its state between calls of Feed,
            // so each piece size needs a new pair. The last piece may be shorter, as substr stops
            // at the end.
            for (std::size_t at = 0; at < bytes.size(); at += piece)
                ASSERT_TRUE(parser.Feed(std::string_view(bytes).substr(at, piece)));
            // Only Finish can tell that no more bytes will come, and so that the row still open is
            // an unfinished one.
            ASSERT_TRUE(parser.Finish());
            EXPECT_EQ(Dump(table), whole) << "pieces of " << piece;
            EXPECT_TRUE(table.HasUnfinishedRow()) << "pieces of " << piece;
        }
    }
}

// A row cut off in its writing (a full disk, a writer stopped): none of its
// cells is a value, and the table notes it with its first cell.
struct TornRowCase {
    const char* Name;
    std::string_view Bytes;
    std::string_view Unfinished;  // the first cell of the row left out
};

// A cut row can look complete: in CutBetweenCrAndLf the value 25.1 is all there, but a CR alone at
// the end of the file does not end the row. The two QuoteNeverClosed cases are equal up to the
// character at the cut: the two bytes of the UTF-8 letter no longer fit and both go, while one of
// the two Latin-1 bytes still fits and stays.
constexpr TornRowCase kTornRowCases[] = {
    {"CutInANumber", "File Name,ADR:1 SY:X ACT\r\na.dat,25.012\r\nb.dat,-0.0", "b.dat"},
    {"CutInTheName", "File Name,ADR:1 SY:X ACT\r\na.dat,25.012\r\nb.d", "b.d"},
    {"CutBetweenCrAndLf", "File Name,ADR:1 SY:X ACT\r\na.dat,25.012\r\nb.dat,25.1\r", "b.dat"},
    {"CutInAQuotedName", "File Name,ADR:1 SY:X ACT\r\na.dat,25.012\r\n\"b,c", "b,c"},
    {"CutInAnErrorRow", "File Name,ADR:1 SY:X ACT\r\na.dat,25.012\r\nError in proc",
     "Error in proc"},
    {"DecimalComma",
     "\xEF\xBB\xBF"
     "File Name;ADR:1 SY:X ACT\r\na.dat;25,012\r\nb.dat;-0,",
     "b.dat"},
    // A quote never closed: the start of the rest of the file names it, cut
    // before a character, not in it.
    {"QuoteNeverClosed",
     "File Name,ADR:1 SY:X ACT\r\na.dat,25.012\r\n\"b.dat,1\r\nc.dat,2\r\n"
     "ddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd\xC3\xA4.dat,3\r\n",
     "b.dat,1\r\nc.dat,2\r\nddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd..."},
    // Latin-1 bytes are characters each: the cut falls where it is.
    {"QuoteNeverClosedLatin1",
     "File Name,ADR:1 SY:X ACT\r\na.dat,25.012\r\n\"b.dat,1\r\nc.dat,2\r\n"
     "ddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd\xB0\xB0.dat,3\r\n",
     "b.dat,1\r\nc.dat,2\r\nddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd\xB0..."},
};

class TornRow : public testing::TestWithParam<TornRowCase> {};

TEST_P(TornRow, IsLeftOut) {
    const TTable table = Parse(GetParam().Bytes);
    // The rows before the torn one must survive unchanged; nothing of the torn row may show, not
    // even its name.
    EXPECT_EQ(Dump(table), "[ADR:1 SY:X ACT|ACT|0]\ndata 2 <a.dat> N:25.012\n");
    EXPECT_TRUE(table.HasUnfinishedRow());
    EXPECT_EQ(table.UnfinishedRowName(), GetParam().Unfinished);
    // Unfinished and malformed are separate counts, so a torn row must not turn up in both.
    EXPECT_EQ(table.MalformedRowCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ResultReader, TornRow, testing::ValuesIn(kTornRowCases),
                         quelt::testing_support::CaseName);

struct NotAResultCase {
    const char* Name;
    std::string_view Bytes;
};

// The first cell must be exactly File Name: blanks around it are not trimmed, a longer text
// starting with it does not pass, and a blank line before it is not skipped, unlike blank lines
// after the header.
constexpr NotAResultCase kNotAResultCases[] = {
    {"Empty", ""},
    {"BlankFirstLine", "\r\nFile Name,ADR:1 SY:X ACT\r\n"},
    {"OtherFirstCell", "Filename,ADR:1 SY:X ACT\r\na.dat,1\r\n"},
    {"FirstCellWithBlanks", " File Name,ADR:1 SY:X ACT\r\n"},
    {"DataFile", "MEASUREMENT REPORT   PART 4711-A\r\nADR|NAME  SY\r\n"},
    {"OnlyTheStartOfTheTitle", "File Nam"},
    {"LongFirstLineWithoutDelimiter", "File Name and much more text than any title cell holds"},
};

class NotAResult : public testing::TestWithParam<NotAResultCase> {};

TEST_P(NotAResult, IsAClearError) {
    TTable table;
    TReadError error;
    // The failure is reported twice over, by the return value and in the error, whose text is
    // fixed here because it is worded for a reader.
    EXPECT_FALSE(ParseResult(GetParam().Bytes, table, error));
    EXPECT_EQ(error.Failure, TReadFailure::NotAResult);
    EXPECT_EQ(FailureText(error.Failure), "Not a Result File");
}

INSTANTIATE_TEST_SUITE_P(ResultReader, NotAResult, testing::ValuesIn(kNotAResultCases),
                         quelt::testing_support::CaseName);

// The header needs no line end, unlike a data row: File Name at the end of the file is complete.
// With no value columns, data rows and error rows are still counted.
TEST(ResultReader, HeaderAloneIsAResult) {
    const TTable table = Parse("File Name");
    EXPECT_EQ(table.ColumnCount(), 0u);
    EXPECT_EQ(table.RowCount(), 0u);
    EXPECT_EQ(Parse("File Name\r\nError in processing header for a.dat\r\nb.dat\r\n").RowCount(),
              2u);
}

// A file that is no result file is given up at its first cell, not read
// on to the end.
TEST(ResultReader, FeedStopsAtTheFirstCell) {
    TTable table;
    TParser parser(table);
    // No comma or line end has come yet, but these bytes can no longer become the title, so Feed
    // refuses them at once. The failure then lasts: Finish reports it too.
    EXPECT_FALSE(parser.Feed("MEASUREMENT REPORT"));
    EXPECT_TRUE(parser.Failed());
    EXPECT_FALSE(parser.Finish());
}

struct NumberCase {
    const char* Name;
    std::string_view Text;
    // When this is false, the fields after it are fillers that the tests do not look at.
    bool IsNumber;
    double Value;
    // Digits after the point, less the exponent and not below 0: 1.5e-3 has 1 + 3 = 4, 2.502E1 has
    // 3 - 1 = 2, and 1e5 would have -5 and gets 0.
    int Decimals;
    // True for texts in the usual form. A plus sign, needless leading zeros, surrounding blanks,
    // an exponent, a missing digit on either side of the point, or sixteen digits make it false
    // though the value is read.
    bool Plain;
};

// The decimal comma is refused here, so the semicolon style has to be dealt with by the parser.
// 1e400 is beyond the range of double, and 1e-400 is refused rather than read as zero.
constexpr NumberCase kNumberCases[] = {
    {"Plain", "25.012", true, 25.012, 3, true},
    {"Negative", "-0.020", true, -0.020, 3, true},
    {"Whole", "80", true, 80, 0, true},
    {"Zero", "0", true, 0, 0, true},
    {"NegativeZero", "-0.000", true, 0, 3, true},
    {"PlusSign", "+1.5", true, 1.5, 1, false},
    {"LeadingZeros", "007.5", true, 7.5, 1, false},
    {"NoWholeDigits", ".5", true, 0.5, 1, false},
    {"NoFractionDigits", "5.", true, 5, 0, false},
    {"Exponent", "1.5e-3", true, 0.0015, 4, false},
    {"ExponentUp", "2.502E1", true, 25.02, 2, false},
    {"ExponentBeyondTheDecimals", "1e5", true, 1e5, 0, false},
    {"Blanks", " 12.5 ", true, 12.5, 1, false},
    {"SixteenDigits", "1234567890.123456", true, 1234567890.123456, 6, false},
    {"DecimalComma", "1,5", false, 0, 0, false},
    {"Infinity", "inf", false, 0, 0, false},
    {"NotANumber", "nan", false, 0, 0, false},
    {"Hex", "0x10", false, 0, 0, false},
    {"SignAlone", "-", false, 0, 0, false},
    {"PointAlone", ".", false, 0, 0, false},
    {"ExponentWithoutDigits", "1e", false, 0, 0, false},
    {"TwoPoints", "1.2.3", false, 0, 0, false},
    {"Text", "OK", false, 0, 0, false},
    {"TooLarge", "1e400", false, 0, 0, false},
    {"TooManyDecimals", "1e-400", false, 0, 0, false},
};

class NumberText : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberText, Reads) {
    const NumberCase& c = GetParam();
    TNumberText number;
    ASSERT_EQ(ReadNumber(c.Text, number), c.IsNumber);
    if (!c.IsNumber) return;
    // Compared exactly, not within a tolerance: the reading must give the same double as the
    // compiler does for the literal. The sign of -0.000 is not seen here, since -0.0 equals 0; the
    // test of the cell's text catches it.
    EXPECT_EQ(number.Value, c.Value);
    EXPECT_EQ(number.Decimals, c.Decimals);
    EXPECT_EQ(number.Plain, c.Plain);
}

// A cell keeps its text unless printing its number gives the text back;
// quoted or not, and with room behind it for the fast path or without.
TEST_P(NumberText, CellGivesItsTextBack) {
    const NumberCase& c = GetParam();
    const std::string text(c.Text);
    const std::string padding(30, 'x');
    std::string rows = "a.dat,\"" + text + "\",a\r\n";
    // Unquoted, a text with a comma would split into two cells, so such a case has the quoted row
    // only.
    if (text.find(',') == std::string::npos)
        rows += "b.dat," + text + "," + padding + "\r\nc.dat," + text + ",c\r\n";
    const TTable table = Parse("File Name,ADR:1 SY:X ACT,Comment\r\n" + rows);
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        EXPECT_EQ(table.KindAt(row, 0), c.IsNumber ? TCellKind::Number : TCellKind::Text);
        // This is where a sign, blank or zero lost in storing would show: "+1.5", " 12.5 " and
        // "-0.000" must come back as they were.
        EXPECT_EQ(table.CellText(row, 0), c.Text);
        if (!c.IsNumber) continue;
        EXPECT_EQ(table.NumberAt(row, 0), c.Value);
        EXPECT_EQ(table.DecimalsAt(row, 0), c.Decimals);
    }
}

INSTANTIATE_TEST_SUITE_P(ResultReader, NumberText, testing::ValuesIn(kNumberCases),
                         quelt::testing_support::CaseName);

// The fast path of the common cell agrees with the general reading on
// every text it takes, and takes the usual ones.
TEST(ResultReader, FastNumbersAgreeWithReadNumber) {
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(4711);
    // The digits stand four times, which makes them 40 of the 46 characters; drawn evenly, few
    // texts would look like numbers.
    constexpr std::string_view kChars = "0123456789012345678901234567890123456789.-,\r\nx";
    int taken = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const auto length = 1 + random() % 14;
        for (unsigned k = 0; k < length; ++k) text += kChars[random() % kChars.size()];
        text += ",";
        // The fast path may read beyond the cell, so kFastReach bytes must follow its delimiter.
        // The comma added before makes sure that there is one.
        text.resize(text.size() + detail::kFastReach, 'x');
        const char* p = text.data();
        std::int64_t units = 0;
        std::uint8_t decimals = 0;
        // Declining is allowed, as the general reading handles those texts. Only a wrong answer is
        // an error.
        if (!detail::FastNumber(p, units, decimals)) continue;
        ++taken;
        std::string_view cell(text.data(), static_cast<std::size_t>(p - text.data()));
        // On success p stands at the delimiter. For a CRLF line end that is the LF, which leaves
        // the CR at the end of the cell.
        if (cell.ends_with('\r')) cell.remove_suffix(1);
        TNumberText number;
        ASSERT_TRUE(ReadNumber(cell, number)) << cell;
        EXPECT_TRUE(number.Plain) << cell;
        EXPECT_EQ(number.Decimals, decimals) << cell;
        // 25.012 comes as 25012 units with 3 decimals. With at most 14 characters the units are
        // exact in a double, and so is the power of ten, so the division rounds once and must
        // match to the last bit.
        EXPECT_EQ(static_cast<double>(units) / kPow10[decimals], number.Value) << cell;
        EXPECT_TRUE(*p == ',' || *p == '\n') << cell;
    }
    // Without this, a fast path that declined each text would pass the loop with nothing compared.
    EXPECT_GT(taken, 1000);
    // One text or more for each delimiter: comma, CRLF and LF. Declining any of these would give
    // right results but lose the speed.
    for (const std::string_view usual : {"25.012,", "-0.020,", "0.5\r\n", "1234567.1234567\n"}) {
        std::string text(usual);
        text.resize(text.size() + detail::kFastReach, 'x');
        const char* p = text.data();
        std::int64_t units = 0;
        std::uint8_t decimals = 0;
        EXPECT_TRUE(detail::FastNumber(p, units, decimals)) << usual;
    }
}

// Numbers are read with a period whatever the user's locale says.
TEST(ResultReader, NumbersIgnoreTheLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale may overwrite the string the pointer leads to.
    const std::string saved = previous != nullptr ? previous : "C";
    bool set = false;
    // The names of locales differ between systems; the first one installed will do.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name) != nullptr) {
            set = true;
            break;
        }
    if (!set) GTEST_SKIP() << "no locale with a decimal comma installed";
    const TTable table = Parse("File Name,ADR:1 SY:X ACT\r\na.dat,25.012\r\nb.dat,+1.5e-1\r\n");
    // The locale belongs to the whole process, so it is put back before the checks and the tests
    // that follow.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(table.NumberAt(0, 0), 25.012);
    EXPECT_EQ(table.NumberAt(1, 0), 0.15);
    EXPECT_EQ(FormatFixed(25.012, 3), "25.012");
}

TEST(ResultReader, FormatFixed) {
    EXPECT_EQ(FormatFixed(25.0125, 3), "25.012");  // the double nearest 25.0125 lies below it
    // The sign of a negative zero is printed, which a cell reading -0.000 needs to give its text
    // back.
    EXPECT_EQ(FormatFixed(-0.0, 3), "-0.000");
    // Large values are written out in full, with no exponent.
    EXPECT_EQ(FormatFixed(1e20, 0), "100000000000000000000");
    EXPECT_EQ(FormatFixed(0.1 + 0.2, 17), "0.30000000000000004");
}

TEST(ResultReader, DecimalArithmeticIsExact) {
    // The last argument is the number of decimals to work in. Plain addition of doubles gives
    // 0.30000000000000004, while the result here must be the double nearest 0.3.
    EXPECT_EQ(AddDecimal(0.1, 0.2, 1), 0.3);
    EXPECT_EQ(AddDecimal(25.000, 0.020, 3), 25.020);
    EXPECT_EQ(SubtractDecimal(25.021, 25.020, 3), 0.001);
    // The difference in the last bits vanishes at one decimal, so the two count as equal; a value
    // on its limit is then not taken to be beyond it.
    EXPECT_EQ(CompareDecimal(0.1 + 0.2, 0.3, 1), 0);
    // One unit in the fifth decimal is a real difference at five decimals, and the sign of the
    // result tells which side is greater.
    EXPECT_EQ(CompareDecimal(0.30001, 0.3, 5), 1);
    // Beyond the exact range the arithmetic is that of double.
    EXPECT_EQ(AddDecimal(1e300, 1e300, 0), 2e300);
}

class ResultFile : public testing::Test {
  protected:
    quelt::testing_support::TScratchDir dir_;
};

TEST_F(ResultFile, ReadsAFileInManyChunks) {
    // Longer than the first chunk, with a row across each chunk border.
    std::string bytes = "File Name,ADR:1 SY:X ACT,ADR:1 SY:X NOM\r\n";
    // The bytes so far are part of each name, so the names differ and a row lost or read twice
    // would show in the dump.
    while (bytes.size() < 3 * (std::size_t{1} << 20))
        bytes += "part-" + std::to_string(bytes.size()) + ".dat,1.25,\"1.000\"\r\n";
    TTable table;
    TReadError error;
    ASSERT_TRUE(ReadResultFile(dir_.Put("r.txt", bytes), table, error));
    EXPECT_EQ(Dump(table), Dump(Parse(bytes)));
}

TEST_F(ResultFile, RowLongerThanAChunk) {
    // The name alone is 3 MiB, so its row has to be carried over from chunk to chunk until the
    // closing quote comes.
    std::string bytes = "File Name,ADR:1 SY:X ACT\r\n\"" + std::string(3 << 20, 'a') + "\",1\r\n";
    TTable table;
    TReadError error;
    ASSERT_TRUE(ReadResultFile(dir_.Put("r.txt", bytes), table, error));
    EXPECT_EQ(table.RowName(0).size(), std::size_t{3} << 20);
    EXPECT_EQ(table.NumberAt(0, 0), 1);
}

TEST_F(ResultFile, Failures) {
    TTable table;
    TReadError error;
    EXPECT_FALSE(ReadResultFile(dir_.Path() / "none.txt", table, error));
    EXPECT_EQ(error.Failure, TReadFailure::OpenFailed);
    // The expected text comes from the standard library, so the test does not depend on how a
    // system words it.
    EXPECT_EQ(error.Reason, std::make_error_code(std::errc::no_such_file_or_directory).message());
    // A directory must fail as one that could not be opened, with its own reason, and not as a
    // file with the wrong content.
    EXPECT_FALSE(ReadResultFile(dir_.Path(), table, error));
    EXPECT_EQ(error.Failure, TReadFailure::OpenFailed);
    EXPECT_EQ(error.Reason, std::make_error_code(std::errc::is_a_directory).message());
    EXPECT_FALSE(ReadResultFile(dir_.Put("data.dat", "ADR|\r\n"), table, error));
    // The same error object serves all three calls, so each failure must replace what the one
    // before left in it.
    EXPECT_EQ(error.Failure, TReadFailure::NotAResult);
    EXPECT_EQ(error.Reason, "");
}

}  // namespace
}  // namespace quelt::results
