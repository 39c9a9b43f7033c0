// Functions / Results of the main window: its item, the windows it opens (as
// many as asked for), and the result of the last completed Process run shown
// in each new one.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/main_window.h"
#include "app/process.h"
#include "platform/status_bar.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "results/window/result_table_model.h"
#include "results/window/results_window.h"
#include "tests/gui/app/app_test_support.h"
#include "tests/gui/results/results_test_support.h"

namespace quelt {
namespace {

namespace fs = std::filesystem;
using testing::ExecuteWith;
using testing::PumpEvents;
using testing::PumpUntil;
using testing::TResultsScratch;
using testing::TScratch;
using testing::TScriptedServices;

class ResultsMenu : public ::testing::Test {
  protected:
    // Lays out one configuration and two data files, so a completed run yields a result of two
    // rows. The out folder is made here for the result files. The current folder is set last, and
    // it holds for the whole process, not just this test.
    ResultsMenu() {
        scratch.Write("test.cfg", testing::kConfig);
        scratch.Write("data/a.dat", testing::DataFile("12.345", "0.005"));
        scratch.Write("data/b.dat", testing::DataFile("12.1", "-0.2"));
        fs::create_directories(scratch.Path("out"));
        fs::current_path(scratch.Root());
    }

    // One run of the Process form.
    std::string Run(const std::string& config, const std::string& result) {
        // Declared outside the lambda because the text has to be read while the form is still
        // executing, yet returned after it has closed.
        std::string status;
        ExecuteWith(window.Process(), [&] {
            TProcess& form = window.Process();
            form.SetPathText(res::kProcessConfigFile, config);
            form.SetPathText(res::kProcessResultFile, result);
            form.SetPathText(res::kProcessDataFiles, scratch.Text("data/*.dat"));
            form.Dispatch(res::kProcessButton);
            // The button only starts the run, which goes on while events are handled. Reading the
            // status before RunInProgress turns false could catch a text from the middle of the
            // run.
            PumpUntil([&] { return !form.RunInProgress(); });
            status = form.GetText(res::kProcessStatus);
        });
        return status;
    }
    // Goes through the menu item as a user would and returns the last window in the main window's
    // list, or null if none is open. The main window keeps the list, so the caller does not delete
    // the pointer.
    TResultsWindow* OpenResults() {
        testing::TriggerMenuItem(window.Window(), res::kCmFunctionsResults);
        const auto open = window.ResultsWindows();
        return open.empty() ? nullptr : open.back();
    }

    TScratch scratch;  // restores the current folder
    TResultsScratch settings;
    TScriptedServices services;
    // Declared last and so destroyed first, while the services it was given and the scratch
    // folders still exist.
    TQueltDlgWindow window{services};
};

TEST_F(ResultsMenu, ItemAfterProcessWithItsAcceleratorAndHint) {
    const TWindowHandle main = window.Window();
    ASSERT_TRUE(testing::HasMenuItem(main, res::kCmFunctionsResults));
    EXPECT_EQ(testing::MenuItemShortcut(main, res::kCmFunctionsResults), "Ctrl+R");
    EXPECT_EQ(testing::MenuItemStatusTip(main, res::kCmFunctionsResults),
              "Shows a result file's tolerances, statistics and charts");
    // No other item has an accelerator.
    for (int command :
         {res::kCmFunctionsConfig, res::kCmFunctionsProcess, res::kCmFunctionsAdjust, kCmFrameExit})
        EXPECT_EQ(testing::MenuItemShortcut(main, command), "") << command;
}

// Each choice of the item makes a further window and does not bring the first one forward. The
// second opens at another position, so it does not lie exactly over the first, and closing one
// leaves the other in the list.
TEST_F(ResultsMenu, BeforeAnyRunTheWindowOpensEmptyAndSeveralCanBeOpen) {
    TResultsWindow* first = OpenResults();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_EQ(testing::OwnerOf(first->Window()), nullptr);  // a window of its own
    EXPECT_EQ(first->Shown(), nullptr);
    EXPECT_EQ(first->StatusBar().Message(), "File / Open... chooses a result file.");
    TResultsWindow* second = OpenResults();
    ASSERT_EQ(window.ResultsWindows().size(), 2u);
    EXPECT_NE(second, first);
    EXPECT_NE(second->Position(), first->Position());
    first->Close();
    PumpEvents(50);  // closed windows go
    ASSERT_EQ(window.ResultsWindows().size(), 1u);
    EXPECT_EQ(window.ResultsWindows().front(), second);
}

// No window is closed by hand here: the inner block ends with the Results window still open, so
// its size has to be stored as the main window is destroyed. A Results window made afterwards,
// without any main window of its own, starts at that 640 by 420.
TEST_F(ResultsMenu, WindowsStillOpenAtTheEndKeepTheirSize) {
    {
        TQueltDlgWindow main(services);
        testing::TriggerMenuItem(main.Window(), res::kCmFunctionsResults);
        main.ResultsWindows().front()->Resize(640, 420);
    }
    TResultsWindow next(services);
    EXPECT_EQ(next.Size(), (TWindowSize{640, 420}));
}

TEST_F(ResultsMenu, ANewWindowShowsTheResultOfTheLastCompletedRun) {
    ASSERT_EQ(Run(scratch.Text("test.cfg"), scratch.Text("out/result.txt")), "Processing Complete");
    ASSERT_EQ(fs::current_path(), scratch.Root());  // a run leaves the current folder
    EXPECT_TRUE(fs::equivalent(window.Process().LastResult(), scratch.Path("out/result.txt")));
    TResultsWindow* results = OpenResults();
    // The window reads the file while events are handled, and Shown is null until a reading is
    // there, so the count has to reach 1 before Shown is dereferenced.
    ASSERT_TRUE(PumpUntil([&] { return results->ReadCount() == 1; }));
    EXPECT_TRUE(fs::equivalent(results->Shown()->Path, scratch.Path("out/result.txt")));
    EXPECT_EQ(results->TableModel().RowCount(), 2);

    // A run that fails leaves the last result as it was.
    ASSERT_EQ(Run(scratch.Text("missing.cfg"), scratch.Text("out/other.txt")),
              "Error Processing Config File");
    // Only a completed run replaces LastResult. The failed run named out/other.txt, yet a window
    // opened now would still be given out/result.txt.
    EXPECT_TRUE(fs::equivalent(window.Process().LastResult(), scratch.Path("out/result.txt")));
    // A second completed run is the one a new window shows.
    ASSERT_EQ(Run(scratch.Text("test.cfg"), scratch.Text("out/second.txt")), "Processing Complete");
    TResultsWindow* next = OpenResults();
    ASSERT_TRUE(PumpUntil([&] { return next->ReadCount() == 1; }));
    EXPECT_EQ(next->Shown()->Path, scratch.Path("out/second.txt"));
    // The earlier window keeps the file it was opened with; a later run affects only windows
    // opened after it.
    EXPECT_TRUE(fs::equivalent(results->Shown()->Path, scratch.Path("out/result.txt")));
}

}  // namespace
}  // namespace quelt
