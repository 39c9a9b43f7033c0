#include "io/csv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "engine_test_util.h"
#include "io/result_writer.h"

#include <cerrno>
#include <csignal>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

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
    EXPECT_TRUE(out->Close());
    EXPECT_EQ(Bytes(), "");
    EXPECT_EQ(MakeResultWriter(TResultFormat::Csv, dir_.Path() / "no folder" / "r.txt"), nullptr);
}

// A lost write shows right after the row that lost it, and stays.
TEST_F(CsvWriterTest, FailedWriteShowsAfterItsRow) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::unique_ptr<TResultWriter> out = MakeResultWriter(TResultFormat::Csv, "/dev/full");
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(out->Failed());
    out->ErrorRow("x");
    EXPECT_TRUE(out->Failed());
    const std::string_view row[] = {"a.dat", "1"};
    out->Row(row);
    EXPECT_TRUE(out->Failed());
    EXPECT_FALSE(out->Close());
}

#ifndef _WIN32
// A row that only fits in part is cut off again: the file ends with the
// last whole row. The file size limit of this process makes the fourth row
// of 300 bytes fail 100 bytes in.
TEST_F(CsvWriterTest, FailedWriteLeavesWholeRowsOnly) {
    const std::unique_ptr<TResultWriter> out = MakeResultWriter(TResultFormat::Csv, Path());
    ASSERT_NE(out, nullptr);
    const std::string cell(298, 'v');
    const std::string_view row[] = {cell};
    struct rlimit before;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit limited = before;
    limited.rlim_cur = 1000;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    for (int i = 0; i < 5; ++i) out->Row(row);
    const bool failed = out->Failed();
    const int error = out->Error();
    const bool closed = out->Close();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(failed);
    EXPECT_EQ(error, EFBIG);
    EXPECT_FALSE(closed);
    std::string three;
    for (int i = 0; i < 3; ++i) three += cell + "\r\n";
    EXPECT_EQ(Bytes(), three);
}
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
    const char* name;
    std::string_view bytes;
    bool result;
};

void PrintTo(const HeadCase& c, std::ostream* os) {
    *os << c.name;
}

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
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CsvWriterTest, WhatCannotBeReadIsNoResultFile) {
    EXPECT_FALSE(IsResultFile(dir_.Path()));  // a folder
    EXPECT_FALSE(IsResultFile(dir_.Path() / "missing.txt"));
#ifndef _WIN32
    const auto fifo = dir_.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(IsResultFile(fifo));  // and no wait for a writer
#endif
}

}  // namespace
}  // namespace quelt
