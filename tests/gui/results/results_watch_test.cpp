// File / Watch... of the Results window: the dialog's fields, Browse dialogs
// and checks; a watch on a scratch folder that adds rows the window then
// shows, its state in the status bar, and its end on Stop Watch, on an error
// and when the window closes.

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/qt/table_view.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "results/window/result_table_model.h"
#include "results/window/results_window.h"
#include "results/window/watch_dialog.h"
#include "results/window/watch_runner.h"
#include "tests/gui/app/app_test_support.h"
#include "tests/gui/results/results_test_support.h"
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

QAction* FileItem(const TFrameWindow& window, const QString& item) {
    return testing::MenuItem(window, "&File", item);
}

// ---- The dialog -------------------------------------------------------------

struct TCheckCase {
    const char* Name;
    const char* Config;
    const char* Result;
    const char* Data;
    const char* Status;  // nullptr: accepted
    TWatchDialog::TField Focus;
};

const TCheckCase kCheckCases[] = {
    {"AllEmpty", "", "", "", "No Config File Entered", TWatchDialog::kConfigField},
    {"NoResult", "a.cfg", "", "*.dat", "No Result File Entered", TWatchDialog::kResultField},
    {"NoData", "a.cfg", "r.txt", "", "No Files To Process", TWatchDialog::kDataField},
    // As in the Process form only emptiness is checked: blanks pass.
    {"Blanks", " ", " ", " ", nullptr, TWatchDialog::kConfigField},
    {"AllThere", "a.cfg", "r.txt", "*.dat", nullptr, TWatchDialog::kConfigField},
};

// The dialog's controls as a user works them.
QLineEdit* Field(const TWatchDialog& dialog, TWatchDialog::TField field) {
    return dialog.ControlAs<QLineEdit>(TWatchDialog::EditOf(field));
}
QDoubleSpinBox* IntervalField(const TWatchDialog& dialog) {
    return dialog.ControlAs<QDoubleSpinBox>(res::kWatchInterval);
}

class WatchDialogChecks : public ::testing::TestWithParam<TCheckCase> {};

TEST_P(WatchDialogChecks, NameTheFirstEmptyFieldAndKeepTheDialogOpen) {
    const TCheckCase& c = GetParam();
    TScriptedServices services;
    TWatchDialog dialog(services);
    const int result = testing::ExecuteWith(dialog, [&] {
        Field(dialog, TWatchDialog::kConfigField)->setText(c.Config);
        Field(dialog, TWatchDialog::kResultField)->setText(c.Result);
        Field(dialog, TWatchDialog::kDataField)->setText(c.Data);
        QTest::mouseClick(dialog.ControlAs<QPushButton>(kIdOk), Qt::LeftButton);
        if (c.Status == nullptr) {
            EXPECT_EQ(dialog.GetText(res::kWatchStatus), "");
            return;
        }
        EXPECT_TRUE(dialog.Window()->isVisible());
        EXPECT_EQ(dialog.GetText(res::kWatchStatus), c.Status);
        EXPECT_EQ(dialog.FocusedId(), TWatchDialog::EditOf(c.Focus));
    });
    EXPECT_EQ(result == kIdOk, c.Status == nullptr);
}

INSTANTIATE_TEST_SUITE_P(ResultsWatch, WatchDialogChecks, ::testing::ValuesIn(kCheckCases),
                         quelt::testing_support::CaseName);

TEST(WatchDialog, BrowseOpensTheDialogsOfTheProcessForm) {
    TScriptedServices services;
    TWatchDialog dialog(services);
    const unsigned open = kHideReadOnly | kPathMustExist | kFileMustExist;
    services.ExpectFileOpen(
        {"Select Config File", "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||", "cfg", open},
        {"/lot/housing.cfg"});
    services.ExpectFileSave({"Select Result File", "Test Files (*.txt)|*.txt|All Files (*.*)|*.*||",
                             "", kHideReadOnly | kPathMustExist | kOverwritePrompt},
                            {"/lot/lot7.txt"});
    services.ExpectFileOpen(
        {"Select Files to Process", "Data Files (*.dat)|*.dat|All Files (*.*)|*.*||", "dat",
         open | kMultiSelect},
        {"/lot/data/a.dat", "/lot/data/b.dat"});
    // Cancelled: the field keeps its text.
    services.ExpectFileOpen(
        {"Select Config File", "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||", "cfg", open},
        {});
    services.SetSetting("Application", "HelpDir", "/doc/quelt.html");
    services.ExpectHelp("/doc/quelt.html", THelpCommand::Context, res::kHelpContextResults);
    testing::ExecuteWith(dialog, [&] {
        for (int button : {res::kWatchBrowseConfig, res::kWatchBrowseResult, res::kWatchBrowseData,
                           res::kWatchBrowseConfig})
            QTest::mouseClick(dialog.ControlAs<QPushButton>(button), Qt::LeftButton);
        EXPECT_EQ(Field(dialog, TWatchDialog::kConfigField)->text(), "/lot/housing.cfg");
        EXPECT_EQ(Field(dialog, TWatchDialog::kResultField)->text(), "/lot/lot7.txt");
        EXPECT_EQ(Field(dialog, TWatchDialog::kDataField)->text(), "/lot/data a.dat b.dat");
        QTest::mouseClick(dialog.ControlAs<QPushButton>(res::kWatchHelp), Qt::LeftButton);
        EXPECT_TRUE(dialog.Window()->isVisible());
    });
    EXPECT_EQ(services.PendingExpectations(), 0u);
    // The data files field is read as the Process form's run reads it.
    const TWatchSettings settings = dialog.Settings("/elsewhere");
    ASSERT_EQ(settings.Sources.size(), 1u);
    EXPECT_TRUE(settings.Sources[0].ListMode);
    EXPECT_EQ(settings.Sources[0].Names, (std::vector<std::string>{"a.dat", "b.dat"}));
    EXPECT_EQ(settings.ConfigPath, "/lot/housing.cfg");
}

TEST(WatchDialog, RelativeNamesAreTakenFromTheStartFolder) {
    TScriptedServices services;
    TWatchDialog dialog(services);
    testing::ExecuteWith(dialog, [&] {
        Field(dialog, TWatchDialog::kConfigField)->setText("cfg/a.cfg");
        Field(dialog, TWatchDialog::kResultField)->setText("/out/r.txt");
        Field(dialog, TWatchDialog::kDataField)->setText("data a.dat");
        TWatchSettings list = dialog.Settings("/start");
        EXPECT_EQ(list.ConfigPath, "/start/cfg/a.cfg");
        EXPECT_EQ(list.ResultPath, "/out/r.txt");
        EXPECT_EQ(list.Sources[0].Directory, "/start/data/a.dat");
        Field(dialog, TWatchDialog::kDataField)->setText("data/*.dat");
        TWatchSettings pattern = dialog.Settings("/start");
        EXPECT_EQ(pattern.Sources[0].Pattern, "/start/data/*.dat");
        EXPECT_EQ(pattern.Sources[0].Directory, "/start/data/*.dat");
    });
}

// The interval as quelt-extract --interval takes it: seconds, fractions
// allowed, from 0.01 to 3600.
TEST(WatchDialog, OffersTheIntervalWithinTheRangeOfTheCommandLine) {
    TScriptedServices services;
    TWatchDialog dialog(services);
    EXPECT_EQ(dialog.Settings("/start").Interval, 2000ms);
    testing::ExecuteWith(dialog, [&] {
        EXPECT_EQ(IntervalField(dialog)->value(), 2.0);
        EXPECT_EQ(IntervalField(dialog)->suffix(), " s");
        EXPECT_EQ(dialog.Settings("/start").Interval, 2000ms);
        for (const auto& [set, want] :
             {std::pair{1500ms, 1500ms}, std::pair{0ms, 10ms},
              std::pair{std::chrono::milliseconds(7'200'000), 3'600'000ms}}) {
            dialog.SetInterval(set);
            EXPECT_EQ(dialog.Settings("/start").Interval, want) << set.count();
        }
        IntervalField(dialog)->setValue(0.25);
        EXPECT_EQ(dialog.Settings("/start").Interval, 250ms);
    });
    EXPECT_EQ(dialog.Settings("/start").Interval, 250ms) << "as it was when it closed";
    // Closed, the dialog keeps what it is given within the same range.
    dialog.SetInterval(0ms);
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
        WhenModalOpens([=](QWidget* modal) {
            auto* dialog = testing::FormOf<TWatchDialog>(modal);
            ASSERT_NE(dialog, nullptr);
            Field(*dialog, TWatchDialog::kConfigField)->setText(config);
            Field(*dialog, TWatchDialog::kResultField)->setText(result);
            Field(*dialog, TWatchDialog::kDataField)->setText(data);
            dialog->CmOk();
        });
        FileItem(window, "&Watch...")->trigger();
        ASSERT_TRUE(window.Watch().Running());
    }
    int Rows() const { return window.TableModel().RowCount(); }
    QString Name(int row) const {
        const QAbstractItemModel& m = *testing::ViewOf(window.Table()).model();
        return m.data(m.index(row, 0), Qt::DisplayRole).toString();
    }
    std::string StatusBarText() const {
        return testing::MainWindowOf(window)
            ->findChild<QLabel*>(QStringLiteral("watchState"))
            ->text()
            .toStdString();
    }

    TResultsScratch scratch;
    TScriptedServices services;
    TResultsWindow window{services};
};

TEST_F(ResultsWatch, AddsARowForEachNewDataFileThatTheWindowShows) {
    scratch.Write("data/a.dat", testing::DataFile("12.345", "0.005"));
    // Relative to the start folder, not to the current one.
    ASSERT_NE(fs::current_path(), scratch.Root());
    StartWatch("test.cfg", "lot.txt", "data/*.dat");
    ASSERT_TRUE(PumpUntil([&] { return Rows() == 1; }, 8000));
    EXPECT_EQ(Name(0), "a.dat");
    EXPECT_EQ(window.Shown()->Path, scratch.Path("lot.txt"));
    EXPECT_FALSE(FileItem(window, "&Watch...")->isEnabled());
    EXPECT_TRUE(FileItem(window, "S&top Watch")->isEnabled());

    scratch.Write("data/b.dat", testing::DataFile("12.1", "-0.2"));
    ASSERT_TRUE(PumpUntil([&] { return Rows() == 2; }, 8000));
    EXPECT_EQ(Name(1), "b.dat");
    EXPECT_EQ(window.WatchText(), "Watching 1 folder \u2014 2 rows \u2014 last: b.dat");
    EXPECT_EQ(StatusBarText(), window.WatchText());

    FileItem(window, "S&top Watch")->trigger();
    EXPECT_FALSE(FileItem(window, "S&top Watch")->isEnabled());
    EXPECT_EQ(StatusBarText(), "Stopping the watch ...");
    ASSERT_TRUE(PumpUntil([&] { return !window.Watch().Running(); }));
    EXPECT_EQ(window.Watch().State().End, TWatchEnd::Stopped);
    EXPECT_EQ(window.WatchText(), "Watch ended \u2014 2 rows \u2014 last: b.dat");
    EXPECT_EQ(StatusBarText(), window.WatchText());
    EXPECT_TRUE(FileItem(window, "&Watch...")->isEnabled());
    EXPECT_FALSE(FileItem(window, "S&top Watch")->isEnabled());
    EXPECT_EQ(testing_support::ReadBytes(scratch.Path("lot.txt")),
              std::string(testing::kHeaderRow) + "a.dat,12.345,0.005\r\nb.dat,12.1,-0.2\r\n");
}

// File / Watch... starts with the file the window shows and the interval
// of the last watch started there.
TEST_F(ResultsWatch, DialogStartsWithTheFileShownAndTheLastInterval) {
    const std::string shown =
        scratch.Write("lot.txt", std::string(testing::kHeaderRow) + "a.dat,12.345,0.005\r\n");
    window.Open(shown);
    ASSERT_TRUE(PumpUntil([&] { return window.Figures() != nullptr; }));
    window.SetWatchInterval(750ms);
    QString result;
    double interval = 0;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = testing::FormOf<TWatchDialog>(modal);
        ASSERT_NE(dialog, nullptr);
        result = Field(*dialog, TWatchDialog::kResultField)->text();
        interval = IntervalField(*dialog)->value();
        Field(*dialog, TWatchDialog::kConfigField)->setText("test.cfg");
        Field(*dialog, TWatchDialog::kDataField)->setText("data/*.dat");
        IntervalField(*dialog)->setValue(0.3);
        dialog->CmOk();
    });
    FileItem(window, "&Watch...")->trigger();
    EXPECT_EQ(result.toStdString(), shown);
    EXPECT_EQ(interval, 0.75);
    ASSERT_TRUE(window.Watch().Running());
    EXPECT_EQ(window.Watch().Settings().ResultPath, shown);
    EXPECT_EQ(window.Watch().Settings().Interval, 300ms);
    window.Watch().Stop();

    WhenModalOpens([&](QWidget* modal) {
        interval = IntervalField(*testing::FormOf<TWatchDialog>(modal))->value();
        testing::FormOf<TWatchDialog>(modal)->EndDialog(kIdCancel);
    });
    FileItem(window, "&Watch...")->trigger();
    EXPECT_EQ(interval, 0.3);
}

// The status bar shows a watch while it runs, whatever file is opened, and
// once it has ended until another file is opened.
TEST_F(ResultsWatch, AnEndedWatchLeavesTheStatusBarWhenAnotherFileIsOpened) {
    const std::string other =
        scratch.Write("other.txt", std::string(testing::kHeaderRow) + "z.dat,12.1,-0.2\r\n");
    StartWatch("test.cfg", "lot.txt", "data/*.dat");
    ASSERT_TRUE(PumpUntil([&] { return window.Shown() != nullptr; }, 8000));
    window.Open(other);
    ASSERT_TRUE(PumpUntil([&] { return window.Shown()->Path == fs::path(other); }));
    EXPECT_EQ(StatusBarText(), "Watching 1 folder \u2014 0 rows");

    FileItem(window, "S&top Watch")->trigger();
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
    const auto value = [&] { return window.TableModel().Cell(0, 1).Text; };
    EXPECT_EQ(value(), "12.345");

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
    StartWatch(scratch.Text("test.cfg").c_str(), scratch.Text("lot.txt").c_str(),
               scratch.Text("data/*.dat").c_str());
    ASSERT_TRUE(PumpUntil([&] { return window.Shown() != nullptr; }, 8000));
    window.Close();
    EXPECT_FALSE(window.Watch().Running());
    scratch.Write("data/late.dat", testing::DataFile());
    PumpEvents(800);  // four intervals
    EXPECT_EQ(testing_support::ReadBytes(scratch.Path("lot.txt")), testing::kHeaderRow);
}

TEST_F(ResultsWatch, AnErrorThatEndsTheWatchShowsInTheStatusBar) {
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
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    StartWatch("test.cfg", "/dev/full", "data/*.dat");
    ASSERT_TRUE(PumpUntil([&] { return !window.Watch().Running(); }, 8000));
    EXPECT_EQ(window.Watch().State().End, TWatchEnd::WriteFailed);
    EXPECT_EQ(
        window.WatchText(),
        "Watch ended \u2014 0 rows \u2014 Error Writing Result File: No space left on device");
}

TEST_F(ResultsWatch, AFolderGoneIsTheLastErrorUntilItIsBack) {
    StartWatch("test.cfg", "lot.txt", "data/*.dat");
    ASSERT_TRUE(PumpUntil([&] { return window.Shown() != nullptr; }, 8000));
    fs::rename(scratch.Path("data"), scratch.Path("data.away"));
    ASSERT_TRUE(PumpUntil([&] { return window.Watch().State().FoldersGone == 1; }, 8000));
    EXPECT_EQ(window.WatchText(),
              "Watching 1 folder (1 gone) \u2014 0 rows \u2014 Data folder gone, watching for its "
              "return: " +
                  scratch.Text("data"));
    fs::rename(scratch.Path("data.away"), scratch.Path("data"));
    ASSERT_TRUE(PumpUntil([&] { return window.Watch().State().FoldersGone == 0; }, 8000));
    EXPECT_EQ(window.WatchText(), "Watching 1 folder \u2014 0 rows");
}

}  // namespace
}  // namespace quelt
