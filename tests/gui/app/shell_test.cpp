// The shell: the splash (centring, its one timer, closing itself), the About
// box, the main window's menu commands, and the start-up order of the
// application.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/about.h"
#include "app/application.h"
#include "app/main_window.h"
#include "app/options.h"
#include "app/process.h"
#include "app/splash.h"
#include "platform/event_loop.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "resources/resource_ids.h"
#include "tests/gui/app/app_test_support.h"
#include "tests/support/gui_backend.h"
#include "tests/support/print_case.h"

namespace quelt {

namespace {

// Table cases show as their names in test listings.
using quelt::testing_support::PrintTo;

using testing::ExecuteWith;
using testing::PumpUntil;
using testing::TScriptedServices;

// ---- Splash -------------------------------------------------------------------

struct TCentreCase {
    // Shown as the case's name in test listings, so it must be unique within the table and made of
    // letters and digits, as GoogleTest asks of parameter names.
    const char* Name;
    TRect Desktop;
    TRect Splash;
    TPoint Want;
};

// EvenSizes, worked through: the splash is 310 - 10 = 300 wide and 220 - 20 = 200 high, so the
// origin is 640 - 150 = 490 and 400 - 100 = 300; the splash's own offset of 10, 20 plays no part.
// In SplashLargerThanDesktop the halves are 50 - 151 = -101 and 30 - 62 = -32, so a negative
// origin is kept and not clamped to zero.
constexpr TCentreCase kCentreCases[] = {
    {"EvenSizes", {0, 0, 1280, 800}, {10, 20, 310, 220}, {490, 300}},
    // Each half is truncated before the subtraction: 512 - 150, not 723 / 2.
    {"HalvesTruncatedEachByItself", {0, 0, 1024, 768}, {0, 0, 301, 201}, {362, 284}},
    {"OddDesktop", {0, 0, 1025, 769}, {0, 0, 300, 200}, {362, 284}},
    // A splash wider than the desktop: truncation toward zero, not down.
    {"SplashLargerThanDesktop", {0, 0, 100, 60}, {0, 0, 303, 125}, {-101, -32}},
    // Only the desktop's size counts, not where it starts.
    {"DesktopNotAtTheOrigin", {1280, 0, 2304, 768}, {5, 5, 306, 206}, {362, 284}},
};

class SplashCentre : public ::testing::TestWithParam<TCentreCase> {};

TEST_P(SplashCentre, HalfTheDesktopLessHalfTheSplash) {
    const TCentreCase& c = GetParam();
    const TPoint got = CentredOrigin(c.Desktop, c.Splash);
    EXPECT_EQ(got.X, c.Want.X);
    EXPECT_EQ(got.Y, c.Want.Y);
}

INSTANTIATE_TEST_SUITE_P(Splash, SplashCentre, ::testing::ValuesIn(kCentreCases),
                         quelt::testing_support::CaseName);

// Counts the timer messages that reach the splash.
class TCountingSplash : public TTemporaryDialog {
  public:
    using TTemporaryDialog::TTemporaryDialog;
    // Counts over the life of the object and is not reset between runs, which is why a second
    // Execute brings it to 2.
    int Timers = 0;

  protected:
    void EvTimer(int id) override {
        // Counted before the message is passed on, so the tick that closes the splash is included.
        // The base handler must still be called: the splash relies on it to close, and Execute
        // would not return without it.
        ++Timers;
        TTemporaryDialog::EvTimer(id);
    }
};

TEST(Splash, OpensCentredWithItsOneTimerOfFiveSeconds) {
    TScriptedServices services;
    TTemporaryDialog splash(services);
    ExecuteWith(splash, [&] {
        EXPECT_EQ(testing::OwnerOf(splash.Window()), nullptr);
        const TRect desktop = splash.DesktopRect();
        const TRect rect = splash.WindowRect();
        // The wanted origin comes from the live rectangles through the same function the table
        // above pins down, so the test holds on a screen of any size.
        const TPoint want = CentredOrigin(desktop, rect);
        EXPECT_EQ(rect.Left, want.X);
        EXPECT_EQ(rect.Top, want.Y);
        EXPECT_EQ(testing::ControlText(splash.ControlAt(0)), "Tamrel");
    });
}

TEST(Splash, ClosesItselfWhenItsTimerFiresOnce) {
    TScriptedServices services;
    // The last argument gives a short timer. It is well below the 150 pumped after the splash has
    // closed, so a timer left running would fire again and push the count past 1.
    TCountingSplash splash(services, nullptr, 40);
    // No button is pressed here: Execute returns because the timer closed the dialog, and that
    // counts as Cancel.
    EXPECT_EQ(splash.Execute(), kIdCancel);
    EXPECT_FALSE(splash.IsOpen());
    testing::PumpEvents(150);
    EXPECT_EQ(splash.Timers, 1);
    // Run again from the same object, it closes itself again.
    EXPECT_EQ(splash.Execute(), kIdCancel);
    EXPECT_EQ(splash.Timers, 2);
}

// ---- About --------------------------------------------------------------------

TEST(About, ShowsTheVersionEveryTimeAndOkClosesIt) {
    TScriptedServices services;
    // Each round builds a new TAbout, so the version text must be filled in for every instance and
    // not just for the first.
    for (int round = 0; round < 2; ++round) {
        TAbout about(services, nullptr);
        const int result = ExecuteWith(about, [&] {
            EXPECT_EQ(testing::WindowTitle(about.Window()), "About quelt");
            EXPECT_EQ(about.GetText(res::kAboutVersion), "1.1");
            // Return presses the default button, so this has to hold for the key below to end the
            // dialog with kIdOk.
            EXPECT_TRUE(about.IsDefaultButton(kIdOk));
            testing::PressKeyInWindow(about, testing::TKey::Return);
        });
        EXPECT_EQ(result, kIdOk) << "round " << round;
    }
}

// ---- Main window --------------------------------------------------------------

// Runs `inside` once the next modal window is open (from its event loop), then
// makes `trigger` open it; fails when nothing opened.
void WithModal(const std::function<void(TWindowHandle)>& inside,
               const std::function<void()>& trigger) {
    bool opened = false;
    // Must be set up before the trigger runs: a modal dialog keeps its caller waiting in a nested
    // event loop, so trigger() does not return until the dialog has closed.
    testing::WhenModalOpens([&](TWindowHandle modal) {
        opened = true;
        ASSERT_NE(testing::DialogOf(modal), nullptr) << testing::DescribeWindow(modal);
        inside(modal);
        // The body may have closed the dialog itself, as the About test does with OK. Otherwise it
        // is closed here, since the trigger would wait for ever on an open modal.
        if (testing::IsShown(modal)) testing::CloseModal(modal);
    });
    trigger();
    // Without this, a command that opens nothing would pass, because none of the checks in
    // `inside` would have run.
    EXPECT_TRUE(opened);
}

class MainWindow : public ::testing::Test {
  protected:
    // Declared before the window, which is built from it: members are initialised in this order
    // and destroyed in reverse, so the services outlive the window.
    TScriptedServices services;
    TQueltDlgWindow window{services, "Tamrel"};
};

TEST_F(MainWindow, CaptionMenuIconAndEmptyClientArea) {
    EXPECT_EQ(testing::WindowTitle(window.Window()), "Tamrel");
    EXPECT_EQ(testing::OwnerOf(window.Window()), nullptr);
    const std::vector<int> sizes = testing::WindowIconSizes(window.Window());
    ASSERT_FALSE(sizes.empty());
    // Size 32 is required on every backend, while 48 is looked for below only where the backend is
    // not Win32.
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 32), sizes.end());
    // (A Win32 window keeps the two sizes the system asks for, 16 and 32 at
    // 100%; the program's file has the others.)
    if (!testing_support::kWin32Backend) {
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), 48), sizes.end());
    }

    using TTexts = std::vector<std::string>;
    // In these texts '&' marks the mnemonic letter, a tab parts the item from its shortcut, and
    // "-" stands for a separator line.
    EXPECT_EQ(testing::MenuBarTexts(window.Window()), (TTexts{"&Functions", "&Help"}));
    EXPECT_EQ(testing::PopupTexts(window.Window(), 0),
              (TTexts{"&Config", "&Process", "&Results\tCtrl+R", "&Adjust", "&Options...", "-",
                      "E&xit"}));
    EXPECT_EQ(testing::PopupTexts(window.Window(), 1), (TTexts{"&Contents", "-", "&About..."}));
    EXPECT_TRUE(testing::HasEmptyClientArea(window.Window()));
    // The Process form is made with the window, but has no window of its own yet.
    EXPECT_FALSE(window.Process().IsOpen());
}

TEST_F(MainWindow, ProcessTwiceGivesAnEmptyFormServedByTheSameObject) {
    // Taken before the first opening and compared at the end, to show that both openings were
    // served by one TProcess and that the window did not make a new one.
    TProcess* first = &window.Process();
    // Assigned only in the body of the first modal, so the final check against null shows that
    // this body ran.
    TWindowHandle firstWindow = nullptr;
    WithModal(
        [&](TWindowHandle dialog) {
            firstWindow = dialog;
            EXPECT_EQ(testing::WindowTitle(dialog), "Process");
            EXPECT_EQ(testing::OwnerOf(dialog), window.Window());
            EXPECT_EQ(window.Process().Window(), dialog);
            // Leaves text in two fields for the second opening to get rid of. Had they stayed
            // empty, the checks below would pass even if the form kept its old contents.
            window.Process().SetPathText(res::kProcessConfigFile, "left over");
            window.Process().SetText(res::kProcessStatus, "left over");
        },
        [&] { testing::TriggerMenuItem(window.Window(), res::kCmFunctionsProcess); });
    // Closing the dialog ends its window but not the form object, which stays with the main window
    // for the next opening.
    EXPECT_FALSE(window.Process().IsOpen());
    WithModal(
        [&](TWindowHandle dialog) {
            EXPECT_EQ(window.Process().Window(), dialog);
            EXPECT_EQ(window.Process().GetText(res::kProcessConfigFile), "");
            EXPECT_EQ(window.Process().GetText(res::kProcessStatus), "");
        },
        [&] { testing::TriggerMenuItem(window.Window(), res::kCmFunctionsProcess); });
    EXPECT_EQ(&window.Process(), first);
    EXPECT_NE(firstWindow, nullptr);
}

TEST_F(MainWindow, AboutTwiceShowsTheVersionEachTime) {
    for (int round = 0; round < 2; ++round) {
        WithModal(
            [&](TWindowHandle dialog) {
                EXPECT_EQ(testing::WindowTitle(dialog), "About quelt");
                EXPECT_EQ(testing::OwnerOf(dialog), window.Window());
                TAbout* about = testing::FormOf<TAbout>(dialog);
                // A failed ASSERT leaves this lambda alone; WithModal then still closes the
                // dialog, so the menu command can return.
                ASSERT_NE(about, nullptr);
                EXPECT_EQ(testing::ShownText(*about, res::kAboutVersion), "1.1");
                // OK closes the dialog at once, as the next check shows, and WithModal then finds
                // nothing left to close.
                testing::Click(*about, kIdOk);
                EXPECT_FALSE(testing::IsShown(dialog));
            },
            [&] { testing::TriggerMenuItem(window.Window(), res::kCmHelpAbout); });
    }
}

TEST_F(MainWindow, HelpContentsReadsTheWholeSettingAnewEachTime) {
    // The path has 5 + 300 + 11 = 316 characters, more than the 260 of the Windows MAX_PATH, so a
    // fixed buffer of that size would show as a cut name.
    const std::string longPath = "/srv/" + std::string(300, 'p') + "/quelt.html";
    // The three expectations follow the order of the commands below. The setting is absent at
    // first, which gives the empty name, and is then changed before each further command, so a
    // value kept from an earlier read would not match.
    services.ExpectHelp("", THelpCommand::Contents);
    services.ExpectHelp(longPath, THelpCommand::Contents);
    services.ExpectHelp("/usr/share/quelt/help/quelt.html", THelpCommand::Contents);
    testing::TriggerMenuItem(window.Window(), res::kCmHelpContents);
    services.SetSetting("Application", "HelpDir", longPath);
    testing::TriggerMenuItem(window.Window(), res::kCmHelpContents);
    services.SetSetting("Application", "HelpDir", "/usr/share/quelt/help/quelt.html");
    // The last round goes straight to the window's Dispatch and not through the menu, and must
    // lead to the same help call.
    window.Dispatch(res::kCmHelpContents);
    // Guards back() and front(), which are undefined on an empty vector.
    ASSERT_FALSE(services.Calls().empty());
    EXPECT_EQ(services.Calls().back().Owner, window.Window());
    // The first recorded call has to be the read of the setting, so it comes before the first help
    // call, which needs its value.
    EXPECT_EQ(services.Calls().front().What, "ReadSetting(\"Application\", \"HelpDir\")");
}

TEST_F(MainWindow, ExitClosesTheWindow) {
    bool closed = false;
    window.SetOnClosed([&] { closed = true; });
    window.Show();
    // The window has to be on screen first; otherwise the check that it is no longer visible would
    // hold without Exit doing anything.
    ASSERT_TRUE(testing::WaitUntilShown(window.Window()));
    testing::TriggerMenuItem(window.Window(), kCmFrameExit);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(window.IsVisible());
}

TEST_F(MainWindow, ConfigOpensTheConfigurationFormAfreshEachTime) {
    for (int round = 0; round < 2; ++round) {
        WithModal(
            [&](TWindowHandle dialog) {
                EXPECT_EQ(testing::WindowTitle(dialog), "Configuration");
                EXPECT_EQ(testing::OwnerOf(dialog), window.Window());
            },
            [&] { testing::TriggerMenuItem(window.Window(), res::kCmFunctionsConfig); });
    }
}

TEST_F(MainWindow, AdjustOpensTheConfigAdjustFormAfreshEachTime) {
    for (int round = 0; round < 2; ++round) {
        WithModal(
            [&](TWindowHandle dialog) {
                EXPECT_EQ(testing::WindowTitle(dialog), "Config Adjust");
                EXPECT_EQ(testing::OwnerOf(dialog), window.Window());
                const TDialog& form = *testing::DialogOf(dialog);
                // Walks the form's own template and does not name the fields, so an edit field
                // added to the template later is checked too. The id in the message tells which
                // one was not empty.
                for (const TControlTemplate& c : form.Template()->Controls)
                    if (c.Kind == TControlKind::Edit) {
                        EXPECT_EQ(form.GetText(c.Id), "") << c.Id;
                    }
            },
            [&] { testing::TriggerMenuItem(window.Window(), res::kCmFunctionsAdjust); });
    }
}

// Options... opens the Options dialog over the window, on the window's own
// settings, which the Process form reads too.
TEST_F(MainWindow, OptionsOpensTheOptionsDialog) {
    EXPECT_EQ(testing::MenuItemStatusTip(window.Window(), res::kCmFunctionsOptions),
              "Sets how result files are written");
    TUserSettings& settings = services.UserSettings();
    // Stored before the dialog opens and different from the value expected at the end. The ticked
    // decimal comma box thus shows that the setting was read, and the final "csv" that OK wrote
    // the new choice.
    settings.WriteValue("Results/CsvFormat", "csv-decimal-comma");
    WithModal(
        [&](TWindowHandle dialog) {
            EXPECT_EQ(testing::WindowTitle(dialog), "Options");
            EXPECT_EQ(testing::OwnerOf(dialog), window.Window());
            TOptions* options = window.Options();
            ASSERT_NE(options, nullptr);
            EXPECT_EQ(options->Window(), dialog);
            EXPECT_TRUE(options->IsChecked(res::kOptionsDecimalComma));
            testing::Click(*options, res::kOptionsComma);
            testing::Click(*options, kIdOk);
        },
        [&] { testing::TriggerMenuItem(window.Window(), res::kCmFunctionsOptions); });
    // The fallback is empty, so a missing value cannot pass for a stored one.
    EXPECT_EQ(settings.ReadValue("Results/CsvFormat", ""), "csv");
}

// ---- Start-up -----------------------------------------------------------------

TEST(Application, MainWindowShowsOnlyAfterTheSplashHasClosedAndExitEndsTheRun) {
    TScriptedServices services;
    // The top-level windows as they show and hide; the one frame window of
    // this test is the main window, a form is named by its template.
    std::vector<std::string> events;
    // Held in an optional so that the watch can be ended by reset() before the events are
    // compared. It is declared after `events`, which its callback refers to, and so is also
    // destroyed first.
    std::optional<testing::TWindowWatch> log;
    log.emplace([&](TWindowHandle window, bool shown) {
        const TDialog* form = testing::DialogOf(window);
        // A window that is neither a frame nor a form gets an empty name and is left out below, so
        // other top-level windows cannot disturb the expected sequence.
        const std::string name = testing::IsFrameWindow(window) ? "main"
                                 : form ? "dialog" + std::to_string(form->Template()->Number)
                                        : "";
        if (!name.empty()) events.push_back((shown ? "show " : "hide ") + name);
    });
    TQueltDlgApp app(services, 60);
    bool sawMain = false;
    // Run() does not return until the application ends, so the checks on the live main window are
    // made from this timer. The lambda refers to `poll` itself, which is fully built by the time
    // Start lets it fire.
    TTimer poll([&] {
        TQueltDlgWindow* main = app.MainWindow();
        // While the splash is up there may be no main window yet, or one that is not visible; the
        // tick then does nothing and the next one looks again.
        if (!main || !main->IsVisible()) return;
        sawMain = true;
        EXPECT_EQ(testing::WindowTitle(main->Window()), "Tamrel");
        // No modal may be active once the main window is visible, which means that the splash has
        // already gone.
        EXPECT_EQ(testing::ActiveModal(), nullptr);
        // Stopped before Exit, so that no further tick repeats the checks or sends a second Exit
        // while the window closes.
        poll.Stop();
        main->Dispatch(kCmFrameExit);
    });
    poll.SetInterval(10);
    poll.Start();
    EXPECT_EQ(app.Run(), 0);
    log.reset();
    // Shows that the timer's checks ran; Run() could also return 0 without the main window ever
    // having been seen.
    EXPECT_TRUE(sawMain);
    EXPECT_EQ(app.MainWindow(), nullptr);
    // The splash, template 1000, must be hidden before the main window shows. The whole list is
    // compared, so an extra show or hide of either window fails as well.
    const std::vector<std::string> want = {"show dialog1000", "hide dialog1000", "show main",
                                           "hide main"};
    EXPECT_EQ(events, want);
}

}  // namespace
}  // namespace quelt
