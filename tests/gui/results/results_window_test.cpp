// The Results window: opening a file and the failures of it, reading again on
// a change while keeping the selection and the scroll position, the frozen
// file name column, the charts following the selection, Open in Spreadsheet,
// Save Chart As, help, and the settings it keeps.

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "formats/result_format.h"
#include "platform/frame_window.h"
#include "platform/status_bar.h"
#include "platform/table.h"
#include "platform/tabs.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "results/window/result_charts.h"
#include "results/window/result_table_model.h"
#include "results/window/results_window.h"
#include "results/window/summary_model.h"
#include "tests/gui/results/results_test_support.h"
#include "tests/support/gui_backend.h"
#include "tests/support/print_case.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

using testing::ChooseMenuItem;
using testing::kResult;
using testing::LargeResult;
using testing::MenuItem;
using testing::PumpUntil;
using testing::TResultsScratch;
using testing::TScriptedServices;

// Every format quelt writes, together first, then each by itself.
constexpr const char* kOpenFilter =
    "Result Files (*.txt;*.csv;*.xlsx)|*.txt;*.csv;*.xlsx|Test Files (*.txt)|*.txt|"
    "CSV Files (*.csv)|*.csv|Excel Workbook (*.xlsx)|*.xlsx|All Files (*.*)|*.*||";
// Each OpenAndWait expects exactly this request, so a changed title, filter, extension or flag
// shows up in nearly every test here.
const TFileRequest kOpenRequest{"Open Result File", kOpenFilter, "txt",
                                kHideReadOnly | kPathMustExist | kFileMustExist};
// The filter comes from the window's own constant, whereas the text of the open filter is spelled
// out above.
const TFileRequest kChartRequest{"Save Chart As", TResultsWindow::kChartFilter, "png",
                                 kHideReadOnly | kPathMustExist | kOverwritePrompt};

// Gives each test a new window with its own scripted services and scratch folder. The window is
// sized but not shown; tests that need it on screen call Show themselves.
class ResultsWindow : public ::testing::Test {
  protected:
    ResultsWindow() { window.Resize(820, 520); }

    // Opens `path` as File / Open does and waits for it to show.
    void OpenAndWait(const std::string& path) {
        // Remembering the count lets one test open several files in turn: the wait is for a
        // further read, not for a fixed number. A failed open does not raise the count, so
        // failures need another way of waiting.
        const int before = window.ReadCount();
        services.ExpectFileOpen(kOpenRequest, {path});
        ChooseMenuItem(window, "&File", "&Open...");
        ASSERT_TRUE(PumpUntil([&] { return window.ReadCount() > before; }));
    }
    // Reads the text from the table control, not from the model. Column 0 is the file name.
    std::string Cell(int row, int column) const {
        return testing::TableCell(Table(), row, column).Text;
    }
    TTable& Table() const { return *window.Table(); }
    TTable& Summary() const { return *window.SummaryView(); }

    TResultsScratch scratch;
    TScriptedServices services;
    // Declared last because it is built with the services and reads files from the scratch folder;
    // it is therefore destroyed before either of them.
    TResultsWindow window{services};
};

TEST_F(ResultsWindow, OpensEmptyAndShowsTheResultChosenInFileOpen) {
    EXPECT_EQ(window.Caption(), "Results");
    EXPECT_EQ(window.Shown(), nullptr);
    // With no file shown there is nothing to reload or to hand on, so both items start out
    // disabled.
    EXPECT_FALSE(MenuItem(window, "&File", "&Reload").Enabled);
    EXPECT_FALSE(MenuItem(window, "&File", "Open in &Spreadsheet").Enabled);
    const std::string path = scratch.Write("lot 7.txt", kResult);
    OpenAndWait(path);
    ASSERT_NE(window.Shown(), nullptr);
    EXPECT_EQ(window.Shown()->Path, scratch.Path("lot 7.txt"));
    EXPECT_EQ(window.Caption(), "Results - lot 7.txt");
    // Three data rows and the error row for c.dat, which counts as a row of its own.
    EXPECT_EQ(window.TableModel().RowCount(), 4);
    // Row 1 is b.dat and column 1 is X ACT.
    EXPECT_EQ(Cell(1, 1), "25.032");
    EXPECT_EQ(window.Tabs()->TabCount(), 3);
    EXPECT_EQ(window.Tabs()->TabText(TResultsWindow::kSummaryTab), "S&ummary");
    // One summary line per value column: nine columns less the file name.
    EXPECT_EQ(window.SummaryModel().RowCount(), 8);
    EXPECT_TRUE(MenuItem(window, "&File", "&Reload").Enabled);
    // (The frozen file name column and the ways of selecting, as Qt shows
    // them: tests/gui/qt/results_window_qt_test.cpp.)
}

// The window reads every format quelt writes: the same table from the
// decimal-comma CSV and from the workbook as from the comma CSV; a last row
// cut off in its writing is left out, and the summary line says so.
TEST_F(ResultsWindow, OpensEveryFormatQueltWritesAndLeavesATornRowOut) {
    OpenAndWait(scratch.Write("r.txt", kResult));
    // The comma text file sets the reference; the other formats must give the same row count and
    // the same cell.
    const int rows = window.TableModel().RowCount();
    const std::string act = Cell(1, 1);
    std::vector<std::vector<std::string>> cells;
    {
        // Splits the sample into cells so that the writers can be fed from it. The error line has
        // no comma and becomes a row of one cell, and the gap in a.dat's row stays as an empty
        // cell. The loop counts on each line ending in CRLF: after the last one, from equals the
        // size and no empty row is added.
        std::string text(kResult);
        for (std::size_t from = 0; from < text.size();) {
            const std::size_t end = text.find("\r\n", from);
            std::vector<std::string>& row = cells.emplace_back();
            const std::string line = text.substr(from, end - from);
            for (std::size_t at = 0;;) {
                const std::size_t comma = line.find(',', at);
                // For the last cell comma is npos; the length is then larger than what is left,
                // and substr stops at the end of the line.
                row.push_back(line.substr(at, comma - at));
                if (comma == std::string::npos) break;
                at = comma + 1;
            }
            from = end + 2;
        }
    }
    for (const auto& [format, name] : {std::pair{TResultFormat::CsvDecimalComma, "r.csv"},
                                       std::pair{TResultFormat::Workbook, "r.xlsx"}}) {
        // (The Windows build reads no workbook: Debian has no libzip or
        // expat for mingw.)
        if (format == TResultFormat::Workbook && testing_support::kWin32Backend) continue;
        const std::unique_ptr<TResultWriter> writer = MakeResultWriter(format, scratch.Path(name));
        ASSERT_NE(writer, nullptr);
        for (std::size_t r = 0; r < cells.size(); ++r) {
            // The views point into cells, which outlives both this vector and the call to the
            // writer.
            const std::vector<std::string_view> row(cells[r].begin(), cells[r].end());
            // Row 0 is the header. After it, a row of one cell can only be the error line, since
            // the data rows here all have nine.
            if (r == 0)
                writer->Header(row);
            else if (row.size() == 1)
                writer->ErrorRow(row[0]);
            else
                writer->Row(row);
        }
        // The file has to be finished before the window reads it, and a failure to write it must
        // not pass for a failure to read it.
        ASSERT_TRUE(writer->Close());
        OpenAndWait(scratch.Text(name));
        EXPECT_EQ(window.Shown()->Path, scratch.Path(name));
        EXPECT_EQ(window.TableModel().RowCount(), rows) << name;
        EXPECT_EQ(Cell(1, 1), act) << name;
    }

    // The added row breaks off in its second cell and has no line end, so the table must still
    // have the four rows of before.
    OpenAndWait(scratch.Write("torn.txt", std::string(kResult) + "e.dat,-0.0"));
    EXPECT_EQ(window.TableModel().RowCount(), rows);
    const std::string line =
        testing::ControlText(testing::FindControl(window.Window(), res::kResultsSummaryLine));
    EXPECT_NE(line.find("the unfinished last row left out"), std::string::npos) << line;
}

// One way in which opening can fail. File and Content together select it: both given writes a
// file, a name without content leaves the file missing, and neither makes a folder.
struct TFailureCase {
    const char* Name;
    const char* File;     // written with Content; nullptr: a folder
    const char* Content;  // nullptr: not written
    // A function and not a text, because the message contains the full path, which is known only
    // once the scratch folder exists.
    std::string (*Message)(const std::string& path);
};

// The first two files can be read but are no results. The last two fail in the opening or reading
// itself, and their messages end with the system's reason.
const TFailureCase kFailureCases[] = {
    {"NotAResult", "notes.txt", "Shopping list\r\nmilk\r\n",
     [](const std::string& p) { return "Not a Result File\n\n" + p; }},
    {"Empty", "empty.txt", "", [](const std::string& p) { return "Not a Result File\n\n" + p; }},
    {"Missing", "gone.txt", nullptr,
     [](const std::string& p) {
         return "Error Opening Result File\n\n" + p + "\nNo such file or directory";
     }},
    {"Folder", nullptr, nullptr,
     [](const std::string& p) { return "Error Opening Result File\n\n" + p + "\nIs a directory"; }},
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class OpenFailures : public ResultsWindow, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(OpenFailures, AreReportedAndTheWindowKeepsItsFile) {
    const std::string good = scratch.Write("good.txt", kResult);
    // A good file comes first, so that there is something for the window to keep.
    OpenAndWait(good);
    const TFailureCase& c = GetParam();
    std::string path = scratch.Text(c.File ? c.File : "folder");
    if (c.File && c.Content) scratch.Write(c.File, c.Content);
    if (!c.File) std::filesystem::create_directory(path);
    services.ExpectMessage(c.Message(path), "Error", TButtons::Ok, TIcon::None, TAnswer::Ok);
    window.Open(path);
    // The read count does not rise on a failure, so the wait is for the message box to have used
    // up its expectation.
    ASSERT_TRUE(PumpUntil([&] { return services.PendingExpectations() == 0; }));
    EXPECT_EQ(window.Shown()->Path, scratch.Path("good.txt"));
    EXPECT_EQ(window.Live().Path(), scratch.Path("good.txt"));
    EXPECT_EQ(window.Caption(), "Results - good.txt");
    // Still the one read of good.txt: the failed attempt is not counted.
    EXPECT_EQ(window.ReadCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(ResultsWindow, OpenFailures, ::testing::ValuesIn(kFailureCases),
                         quelt::testing_support::CaseName);

// ---- Reading again ------------------------------------------------------------

enum class TWrite { InPlace, RenamedOver };

// A way of changing the file, paired with a way of noticing it.
struct TLiveCase {
    const char* Name;
    TWrite Write;
    bool Watcher;  // off: the poll alone notices the change
};

// PollAlone repeats the write in place with the watcher off, so the change can be noticed only by
// looking at the file at intervals.
const TLiveCase kLiveCases[] = {
    {"WrittenInPlace", TWrite::InPlace, true},
    {"RenamedOver", TWrite::RenamedOver, true},
    {"PollAlone", TWrite::InPlace, false},
};

class LiveReading : public ResultsWindow, public ::testing::WithParamInterface<TLiveCase> {};

TEST_P(LiveReading, KeepsTheSelectionAndTheScrollPosition) {
    const TLiveCase& c = GetParam();
    // Both settings are made before the file is opened. Without the watcher the poll is set to 100
    // ms, so the change is seen well before the wait runs out.
    window.Live().SetWatcherEnabled(c.Watcher);
    window.Live().SetPollInterval(c.Watcher ? TLiveResult::kDefaultPollMs : 100);
    window.Show();
    // 300 rows and 101 columns (20 features of five columns, plus the name) are far more than fit
    // in the window, so the table can scroll both ways.
    OpenAndWait(scratch.Write("live.txt", LargeResult(300, 20)));
    TTable& table = Table();
    // The current cell is the middle of the three by three block selected next. They are kept
    // separately, so both are checked after the second read.
    table.SetCurrent(151, 41);
    testing::SelectTableCells(table, 150, 40, 152, 42);
    // A width chosen by the user must survive as well, so it is set before the file changes.
    table.SetColumnWidth(41, 150);
    testing::ScrollTableTo(table, 200, 80);
    const testing::TScrollPosition scrolled = testing::TableScrollPosition(table);
    // Both offsets must differ from zero; otherwise the comparison at the end would also hold for
    // a table that had jumped back to its top left corner.
    ASSERT_GT(scrolled.X, 0);
    ASSERT_GT(scrolled.Y, 0);
    // Row 0, feature 1 has the deviation (3 - 20) / 1000 = -0.017, so ACT is 9.983. The shift of
    // 0.001 in the second write makes it 9.984, which shows that new values have arrived.
    const std::string before = Cell(0, 1);

    // A new value in every row, and one row more.
    const std::string next = LargeResult(301, 20, 0.001);
    // Writing in place keeps the same file, while Replace puts a new one under the old name. The
    // window has to follow both.
    if (c.Write == TWrite::InPlace)
        scratch.Write("live.txt", next);
    else
        scratch.Replace("live.txt", next);
    ASSERT_TRUE(PumpUntil([&] { return window.ReadCount() == 2; }, 8000));
    EXPECT_NE(Cell(0, 1), before);
    EXPECT_EQ(testing::TableRows(table), 301);
    EXPECT_EQ(table.CurrentRow(), 151);
    EXPECT_EQ(table.CurrentColumn(), 41);
    // (The Win32 table of cells selects one cell at a time, not a range.)
    if (!testing_support::kWin32Backend) {
        EXPECT_TRUE(testing::IsTableCellSelected(table, 150, 40));
        EXPECT_TRUE(testing::IsTableCellSelected(table, 152, 42));
        // The row just below the block: the selection must not have grown.
        EXPECT_FALSE(testing::IsTableCellSelected(table, 153, 42));
    }
    EXPECT_EQ(table.ColumnWidth(41), 150);
    EXPECT_EQ(testing::TableScrollPosition(table), scrolled);
    // (The frozen file name column follows the scroll: tests/gui/qt.)
    EXPECT_TRUE(window.StatusBar().Message().starts_with("Changed on disk: read again"));
}

INSTANTIATE_TEST_SUITE_P(ResultsWindow, LiveReading, ::testing::ValuesIn(kLiveCases),
                         quelt::testing_support::CaseName);

TEST_F(ResultsWindow, FollowsItsFileAsRowsAreAdded) {
    window.Show();
    OpenAndWait(scratch.Write("live.txt", kResult));
    // Appended in place, as a watch or an appending run adds a row.
    {
        // Binary mode keeps the CRLF as given on each platform. The block closes the stream, so
        // the row is on disk before the wait begins.
        std::ofstream out(scratch.Path("live.txt"), std::ios::binary | std::ios::app);
        out << "e.dat,25.001,25.000,0.020,-0.020,0.001,80.000,,5.000\r\n";
    }
    ASSERT_TRUE(PumpUntil([&] { return window.ReadCount() == 2; }, 8000));
    EXPECT_EQ(window.TableModel().RowCount(), 5);
    EXPECT_EQ(Cell(4, 0), "e.dat");
    EXPECT_EQ(Cell(4, 1), "25.001");
    // An earlier row is checked too, since adding a row must leave the others as they were.
    EXPECT_EQ(Cell(1, 1), "25.032");
}

TEST_F(ResultsWindow, AFileUnreadableForAWhileLeavesTheTableAsItWas) {
    window.Show();
    OpenAndWait(scratch.Write("live.txt", kResult));
    // Renamed over, so the window meets this text as a whole and not a stage in between. It has no
    // result header and is refused.
    scratch.Replace("live.txt", "half written");
    // While following a file, a failure goes to the status bar. No message box is expected here,
    // unlike when a file is opened by the user.
    ASSERT_TRUE(PumpUntil(
        [&] { return window.StatusBar().Message().starts_with("Not a Result File at"); }));
    EXPECT_EQ(window.TableModel().RowCount(), 4);
    EXPECT_EQ(Cell(1, 1), "25.032");
    // Once whole again, it is read.
    scratch.Replace("live.txt", "File Name,ADR:1 SY:X ACT\r\np.dat,1.5\r\n");
    // Two reads in all, the first and this one; the refused content in between did not count.
    ASSERT_TRUE(PumpUntil([&] { return window.ReadCount() == 2; }));
    EXPECT_EQ(Cell(0, 1), "1.5");
}

TEST_F(ResultsWindow, ReloadReadsTheFileAgain) {
    OpenAndWait(scratch.Write("result.txt", kResult));
    ChooseMenuItem(window, "&File", "&Reload");
    // The file has not changed, so the second read can come only from the command. The status text
    // differs accordingly: "Read at", not "Changed on disk".
    EXPECT_TRUE(PumpUntil([&] { return window.ReadCount() == 2; }));
    EXPECT_TRUE(window.StatusBar().Message().starts_with("Read at"));
}

TEST_F(ResultsWindow, ALargeFileShowsItsFirstRowsFirst) {
    const std::string large = LargeResult(1200, 150);
    // The preview depends on the size of the file. If the sample fell below the threshold, the
    // test would no longer check what it is meant to.
    ASSERT_GE(large.size(), kPreviewFrom);
    std::vector<std::pair<bool, std::size_t>> reads;  // complete, rows
    // Called for the preview as well as for the full read, so the list records what was delivered
    // and in which order.
    window.Live().AddReadListener([&](std::shared_ptr<const TResultData> data, TReadCause) {
        reads.emplace_back(data->Complete, data->Table.RowCount());
    });
    OpenAndWait(scratch.Write("large.txt", large));
    // Two deliveries for one opening: a part of the rows marked as incomplete, then all 1200.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_FALSE(reads[0].first);
    EXPECT_GT(reads[0].second, 0u);
    EXPECT_LT(reads[0].second, 1200u);
    EXPECT_EQ(reads[1], std::make_pair(true, std::size_t{1200}));
    EXPECT_EQ(window.TableModel().RowCount(), 1200);
    EXPECT_TRUE(window.Shown()->Complete);
    // Read again after a change: whole, without a preview.
    scratch.Write("large.txt", LargeResult(1201, 150));
    // ReadCount is 2 here while the listener has been called three times, so the preview is not
    // counted as a read.
    ASSERT_TRUE(PumpUntil([&] { return window.ReadCount() == 2; }, 8000));
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[2], std::make_pair(true, std::size_t{1201}));
}

TEST_F(ResultsWindow, AnotherFileOpenedClearsTheSummaryUntilItsOwnIsReady) {
    OpenAndWait(scratch.Write("first.txt", kResult));
    ASSERT_EQ(window.SummaryModel().RowCount(), 8);
    // Starts at -1 so that a listener that was never called cannot be taken for an empty summary.
    int summaryRows = -1;
    window.Live().AddReadListener([&](std::shared_ptr<const TResultData>, TReadCause) {
        summaryRows = window.SummaryModel().RowCount();  // the window has shown the table
    });
    // Has one value column, so its finished summary has one line and cannot be confused with the
    // eight of the first file.
    OpenAndWait(scratch.Write("second.txt", "File Name,ADR:1 SY:X ACT\r\np.dat,1.5\r\n"));
    // At the moment the new table appeared the old summary was already gone and the new one not
    // yet there. Figures of the first file must never stand beside the table of the second.
    EXPECT_EQ(summaryRows, 0);
    EXPECT_EQ(window.SummaryModel().RowCount(), 1);
}

TEST_F(ResultsWindow, AFileOpenedWhileAnotherIsReadIsTheOneShown) {
    // 2000 rows of 300 value columns take a while to read, so the second file is asked for before
    // the first is done.
    const std::string first = scratch.Write("first.txt", LargeResult(2000, 60));
    const std::string second = scratch.Write("second.txt", kResult);
    std::vector<std::filesystem::path> read;
    window.Live().AddReadListener(
        [&](std::shared_ptr<const TResultData> data, TReadCause) { read.push_back(data->Path); });
    // No events are handled between the two calls, so the first file has no chance to be shown
    // before the second is requested.
    window.Open(first);
    window.Open(second);
    ASSERT_TRUE(PumpUntil([&] { return window.ReadCount() == 1; }));
    // Leaves time for a late delivery of the first file, which would then appear in the list or
    // raise the read count.
    testing::PumpEvents(100);
    EXPECT_EQ(read, std::vector<std::filesystem::path>{scratch.Path("second.txt")});
    EXPECT_EQ(window.Shown()->Path, scratch.Path("second.txt"));
    EXPECT_EQ(window.Live().Path(), scratch.Path("second.txt"));
    EXPECT_EQ(window.ReadCount(), 1);
}

// ---- Selection and charts -------------------------------------------------------

TEST_F(ResultsWindow, TheChartsFollowTheSelectedColumn) {
    OpenAndWait(scratch.Write("result.txt", kResult));
    // The table counts the file name as column 0, the charts count value columns only. Table
    // column 6 is therefore chart column 5.
    testing::ClickTableCell(Table(), 1, 6);  // 20 D ACT
    EXPECT_EQ(window.Charts()->Column(), 5);
    testing::ClickTableCell(Table(), 1, 0);  // a file name: the column stays
    EXPECT_EQ(window.Charts()->Column(), 5);
    window.Tabs()->SetCurrentTab(TResultsWindow::kSummaryTab);
    testing::ClickTableCell(Summary(), 7, 0);  // 30 R ACT
    EXPECT_EQ(window.Charts()->Column(), 7);
    window.Tabs()->SetCurrentTab(TResultsWindow::kChartsTab);
    EXPECT_EQ(window.Charts()->RunChart().Title(), "ADR:30 SY:R ACT in row order");
    // A double click on a summary line goes to its column in the table.
    window.Tabs()->SetCurrentTab(TResultsWindow::kSummaryTab);
    testing::DoubleClickTableCell(Summary(), 2, 0);  // 10 X UTOL
    EXPECT_EQ(window.Tabs()->CurrentTab(), TResultsWindow::kTableTab);
    EXPECT_EQ(Table().CurrentColumn(), 3);
}

TEST_F(ResultsWindow, OutOfToleranceFirstFromTheCheckBoxOrTheViewMenu) {
    OpenAndWait(scratch.Write("result.txt", kResult));
    window.Show();
    window.Tabs()->SetCurrentTab(TResultsWindow::kSummaryTab);
    const TWindowHandle box = testing::FindControl(window.Window(), res::kResultsOutFirst);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(testing::ControlText(box), "Out-of-tolerance features &first");
    // The command is looked up once and then used directly to read the item's mark and to trigger
    // it.
    const int item = testing::MenuCommand(window, "&View", "&Out-of-Tolerance Features First");
    EXPECT_FALSE(testing::MenuItem(window.Window(), item).Checked);
    // The click must reach the summary model, the window's own setting, the box and the mark in
    // the menu; all four are checked.
    testing::ClickControl(box);
    EXPECT_TRUE(window.SummaryModel().OutOfToleranceFirst());
    EXPECT_TRUE(window.OutOfToleranceFirst());
    EXPECT_TRUE(testing::IsControlChecked(box));
    // A checkable item: its mark follows the box.
    EXPECT_TRUE(testing::MenuItem(window.Window(), item).Checked);
    // The same command switches the order off again, and this time it is the box that has to
    // follow the menu.
    testing::TriggerMenuItem(window.Window(), item);
    EXPECT_FALSE(window.SummaryModel().OutOfToleranceFirst());
    EXPECT_FALSE(testing::IsControlChecked(box));
    EXPECT_FALSE(testing::MenuItem(window.Window(), item).Checked);
}

TEST_F(ResultsWindow, SaveChartAsWritesAPng) {
    OpenAndWait(scratch.Write("result.txt", kResult));
    services.ExpectFileSave(kChartRequest, {scratch.Text("chart.png")});
    ChooseMenuItem(window, "&File", "Save &Chart As...");
    // The command brings the charts to the front by itself; the window was still on another tab.
    EXPECT_EQ(window.Tabs()->CurrentTab(), TResultsWindow::kChartsTab);
    // A PNG file begins with these eight bytes, so comparing them shows the kind of file written
    // without depending on the picture.
    EXPECT_EQ(testing_support::ReadBytes(scratch.Path("chart.png")).substr(0, 8),
              std::string("\x89PNG\r\n\x1a\n", 8));

    // The folder in this path does not exist, so the chart cannot be written and the user has to
    // be told.
    services.ExpectFileSave(kChartRequest, {scratch.Text("no folder/chart.png")});
    services.ExpectMessage("Error Writing Chart File", "Error", TButtons::Ok, TIcon::None,
                           TAnswer::Ok);
    ChooseMenuItem(window, "&File", "Save &Chart As...");
}

// ---- The desktop ----------------------------------------------------------------

TEST_F(ResultsWindow, OpenInSpreadsheetHandsTheFileToTheDesktop) {
    const std::string path = scratch.Write("result.txt", kResult);
    OpenAndWait(path);
    // Chosen twice below: first with a desktop that accepts the file, then with one that does not.
    const auto item = [&] { ChooseMenuItem(window, "&File", "Open in &Spreadsheet"); };
    item();
    // Checked first because back() on an empty vector is undefined.
    ASSERT_FALSE(services.Calls().empty());
    EXPECT_EQ(services.Calls().back().What, "OpenDocument(path=\"" + path + "\")");
    // From here on the scripted desktop reports that it could not open the document, and the
    // window must answer with a message.
    services.SetOpenDocumentAnswer(false);
    services.ExpectMessage("No program could be started for the result file", "Error", TButtons::Ok,
                           TIcon::None, TAnswer::Ok);
    item();
}

TEST_F(ResultsWindow, HelpOpensTheResultsSectionOrTheContents) {
    services.SetSetting("Application", "HelpDir", "/usr/share/quelt/help/quelt.html");
    // The window's own help item asks for a topic by its id, while Contents opens the same file
    // without one.
    services.ExpectHelp("/usr/share/quelt/help/quelt.html", THelpCommand::Context,
                        res::kHelpContextResults);
    ChooseMenuItem(window, "&Help", "&Results Window Help");
    services.ExpectHelp("/usr/share/quelt/help/quelt.html", THelpCommand::Contents);
    ChooseMenuItem(window, "&Help", "&Contents");
    EXPECT_EQ(testing::MenuItemShortcut(
                  window.Window(), testing::MenuCommand(window, "&Help", "&Results Window Help")),
              "F1");
}

// Kept as the desktop keeps the user's settings, in quelt/quelt.ini. (The
// geometry in the form Qt saves it, and sizes a Qt main window kept before:
// tests/gui/qt/results_window_qt_test.cpp.)
TEST(ResultsWindowSettings, GeometryAndOrderAreKeptInQueltIni) {
    TResultsScratch scratch;
    // The folders config and quelt do not exist yet, so saving the settings has to create them.
    const std::filesystem::path ini = scratch.Path("config/quelt/quelt.ini");
    testing::TIniScriptedServices services(ini);
    {
        TResultsWindow window(services);
        window.Resize(700, 450);
        window.Show();
        // The geometry saved should be that of a window really on screen, so the test waits for it
        // before closing.
        ASSERT_TRUE(testing::WaitUntilShown(window.Window()));
        window.SetOutOfToleranceFirst(true);
        window.Close();
    }
    ASSERT_TRUE(std::filesystem::is_regular_file(ini));
    // The settings belong in the quelt folder alone; no second INI file may appear beside it.
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("config/Tamrel.ini")));
    const std::string text = testing_support::ReadBytes(ini);
    EXPECT_NE(text.find("[ResultsWindow]"), std::string::npos) << text;
    EXPECT_NE(text.find("Geometry="), std::string::npos) << text;
    EXPECT_NE(text.find("OutOfToleranceFirst=true"), std::string::npos) << text;

    TResultsWindow next(services);
    // Nothing is set on this window, so its size and order can come only from what the first one
    // saved.
    EXPECT_EQ(next.Size(), (TWindowSize{700, 450}));
    EXPECT_TRUE(next.OutOfToleranceFirst());
    // The menu mark has to agree with the restored setting from the start, without a click.
    EXPECT_TRUE(MenuItem(next, "&View", "&Out-of-Tolerance Features First").Checked);
}

}  // namespace
}  // namespace quelt
