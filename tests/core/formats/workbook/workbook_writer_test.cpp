// The workbook as its XML holds it: sheets, the header's look, numbers with
// the decimals of the data, empty and text cells, the fill and comment of
// each value out of tolerance, the summary; the file put in place only whole,
// every failure reported, and the check that tells a quelt workbook.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "formats/csv.h"
#include "formats/result_format.h"
#include "formats/workbook/workbook_writer.h"
#include "io/os.h"
#include "workbook_test_support.h"

namespace quelt {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TScratchDir;
using testing_support::WriteBytes;
using workbook_testing::Comments;
using workbook_testing::SheetCells;
using workbook_testing::TRow;
using workbook_testing::WriteResult;
using workbook_testing::ZipPart;

constexpr const char* kRed = "FFFFC7CE";

const std::vector<TRow> kRows = {
    {"File Name", "ADR:10 SY:X ACT", "ADR:10 SY:X NOM", "ADR:10 SY:X UTOL", "ADR:10 SY:X LTOL",
     "ADR:10 SY:X DEV", "ADR:20 SY:Z EXC"},
    {"part1.dat", "25.031", "25.000", "0.020", "-0.020", "0.031", ""},
    {"part2.dat", "25.010", "25.000", "0.020", "-0.020", "", "0.5"},
    {"part3.dat"},
    {"Ma\xDF 4.dat", "-0.000", " ", "0.020", "-0.020", "n/a", " "},
    {"part5.dat", "24.9", "25", "0.02", "-0.020", "-0.1", "1.5e-3"},
};

class WorkbookTest : public testing::Test {
  protected:
    fs::path Book() const { return dir_.Path() / "result.xlsx"; }
    TScratchDir dir_;
};

TEST_F(WorkbookTest, SheetsHeaderAndCells) {
    ASSERT_TRUE(WriteResult(TResultFormat::Workbook, Book(), kRows));
    const std::string workbook = ZipPart(Book(), "xl/workbook.xml");
    EXPECT_LT(workbook.find("name=\"Results\""), workbook.find("name=\"Summary\""));
    const std::string sheet = ZipPart(Book(), "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<pane xSplit=\"1\" ySplit=\"1\" topLeftCell=\"B2\""), std::string::npos)
        << "header row and file-name column frozen";

    auto cells = SheetCells(Book(), 1);
    for (const char* ref : {"A1", "B1", "G1"}) EXPECT_TRUE(cells[ref].Bold) << ref;
    EXPECT_EQ(cells["B1"].Value, "ADR:10 SY:X ACT");
    EXPECT_FALSE(cells["A2"].Bold);
    struct {
        const char* Ref;
        const char* Type;
        const char* Value;
        const char* Format;
    } const kCells[] = {
        {"A2", "inlineStr", "part1.dat", "General"},
        {"C2", "n", "25", "0.000"},
        {"B3", "n", "25.01", "0.000"},
        {"G3", "n", "0.5", "0.0"},
        {"A4", "inlineStr", "Error in processing header for part3.dat", "General"},
        {"A5", "inlineStr", "Ma\xC3\x9F 4.dat", "General"},  // Latin-1 becomes UTF-8
        {"B5", "n", "0", "0.000"},
        {"F5", "inlineStr", "n/a", "General"},
        {"B6", "n", "24.9", "0.0"},
        {"C6", "n", "25", "0"},
        {"G6", "n", "0.0015", "0.0000"},
    };
    for (const auto& c : kCells) {
        EXPECT_EQ(cells[c.Ref].Type, c.Type) << c.Ref;
        EXPECT_EQ(cells[c.Ref].Value, c.Value) << c.Ref;
        EXPECT_EQ(cells[c.Ref].NumberFormat, c.Format) << c.Ref;
    }
    // A blank field and a value the data file does not hold: no cell at all.
    for (const char* ref : {"F3", "G2", "C5", "G5", "B4"}) EXPECT_EQ(cells.count(ref), 0u) << ref;
    // Every column at least as wide as its title.
    const auto cols = workbook_testing::Elements(sheet, "col");
    ASSERT_EQ(cols.size(), 7u);
    for (std::size_t c = 0; c < cols.size(); ++c)
        EXPECT_GE(std::stod(workbook_testing::AttributeOf(cols[c].first, "width")),
                  static_cast<double>(kRows[0][c].size()))
            << c;
}

TEST_F(WorkbookTest, ValuesOutOfToleranceHaveFillAndComment) {
    ASSERT_TRUE(WriteResult(TResultFormat::Workbook, Book(), kRows));
    auto cells = SheetCells(Book(), 1);
    const std::map<std::string, std::string> expected = {
        {"B2", "ACT 25.031 out of tolerance\nLimits 24.980 to 25.020\nExcess +0.011"},
        {"G3", "EXC 0.5 out of tolerance\nExcess +0.5"},
        {"B6", "ACT 24.900 out of tolerance\nLimits 24.980 to 25.020\nExcess -0.080"},
        {"G6", "EXC 0.0015 out of tolerance\nExcess +0.0015"},
    };
    EXPECT_EQ(Comments(Book()), expected);
    // Every value a rule looks at of a feature found out is red, as in the
    // Results window: the DEV cells beside the ACT cells that carry the
    // comment too.
    std::set<std::string> red = {"F2", "F6"};
    for (const auto& [ref, comment] : expected) red.insert(ref);
    for (const auto& [ref, cell] : cells) EXPECT_EQ(cell.Fill, red.count(ref) ? kRed : "") << ref;
    EXPECT_EQ(cells["B2"].NumberFormat, "0.000");  // still a number of its decimals
}

// Past kMaxComments values out of tolerance, the fill alone marks them, and
// the Summary counts those without a comment.
TEST_F(WorkbookTest, CommentsUpToTheirLimit) {
    std::vector<TRow> rows = {{"File Name", "ADR:1 SY:X DEV", "ADR:1 SY:X UTOL"}};
    for (std::size_t i = 0; i < kMaxComments + 5; ++i)
        rows.push_back({"p" + std::to_string(i) + ".dat", "0.5", "0.1"});
    ASSERT_TRUE(WriteResult(TResultFormat::Workbook, Book(), rows));
    EXPECT_EQ(Comments(Book()).size(), kMaxComments);
    auto cells = SheetCells(Book(), 1);
    const std::string last = "B" + std::to_string(rows.size());
    EXPECT_EQ(cells[last].Fill, kRed);
    EXPECT_EQ(Comments(Book()).count(last), 0u);
    auto summary = SheetCells(Book(), 2);
    EXPECT_EQ(summary["A5"].Value, "Values out of tolerance without a comment");
    EXPECT_EQ(summary["B5"].Value, "5");
}

// The Summary sheet holds quelt-report's summary: the counts, then one line
// per value column with its figures as numbers of their decimals.
TEST_F(WorkbookTest, SummarySheet) {
    ASSERT_TRUE(WriteResult(TResultFormat::Workbook, Book(), kRows));
    auto cells = SheetCells(Book(), 2);
    EXPECT_EQ(cells["A1"].Value, "Rows");
    EXPECT_EQ(cells["B1"].Value, "5");
    EXPECT_EQ(cells["B2"].Value, "1");  // error rows
    EXPECT_EQ(cells["A3"].Value, "Values out of tolerance");
    EXPECT_EQ(cells["B3"].Value, "4");
    EXPECT_EQ(cells["B4"].Value, "3");  // rows out of tolerance
    EXPECT_EQ(cells["A6"].Value, "Feature");
    EXPECT_TRUE(cells["O6"].Bold);
    EXPECT_EQ(cells["O6"].Value, "Out %");
    EXPECT_EQ(cells["A7"].Value, "ADR:10 SY:X");
    EXPECT_EQ(cells["B7"].Value, "ACT");
    EXPECT_EQ(cells["C7"].Value, "4");             // n
    EXPECT_EQ(cells["F7"].NumberFormat, "0.000");  // Min
    EXPECT_EQ(cells["I7"].Value, "24.98");         // Lower
    EXPECT_EQ(cells["O7"].NumberFormat, "0.0%");   // Out %
    EXPECT_EQ(cells["O7"].Value, "0.667");         // 2 of 3, as the report rounds it
    EXPECT_EQ(cells["A12"].Value, "ADR:20 SY:Z");  // EXC
    EXPECT_EQ(cells["N12"].Value, "2");
}

// ---- Put in place whole, or not at all ---------------------------------

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(WorkbookTest, WrittenBesideAndRenamedWhenClosed) {
    WriteBytes(Book(), "the old result");
    fs::permissions(Book(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::unique_ptr<TResultWriter> writer = MakeResultWriter(TResultFormat::Workbook, Book());
    ASSERT_NE(writer, nullptr);
    const std::vector<std::string_view> header(kRows[0].begin(), kRows[0].end());
    writer->Header(header);
    EXPECT_EQ(ReadBytes(Book()), "the old result");
    EXPECT_EQ(Names(dir_.Path()), (std::vector<std::string>{".result.xlsx.save0~", "result.xlsx"}));
    ASSERT_TRUE(writer->Close());
    EXPECT_EQ(Names(dir_.Path()), std::vector<std::string>{"result.xlsx"});
    EXPECT_TRUE(LooksLikeWorkbookResult(Book()));
    EXPECT_EQ(fs::status(Book()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A writer dropped without Close leaves the file as it was, and no file
    // of the library open.
    const auto openFiles = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const auto before = openFiles();
    writer = MakeResultWriter(TResultFormat::Workbook, Book());
    ASSERT_NE(writer, nullptr);
    writer->Header(header);
    const std::string bytes = ReadBytes(Book());
    writer.reset();
    EXPECT_EQ(ReadBytes(Book()), bytes);
    EXPECT_EQ(openFiles(), before);
    EXPECT_EQ(Names(dir_.Path()), std::vector<std::string>{"result.xlsx"});
}

// Runs `body` in a child process whose files may not grow beyond `limit`
// bytes, so that writes fail as on a full disk.
int InChild(rlim_t limit, bool unprivileged, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, limit};
        if (limit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(100);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Many rows, so that the library's files grow past every limit below.
std::vector<TRow> ManyRows() {
    std::vector<TRow> rows = {kRows[0]};
    for (int i = 0; i < 3000; ++i)
        rows.push_back({"p" + std::to_string(i) + ".dat", std::to_string(25 + i % 7) + ".031",
                        "25.000", "0.020", "-0.020", "0.031", ""});
    return rows;
}

// However soon the disk fills, the run either fails, says why and leaves
// the old file and nothing else, or reports success with a whole workbook.
// The limits fail the writes of the many rows at various rows; with the few
// rows of kRows, they fail the finish.
TEST_F(WorkbookTest, FullDiskIsReportedAndLeavesTheOldFile) {
    const std::vector<TRow> many = ManyRows();
    const std::pair<rlim_t, const std::vector<TRow>*> cases[] = {
        {0, &many},      {1000, &many},   {20000, &many},   {100000, &many}, {400000, &many},
        {700000, &many}, {800000, &many}, {2000000, &many}, {3000, &kRows},  {6000, &kRows}};
    for (const auto& [limit, rowsOfCase] : cases) {
        const std::vector<TRow>& rows = *rowsOfCase;
        WriteBytes(Book(), "the old result");
        const int rc = InChild(limit, false, [&] {
            const std::unique_ptr<TResultWriter> w =
                MakeResultWriter(TResultFormat::Workbook, Book());
            if (w == nullptr) return 2;  // the opening failed
            // A failure gives the reason of the limit, "File too large".
            const auto failed = [&] { return w->Error() == EFBIG ? 3 : 10 + w->Error(); };
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const std::vector<std::string_view> cells(rows[i].begin(), rows[i].end());
                i == 0 ? w->Header(cells) : w->Row(cells);
                if (w->Failed()) return w->Close() ? 4 : failed();  // the run stops at the row
            }
            return w->Close() ? 0 : failed();
        });
        EXPECT_TRUE(rc == 0 || rc == 2 || rc == 3) << "limit " << limit << ": " << rc;
        if (rc == 0) {
            EXPECT_TRUE(LooksLikeWorkbookResult(Book())) << limit;
            EXPECT_EQ(
                workbook_testing::Run("unzip -tq " + workbook_testing::Quoted(Book().string()) +
                                      " >/dev/null 2>&1 && echo ok"),
                "ok\n");
            const std::string sheet = ZipPart(Book(), "xl/worksheets/sheet1.xml");
            const std::string lastRow = "<row r=\"" + std::to_string(rows.size()) + "\"";
            EXPECT_NE(sheet.find(lastRow), std::string::npos) << limit;
            EXPECT_TRUE(sheet.ends_with("</worksheet>")) << limit;
        } else {
            EXPECT_EQ(ReadBytes(Book()), "the old result") << limit;
        }
        EXPECT_EQ(Names(dir_.Path()), std::vector<std::string>{"result.xlsx"}) << limit;
    }
}

TEST_F(WorkbookTest, FilesThatCannotBeWrittenAreNotOpened) {
    fs::create_directory(dir_.Path() / "folder.xlsx");
    EXPECT_EQ(MakeResultWriter(TResultFormat::Workbook, dir_.Path() / "folder.xlsx"), nullptr);
    EXPECT_EQ(MakeResultWriter(TResultFormat::Workbook, dir_.Path() / "no" / "r.xlsx"), nullptr);
    // A read-only folder and a read-only file, as an ordinary user.
    const fs::path locked = dir_.Path() / "locked";
    fs::create_directory(locked);
    WriteBytes(locked / "old.xlsx", "old");
    WriteBytes(dir_.Path() / "ro.xlsx", "old");
    if (geteuid() == 0) {
        ASSERT_EQ(chown(dir_.Path().c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown((dir_.Path() / "ro.xlsx").c_str(), 65534, 65534), 0);
    }
    fs::permissions(locked,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::permissions(dir_.Path() / "ro.xlsx", fs::perms::all & ~fs::perms::owner_write &
                                                 ~fs::perms::group_write &
                                                 ~fs::perms::others_write);
    const int rc = InChild(RLIM_INFINITY, true, [&] {
        const bool folder =
            MakeResultWriter(TResultFormat::Workbook, locked / "new.xlsx") != nullptr;
        const bool file = MakeResultWriter(TResultFormat::Workbook, locked / "old.xlsx") != nullptr;
        const bool ro =
            MakeResultWriter(TResultFormat::Workbook, dir_.Path() / "ro.xlsx") != nullptr;
        return (folder ? 1 : 0) | (file ? 2 : 0) | (ro ? 4 : 0);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadBytes(dir_.Path() / "ro.xlsx"), "old");
}

// A run that gives no header (its config failed after the file was opened)
// or rows before it still leaves a whole workbook, only not a result one.
TEST_F(WorkbookTest, WorkbookWithoutHeaderIsWhole) {
    const std::vector<std::vector<TRow>> kCases = {{}, {{"Error in processing header for a.dat"}}};
    for (const std::vector<TRow>& rows : kCases) {
        std::unique_ptr<TResultWriter> writer = MakeResultWriter(TResultFormat::Workbook, Book());
        ASSERT_NE(writer, nullptr);
        for (const TRow& row : rows) writer->ErrorRow(row[0]);
        ASSERT_TRUE(writer->Close()) << rows.size();
        EXPECT_EQ(workbook_testing::Run("unzip -tq " + workbook_testing::Quoted(Book().string()) +
                                        " >/dev/null 2>&1 && echo ok"),
                  "ok\n")
            << rows.size();
        EXPECT_FALSE(LooksLikeWorkbookResult(Book())) << rows.size();
        const std::string sheet = ZipPart(Book(), "xl/worksheets/sheet1.xml");
        EXPECT_TRUE(sheet.ends_with("</worksheet>")) << rows.size();
        EXPECT_EQ(sheet.find("<pane"), std::string::npos) << rows.size();
        EXPECT_EQ(SheetCells(Book(), 1).size(), rows.size());
    }
}

// More value columns than a sheet holds: the header's write fails, and the
// run stops there.
TEST_F(WorkbookTest, TooManyColumnsFail) {
    std::vector<TRow> rows(1);
    rows[0].push_back("File Name");
    for (int i = 0; i < 16384; ++i) rows[0].push_back("ADR:" + std::to_string(i) + " SY:X ACT");
    const std::unique_ptr<TResultWriter> writer = MakeResultWriter(TResultFormat::Workbook, Book());
    ASSERT_NE(writer, nullptr);
    const std::vector<std::string_view> header(rows[0].begin(), rows[0].end());
    writer->Header(header);
    EXPECT_TRUE(writer->Failed());
    EXPECT_FALSE(writer->Close());
    EXPECT_EQ(os::ErrorText(writer->Error()), "more rows or columns than a sheet holds");
    EXPECT_FALSE(fs::exists(Book()));
}

// ---- Telling a quelt workbook ---------------------------------------------

TEST_F(WorkbookTest, ResultWorkbooksAreKnown) {
    ASSERT_TRUE(WriteResult(TResultFormat::Workbook, Book(), kRows));
    EXPECT_TRUE(LooksLikeWorkbookResult(Book()));
    // Not result workbooks: another first sheet, another A1, no zip at all.
    std::vector<TRow> other = kRows;
    other[0][0] = "Part";
    ASSERT_TRUE(WriteResult(TResultFormat::Workbook, dir_.Path() / "other.xlsx", other));
    EXPECT_FALSE(LooksLikeWorkbookResult(dir_.Path() / "other.xlsx"));
    ASSERT_TRUE(WriteResult(TResultFormat::Csv, dir_.Path() / "r.csv", kRows));
    for (const char* name : {"r.csv", "none.xlsx", ""})
        EXPECT_FALSE(LooksLikeWorkbookResult(dir_.Path() / name)) << name;
    std::string cut = ReadBytes(Book());
    WriteBytes(dir_.Path() / "cut.xlsx", cut.substr(0, cut.size() / 2));
    EXPECT_FALSE(LooksLikeWorkbookResult(dir_.Path() / "cut.xlsx"));

    // The same workbook saved again by a spreadsheet, its strings shared;
    // and a sheet of a CSV file that begins the same.
    QUELT_NEEDS_PROGRAM("soffice", "LibreOffice");
    WriteBytes(dir_.Path() / "data.csv", "File Name\r\n");
    ASSERT_TRUE(workbook_testing::Soffice(
        dir_.Path(), "--convert-to xlsx --outdir again " +
                         workbook_testing::Quoted(Book().string()) + " data.csv"));
    const fs::path again = dir_.Path() / "again" / "result.xlsx";
    ASSERT_NE(ZipPart(again, "xl/sharedStrings.xml"), "");
    EXPECT_TRUE(LooksLikeWorkbookResult(again));
    EXPECT_FALSE(LooksLikeWorkbookResult(dir_.Path() / "again" / "data.xlsx"));  // sheet "data"
}

}  // namespace
}  // namespace quelt
