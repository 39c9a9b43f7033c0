// File / Watch... of the Results window: the dialog's fields, Browse dialogs
// and checks; a watch on a scratch folder that adds rows the window then
// shows, its state in the status bar, and its end on Stop Watch, on an error
// and when the window closes.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "results/window/result_table_model.h"
#include "results/window/results_window.h"
#include "results/window/watch_dialog.h"
#include "results/window/watch_runner.h"
#include "tests/gui/app/app_test_support.h"
#include "tests/gui/results/results_test_support.h"
#include "tests/support/gui_backend.h"
#include "tests/support/print_case.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::PumpEvents;
using testing::PumpUntil;
using testing::TResultsScratch;
using testing::TScriptedServices;
using testing::WhenModalOpens;

// Searches the menu again on each call, so the Enabled flag read from the result is the state at
// that moment. A text that is not in the menu adds a test failure and gives a default view.
testing::TMenuItemView FileItem(const TFrameWindow& window, std::string_view item) {
    return testing::MenuItem(window, "&File", item);
}
void ChooseFileItem(const TFrameWindow& window, std::string_view item) {
    testing::ChooseMenuItem(window, "&File", item);
}

// ---- The dialog -------------------------------------------------------------

struct TCheckCase {
    const char* Name;
    const char* Config;
    const char* Result;
    const char* Data;
    const char* Status;  // nullptr: accepted
    // Field that must have the focus after a refused OK. Cases with Status nullptr return before
    // it is looked at, so its value there does not matter.
    TWatchDialog::TField Focus;
};

// AllEmpty expects the config message although the other two fields are empty as well, which fixes
// that the config field is checked before them. NoResult and NoData each leave a single field
// empty, so each gets the message of that field.
const TCheckCase kCheckCases[] = {
    {"AllEmpty", "", "", "", "No Config File Entered", TWatchDialog::kConfigField},
    {"NoResult", "a.cfg", "", "*.dat", "No Result File Entered", TWatchDialog::kResultField},
    {"NoData", "a.cfg", "r.txt", "", "No Files To Process", TWatchDialog::kDataField},
    // As in the Process form only emptiness is checked: blanks pass.
    {"Blanks", " ", " ", " ", nullptr, TWatchDialog::kConfigField},
    {"AllThere", "a.cfg", "r.txt", "*.dat", nullptr, TWatchDialog::kConfigField},
};

// The dialog's fields as a user fills them, and as they show.
void Fill(const TWatchDialog& dialog, TWatchDialog::TField field, std::string_view text) {
    // EditOf turns the field into the id of its edit control, so tests name fields and not control
    // ids.
    testing::SetEditText(dialog, TWatchDialog::EditOf(field), text);
}
std::string Shown(const TWatchDialog& dialog, TWatchDialog::TField field) {
    return dialog.GetText(TWatchDialog::EditOf(field));
}

// Runs the test below once for each row of kCheckCases; CaseName supplies the name a row has in
// the listing.
class WatchDialogChecks : public ::testing::TestWithParam<TCheckCase> {};

TEST_P(WatchDialogChecks, NameTheFirstEmptyFieldAndKeepTheDialogOpen) {
    const TCheckCase& c = GetParam();
    TScriptedServices services;
    TWatchDialog dialog(services);
    // The lambda works on the dialog while it is open, and the value returned is the one the
    // dialog ended with. Clicking OK with valid fields ends it with kIdOk.
    const int result = testing::ExecuteWith(dialog, [&] {
        Fill(dialog, TWatchDialog::kConfigField, c.Config);
        Fill(dialog, TWatchDialog::kResultField, c.Result);
        Fill(dialog, TWatchDialog::kDataField, c.Data);
        testing::Click(dialog, kIdOk);
        // An accepted OK has ended the dialog, so the checks for a shown window and for the focus
        // apply to refused cases alone. What remains to be seen is that no message was left in the
        // status line.
        if (c.Status == nullptr) {
            EXPECT_EQ(dialog.GetText(res::kWatchStatus), "");
            return;
        }
        EXPECT_TRUE(testing::IsShown(dialog.Window()));
        EXPECT_EQ(dialog.GetText(res::kWatchStatus), c.Status);
        EXPECT_EQ(dialog.FocusedId(), TWatchDialog::EditOf(c.Focus));
    });
    // One comparison covers both kinds of case: an accepted row must end with kIdOk, and a refused
    // row must end with something else.
    EXPECT_EQ(result == kIdOk, c.Status == nullptr);
}

INSTANTIATE_TEST_SUITE_P(ResultsWatch, WatchDialogChecks, ::testing::ValuesIn(kCheckCases),
                         quelt::testing_support::CaseName);

TEST(WatchDialog, BrowseOpensTheDialogsOfTheProcessForm) {
    TScriptedServices services;
    TWatchDialog dialog(services);
    // Shared by the config and data requests, which both name files that have to exist; the data
    // request adds kMultiSelect.
    const unsigned open = kHideReadOnly | kPathMustExist | kFileMustExist;
    // The expected requests are set up in the order of the clicks further down: config, result,
    // data, then config again. The second list of each call is what the scripted dialog answers
    // with.
    services.ExpectFileOpen(
        {"Select Config File", "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||", "cfg", open},
        {"/lot/housing.cfg"});
    // The result file is asked for with a save dialog: it need not exist, so kFileMustExist is
    // absent and an overwrite prompt takes its place. The default extension is empty here, unlike
    // the other two requests.
    services.ExpectFileSave({"Select Result File", "Test Files (*.txt)|*.txt|All Files (*.*)|*.*||",
                             "", kHideReadOnly | kPathMustExist | kOverwritePrompt},
                            {"/lot/lot7.txt"});
    // Two paths from one folder are answered, which lets the test see how several names are put
    // into a single field.
    services.ExpectFileOpen(
        {"Select Files to Process", "Data Files (*.dat)|*.dat|All Files (*.*)|*.*||", "dat",
         open | kMultiSelect},
        {"/lot/data/a.dat", "/lot/data/b.dat"});
    // Cancelled: the field keeps its text.
    services.ExpectFileOpen(
        {"Select Config File", "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||", "cfg", open},
        {});
    // The help expectation below names the same file as this setting, so the dialog has to take
    // the path from there.
    services.SetSetting("Application", "HelpDir", "/doc/quelt.html");
    services.ExpectHelp("/doc/quelt.html", THelpCommand::Context, res::kHelpContextResults);
    testing::ExecuteWith(dialog, [&] {
        // Same order as the expectations above. The config button comes twice, and its second
        // click gets the empty answer that stands for Cancel.
        for (int button : {res::kWatchBrowseConfig, res::kWatchBrowseResult, res::kWatchBrowseData,
                           res::kWatchBrowseConfig})
            testing::Click(dialog, button);
        // Still the name from the first config click, since the fourth click was cancelled.
        EXPECT_EQ(Shown(dialog, TWatchDialog::kConfigField), "/lot/housing.cfg");
        EXPECT_EQ(Shown(dialog, TWatchDialog::kResultField), "/lot/lot7.txt");
        // The folder is written once and the bare names follow it, separated by blanks:
        // /lot/data/a.dat and /lot/data/b.dat become "/lot/data a.dat b.dat".
        EXPECT_EQ(Shown(dialog, TWatchDialog::kDataField), "/lot/data a.dat b.dat");
        testing::Click(dialog, res::kWatchHelp);
        EXPECT_TRUE(testing::IsShown(dialog.Window()));
    });
    // Zero means that each file request and the help call was really made; a button that did
    // nothing would leave its expectation pending.
    EXPECT_EQ(services.PendingExpectations(), 0u);
    // The data files field is read as the Process form's run reads it.
    const TWatchSettings settings = dialog.Settings("/elsewhere");
    // Two files from one folder make one source in list mode, not two sources. The size is
    // asserted because the next lines index into the vector.
    ASSERT_EQ(settings.Sources.size(), 1u);
    EXPECT_TRUE(settings.Sources[0].ListMode);
    EXPECT_EQ(settings.Sources[0].Names, (std::vector<std::string>{"a.dat", "b.dat"}));
    // An absolute path is taken as it stands, so the start folder /elsewhere does not appear in
    // it.
    EXPECT_EQ(settings.ConfigPath, "/lot/housing.cfg");
}

TEST(WatchDialog, RelativeNamesAreTakenFromTheStartFolder) {
    QUELT_NOT_ON_WIN32("the start folder is joined to a name by the system's separator, '\\'");
    TScriptedServices services;
    TWatchDialog dialog(services);
    testing::ExecuteWith(dialog, [&] {
        Fill(dialog, TWatchDialog::kConfigField, "cfg/a.cfg");
        Fill(dialog, TWatchDialog::kResultField, "/out/r.txt");
        Fill(dialog, TWatchDialog::kDataField, "data a.dat");
        // Settings is read twice while the dialog is open, and each call reflects the text the
        // fields hold at that time.
        TWatchSettings list = dialog.Settings("/start");
        EXPECT_EQ(list.ConfigPath, "/start/cfg/a.cfg");
        EXPECT_EQ(list.ResultPath, "/out/r.txt");
        // A folder followed by a single name comes out joined: "data a.dat" with the start folder
        // /start gives /start/data/a.dat.
        EXPECT_EQ(list.Sources[0].Directory, "/start/data/a.dat");
        Fill(dialog, TWatchDialog::kDataField, "data/*.dat");
        TWatchSettings pattern = dialog.Settings("/start");
        EXPECT_EQ(pattern.Sources[0].Pattern, "/start/data/*.dat");
        // For a pattern, Directory is expected to hold the whole pattern too, not the bare folder.
        EXPECT_EQ(pattern.Sources[0].Directory, "/start/data/*.dat");
    });
}

// The interval as quelt-extract --interval takes it: seconds, fractions
// allowed, from 0.01 to 3600. (Its unit as the field shows it: tests/gui/qt.)
TEST(WatchDialog, OffersTheIntervalWithinTheRangeOfTheCommandLine) {
    TScriptedServices services;
    TWatchDialog dialog(services);
    // Asked before the dialog has ever been opened: the default of two seconds must not depend on
    // the controls existing.
    EXPECT_EQ(dialog.Settings("/start").Interval, 2000ms);
    testing::ExecuteWith(dialog, [&] {
        // The field counts in seconds while the settings hold milliseconds, so 2000 ms shows as
        // 2.0.
        EXPECT_EQ(dialog.GetNumber(res::kWatchInterval), 2.0);
        EXPECT_EQ(dialog.Settings("/start").Interval, 2000ms);
        // The first pair lies within the range and passes unchanged. The others lie outside it and
        // are moved to the nearest limit: 0 ms to 10 ms, and two hours to one hour.
        for (const auto& [set, want] :
             {std::pair{1500ms, 1500ms}, std::pair{0ms, 10ms},
              std::pair{std::chrono::milliseconds(7'200'000), 3'600'000ms}}) {
            dialog.SetInterval(set);
            EXPECT_EQ(dialog.Settings("/start").Interval, want) << set.count();
        }
        // Sets the field itself, not the stored interval, so the conversion runs the other way:
        // 0.25 s becomes 250 ms.
        dialog.SetNumber(res::kWatchInterval, 0.25);
        EXPECT_EQ(dialog.Settings("/start").Interval, 250ms);
    });
    EXPECT_EQ(dialog.Settings("/start").Interval, 250ms) << "as it was when it closed";
    // Closed, the dialog keeps what it is given within the same range.
    dialog.SetInterval(0ms);
    // The lower limit holds without the field as well, so 0 ms is again raised to 10 ms.
    EXPECT_EQ(dialog.Settings("/start").Interval, 10ms);
}

// ---- A watch from the window ------------------------------------------------

class ResultsWatch : public ::testing::Test {
  protected:
    ResultsWatch() {
        scratch.Write("test.cfg", testing::kConfig);
        fs::create_directories(scratch.Path("data"));
        window.SetStartFolder(scratch.Root());
        window.SetWatchInterval(200ms);
        window.Resize(820, 520);
        window.Show();
    }

    // File / Watch... with the fields as given, then OK.
    void StartWatch(const char* config, const char* result, const char* data) {
        // Has to be arranged before the menu item is chosen: the dialog is modal, so
        // ChooseFileItem returns only once this callback has filled the fields and pressed OK.
        WhenModalOpens([=](TWindowHandle modal) {
            auto* dialog = testing::FormOf<TWatchDialog>(modal);
            ASSERT_NE(dialog, nullptr);
            Fill(*dialog, TWatchDialog::kConfigField, config);
            Fill(*dialog, TWatchDialog::kResultField, result);
            Fill(*dialog, TWatchDialog::kDataField, data);
            dialog->CmOk();
        });
        ChooseFileItem(window, "&Watch...");
        // By now the dialog is closed and the watch must be under way. A failed ASSERT leaves
        // StartWatch alone, not the test that called it.
        ASSERT_TRUE(window.Watch().Running());
    }
    // Rows counts in the model, while Name reads the cell from the table control, so tests using
    // both check the data and what is displayed.
    int Rows() const { return window.TableModel().RowCount(); }
    std::string Name(int row) const { return testing::TableCell(*window.Table(), row, 0).Text; }
    std::string StatusBarText() const {
        return testing::StatusPaneText(window.Window(), "watchState");
    }

    // Members are built in this order and destroyed in reverse. The window holds on to the
    // services and works with files in the scratch folder, so it has to be the last one built and
    // the first one gone.
    TResultsScratch scratch;
    TScriptedServices services;
    TResultsWindow window{services};
};

TEST_F(ResultsWatch, AddsARowForEachNewDataFileThatTheWindowShows) {
    // a.dat is there before the watch starts and b.dat arrives while it runs, so both ways of
    // finding a file are covered.
    scratch.Write("data/a.dat", testing::DataFile("12.345", "0.005"));
    // Relative to the start folder, not to the current one.
    ASSERT_NE(fs::current_path(), scratch.Root());
    StartWatch("test.cfg", "lot.txt", "data/*.dat");
    ASSERT_TRUE(PumpUntil([&] { return Rows() == 1; }, 8000));
    EXPECT_EQ(Name(0), "a.dat");
    // The test never opens lot.txt itself; the window shows it because the watch writes to it.
    EXPECT_EQ(window.Shown()->Path, scratch.Path("lot.txt"));
    // While a watch runs its two menu items trade places: a second watch cannot be started, and
    // the running one can be stopped.
    EXPECT_FALSE(FileItem(window, "&Watch...").Enabled);
    EXPECT_TRUE(FileItem(window, "S&top Watch").Enabled);

    scratch.Write("data/b.dat", testing::DataFile("12.1", "-0.2"));
    ASSERT_TRUE(PumpUntil([&] { return Rows() == 2; }, 8000));
    EXPECT_EQ(Name(1), "b.dat");
    EXPECT_EQ(window.WatchText(), "Watching 1 folder \u2014 2 rows \u2014 last: b.dat");
    EXPECT_EQ(StatusBarText(), window.WatchText());

    // Choosing the item only asks for the stop. Until the watch has really ended the status bar
    // shows an interim text, and the stop item is already disabled so that it cannot be chosen
    // twice.
    ChooseFileItem(window, "S&top Watch");
    EXPECT_FALSE(FileItem(window, "S&top Watch").Enabled);
    EXPECT_EQ(StatusBarText(), "Stopping the watch ...");
    ASSERT_TRUE(PumpUntil([&] { return !window.Watch().Running(); }));
    EXPECT_EQ(window.Watch().State().End, TWatchEnd::Stopped);
    EXPECT_EQ(window.WatchText(), "Watch ended \u2014 2 rows \u2014 last: b.dat");
    EXPECT_EQ(StatusBarText(), window.WatchText());
    EXPECT_TRUE(FileItem(window, "&Watch...").Enabled);
    EXPECT_FALSE(FileItem(window, "S&top Watch").Enabled);
    // The header is written once, followed by one CRLF line per data file in the order in which
    // they were found.
    EXPECT_EQ(testing_support::ReadBytes(scratch.Path("lot.txt")),
              std::string(testing::kHeaderRow) + "a.dat,12.345,0.005\r\nb.dat,12.1,-0.2\r\n");
}

// File / Watch... starts with the file the window shows and the interval
// of the last watch started there.
TEST_F(ResultsWatch, DialogStartsWithTheFileShownAndTheLastInterval) {
    const std::string shown =
        scratch.Write("lot.txt", std::string(testing::kHeaderRow) + "a.dat,12.345,0.005\r\n");
    window.Open(shown);
    // Waits for the figures, so the file has been read completely before the dialog is opened.
    ASSERT_TRUE(PumpUntil([&] { return window.Figures() != nullptr; }));
    window.SetWatchInterval(750ms);
    std::string result;
    double interval = 0;
    // Capturing by reference works because the callback runs inside ChooseFileItem below, while
    // these locals exist; they are compared after it has returned.
    WhenModalOpens([&](TWindowHandle modal) {
        auto* dialog = testing::FormOf<TWatchDialog>(modal);
        ASSERT_NE(dialog, nullptr);
        result = Shown(*dialog, TWatchDialog::kResultField);
        interval = dialog->GetNumber(res::kWatchInterval);
        // The result field is left alone, so the running watch can only have its path from what
        // the dialog started with.
        Fill(*dialog, TWatchDialog::kConfigField, "test.cfg");
        Fill(*dialog, TWatchDialog::kDataField, "data/*.dat");
        dialog->SetNumber(res::kWatchInterval, 0.3);
        dialog->CmOk();
    });
    ChooseFileItem(window, "&Watch...");
    EXPECT_EQ(result, shown);
    // 750 ms shown in seconds.
    EXPECT_EQ(interval, 0.75);
    ASSERT_TRUE(window.Watch().Running());
    EXPECT_EQ(window.Watch().Settings().ResultPath, shown);
    EXPECT_EQ(window.Watch().Settings().Interval, 300ms);
    // Watch... is disabled while a watch runs, so this one has to end before the dialog can be
    // opened a second time.
    window.Watch().Stop();

    WhenModalOpens([&](TWindowHandle modal) {
        interval = testing::FormOf<TWatchDialog>(modal)->GetNumber(res::kWatchInterval);
        testing::FormOf<TWatchDialog>(modal)->EndDialog(kIdCancel);
    });
    ChooseFileItem(window, "&Watch...");
    // The 0.3 typed before the last OK has replaced the 750 ms set by code.
    EXPECT_EQ(interval, 0.3);
}

// The status bar shows a watch while it runs, whatever file is opened, and
// once it has ended until another file is opened.
TEST_F(ResultsWatch, AnEndedWatchLeavesTheStatusBarWhenAnotherFileIsOpened) {
    const std::string other =
        scratch.Write("other.txt", std::string(testing::kHeaderRow) + "z.dat,12.1,-0.2\r\n");
    StartWatch("test.cfg", "lot.txt", "data/*.dat");
    // With no data file present the watch still creates a result holding just the header, and the
    // window shows it.
    ASSERT_TRUE(PumpUntil([&] { return window.Shown() != nullptr; }, 8000));
    window.Open(other);
    ASSERT_TRUE(PumpUntil([&] { return window.Shown()->Path == fs::path(other); }));
    // The count belongs to the watch, not to the file on display: other.txt has one row, but the
    // watch has written none.
    EXPECT_EQ(StatusBarText(), "Watching 1 folder \u2014 0 rows");

    ChooseFileItem(window, "S&top Watch");
    ASSERT_TRUE(PumpUntil([&] { return !window.Watch().Running(); }));
    EXPECT_EQ(StatusBarText(), "Watch ended \u2014 0 rows");
    window.Open(scratch.Text("lot.txt"));
    ASSERT_TRUE(PumpUntil([&] { return window.Shown()->Path == scratch.Path("lot.txt"); }));
    EXPECT_EQ(StatusBarText(), "");
    EXPECT_EQ(window.WatchText(), "Watch ended \u2014 0 rows");  // still known
}

// A data file that changes after its row: the row is replaced in the file
// and in the table, and the note shows in the status bar.
TEST_F(ResultsWatch, AChangedFileHasItsRowReplacedWithANote) {
    scratch.Write("data/a.dat", testing::DataFile("12.345", "0.005"));
    StartWatch("test.cfg", "lot.txt", "data/*.dat");
    ASSERT_TRUE(PumpUntil([&] { return Rows() == 1; }, 8000));
    // Reads the model anew on each call, which the wait below depends on. Column 0 is the file
    // name, so column 1 holds the first value.
    const auto value = [&] { return window.TableModel().Cell(0, 1).Text; };
    EXPECT_EQ(value(), "12.345");

    // Same name, new first value: the file is already in the result, so its row must change from
    // 12.345 to -0.0125 and no second row may appear.
    scratch.Write("data/a.dat", testing::DataFile("-0.0125", "0.005"));
    ASSERT_TRUE(PumpUntil([&] { return value() == "-0.0125"; }, 8000));
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(window.WatchText(),
              "Watching 1 folder \u2014 1 row \u2014 last: a.dat \u2014 a.dat "
              "changed after its row was written: row replaced");
    EXPECT_EQ(testing_support::ReadBytes(scratch.Path("lot.txt")),
              std::string(testing::kHeaderRow) + "a.dat,-0.0125,0.005\r\n");
}

TEST_F(ResultsWatch, ClosingTheWindowEndsTheWatch) {
    // The lambda in StartWatch copies only the pointers. The temporary strings live until this
    // whole statement ends, and the dialog is filled and closed within it, so the pointers are
    // still valid when they are used.
    StartWatch(scratch.Text("test.cfg").c_str(), scratch.Text("lot.txt").c_str(),
               scratch.Text("data/*.dat").c_str());
    // The result file must exist before the window closes, because its bytes are compared at the
    // end.
    ASSERT_TRUE(PumpUntil([&] { return window.Shown() != nullptr; }, 8000));
    window.Close();
    // Checked with no wait in between: Close must not return while the watch still runs.
    EXPECT_FALSE(window.Watch().Running());
    // A watch still alive would add a row for this file, and the result would then hold more than
    // its header.
    scratch.Write("data/late.dat", testing::DataFile());
    PumpEvents(800);  // four intervals
    EXPECT_EQ(testing_support::ReadBytes(scratch.Path("lot.txt")), testing::kHeaderRow);
}

TEST_F(ResultsWatch, AnErrorThatEndsTheWatchShowsInTheStatusBar) {
    // This heading does not match the columns that test.cfg leads to. The watch must then end
    // without touching the file, and the window must not show it.
    scratch.Write("lot.txt", "File Name,ADR:99 SY:X ACT\r\n");
    StartWatch("test.cfg", "lot.txt", "data/*.dat");
    ASSERT_TRUE(PumpUntil([&] { return !window.Watch().Running(); }, 8000));
    EXPECT_EQ(window.Watch().State().End, TWatchEnd::OtherColumns);
    EXPECT_EQ(window.WatchText(), "Watch ended \u2014 0 rows \u2014 Result File has other columns");
    EXPECT_EQ(window.Shown(), nullptr);
    EXPECT_EQ(testing_support::ReadBytes(scratch.Path("lot.txt")), "File Name,ADR:99 SY:X ACT\r\n");
}

// A failed write says why.
TEST_F(ResultsWatch, AFailedWriteShowsItsReason) {
    // On Linux, each write to this device fails as if the disk were full, which gives a write
    // error without filling anything.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    StartWatch("test.cfg", "/dev/full", "data/*.dat");
    ASSERT_TRUE(PumpUntil([&] { return !window.Watch().Running(); }, 8000));
    EXPECT_EQ(window.Watch().State().End, TWatchEnd::WriteFailed);
    // The part after the colon is the system's own text for the error.
    EXPECT_EQ(
        window.WatchText(),
        "Watch ended \u2014 0 rows \u2014 Error Writing Result File: No space left on device");
}

TEST_F(ResultsWatch, AFolderGoneIsTheLastErrorUntilItIsBack) {
    StartWatch("test.cfg", "lot.txt", "data/*.dat");
    ASSERT_TRUE(PumpUntil([&] { return window.Shown() != nullptr; }, 8000));
    // Renaming makes the folder vanish and come back with the same contents. The watch is expected
    // to keep running meanwhile and to count the folder as gone.
    fs::rename(scratch.Path("data"), scratch.Path("data.away"));
    ASSERT_TRUE(PumpUntil([&] { return window.Watch().State().FoldersGone == 1; }, 8000));
    EXPECT_EQ(window.WatchText(),
              "Watching 1 folder (1 gone) \u2014 0 rows \u2014 Data folder gone, watching for its "
              "return: " +
                  scratch.Text("data"));
    fs::rename(scratch.Path("data.away"), scratch.Path("data"));
    ASSERT_TRUE(PumpUntil([&] { return window.Watch().State().FoldersGone == 0; }, 8000));
    // Once the folder is back, both the "(1 gone)" count and the error text have to disappear.
    EXPECT_EQ(window.WatchText(), "Watching 1 folder \u2014 0 rows");
}

}  // namespace
}  // namespace quelt
