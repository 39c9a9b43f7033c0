// TDialog over the real templates: controls by id, dialog units, names and
// TAB order, the command table, posted commands, closing and default buttons.

#include <algorithm>
#include <ostream>

#include <memory>
#include <optional>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/command_table.h"
#include "platform/dialog.h"
#include "platform/testing/gui_test.h"
#include "platform/testing/scripted_services.h"
#include "platform/window.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"
#include "tests/gui/platform/recording_dialog.h"
#include "tests/support/print_case.h"

namespace quelt::dialog_test {
namespace {

// Parameters show as their case names in test listings.
using testing_support::PrintTo;

using testing::ExecuteWith;
using testing::TScriptedServices;

// ---- Command table ----------------------------------------------------------

TEST(Commands, ButtonsMenuItemsAndDispatchReachTheirHandlers) {
    TScriptedServices services;
    // The dialog notes the bound ids in Received as their commands arrive, so one list shows both
    // which handlers ran and in what order.
    TRecordingDialog dialog(services, res::kConfigTemplate);
    dialog.Record(res::kConfigEnter);
    dialog.Record(res::kConfigClear);
    dialog.Record(res::kCmFileNew);
    dialog.Record(res::kConfigActual);
    ExecuteWith(dialog, [&] {
        testing::Click(dialog, res::kConfigClear);
        testing::Click(dialog, res::kConfigEnter);
        // A check box does two things on a click: it changes its own state and sends its command.
        // The next line checks the state, the final list the command.
        testing::Click(dialog, res::kConfigActual);
        EXPECT_TRUE(dialog.IsChecked(res::kConfigActual));
        ASSERT_TRUE(testing::HasMenuItem(dialog.Window(), res::kCmFileNew));
        EXPECT_EQ(testing::MenuItem(dialog.Window(), res::kCmFileNew).Text, "&New");
        EXPECT_EQ(testing::MenuItemStatusTip(dialog.Window(), res::kCmFileNew),
                  "Create a new Config File");
        testing::TriggerMenuItem(dialog.Window(), res::kCmFileNew);
        // Dispatch tells by its result whether a handler was bound to the id.
        EXPECT_TRUE(dialog.Dispatch(res::kConfigEnter));
        EXPECT_FALSE(dialog.Dispatch(4242));  // unbound: nothing runs
    });
    // kConfigEnter stands here twice, once for the click and once for the direct Dispatch. The
    // order is that of the clicks, not of the Record calls.
    const std::vector<int> want = {res::kConfigClear, res::kConfigEnter, res::kConfigActual,
                                   res::kCmFileNew, res::kConfigEnter};
    EXPECT_EQ(dialog.Received, want);
}

TEST(Commands, DisabledButtonSendsNothing) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kConfigTemplate);
    dialog.Record(res::kConfigDelete);
    ExecuteWith(dialog, [&] {
        EXPECT_FALSE(dialog.IsEnabled(res::kConfigDelete));
        testing::Click(dialog, res::kConfigDelete);
        EXPECT_TRUE(dialog.Received.empty());
        // The same click now gets through, which shows that the silence before came from the
        // disabled state and not from a missing handler.
        dialog.Enable(res::kConfigDelete);
        testing::Click(dialog, res::kConfigDelete);
    });
    EXPECT_EQ(dialog.Received, std::vector<int>{res::kConfigDelete});
}

TEST(Commands, PostedCommandsArriveInOrderAfterTheHandler) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    // Four ids are bound but 502 is not posted, so it must be absent from the result.
    for (int c : {500, 501, 502, 503}) dialog.Record(c);
    // The handler posts first and notes its own id last. If PostCommand ran the commands on the
    // spot, 501 would stand ahead of the button in Received.
    dialog.Bind(res::kProcessButton, [&] {
        dialog.PostCommand(501);
        dialog.PostCommand(503);
        dialog.PostCommand(500);
        dialog.Received.push_back(res::kProcessButton);
    });
    ExecuteWith(dialog, [&] {
        testing::Click(dialog, res::kProcessButton);
        // The click has returned and the posted commands are still waiting; they need the event
        // loop, which the next line runs until all four entries are there.
        EXPECT_EQ(dialog.Received, std::vector<int>{res::kProcessButton});
        testing::PumpUntil([&] { return dialog.Received.size() == 4; });
    });
    // 501, 503, 500 is the order of posting, which differs from both the numeric order and the
    // order of binding.
    const std::vector<int> want = {res::kProcessButton, 501, 503, 500};
    EXPECT_EQ(dialog.Received, want);
}

TEST(Commands, NothingPostedRunsAfterTheDialogClosed) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    dialog.Record(503);
    // 503 is already queued when the window closes, so closing has to discard commands that are
    // waiting as well as refuse new ones.
    dialog.Bind(501, [&] {
        dialog.PostCommand(503);
        dialog.CloseWindow(kIdCancel);
    });
    ExecuteWith(dialog, [&] {
        // 501 is posted rather than dispatched, so the closing happens from within a posted
        // command while another one is queued behind it.
        dialog.PostCommand(501);
        testing::PumpUntil([&] { return !dialog.IsOpen(); }, 1000);
    });
    dialog.PostCommand(503);  // no window: dropped
    testing::PumpEvents(50);
    EXPECT_TRUE(dialog.Received.empty());
    // The next opening does not see the old run's commands either.
    ExecuteWith(dialog, [&] { testing::PumpEvents(50); });
    // 503 was posted twice, once just before closing and once with no window. Neither may turn up
    // in the second run, although its handler is still bound.
    EXPECT_TRUE(dialog.Received.empty());
}

// The table on its own: a handler that rebinds its own command while it runs
// still runs to its end, and an empty handler unbinds.
TEST(Commands, TableRebindsAndUnbinds) {
    TCommandTable table;
    std::vector<std::string> ran;
    // A command that was not bound is reported as false and is no error.
    EXPECT_FALSE(table.Dispatch(7));
    // Bind replaces the stored handler while that handler is still running. The table must keep
    // the running one alive until it returns, or the push after the inner Bind would use captures
    // that are already destroyed.
    table.Bind(7, [&] {
        table.Bind(7, [&] { ran.push_back("second"); });
        ran.push_back("first, after rebinding");
    });
    EXPECT_TRUE(table.Dispatch(7));
    // The first Dispatch ran the old handler to its end; this one finds the replacement and adds
    // "second".
    EXPECT_TRUE(table.Dispatch(7));
    table.Bind(7, {});
    EXPECT_FALSE(table.Dispatch(7));
    EXPECT_EQ(ran, (std::vector<std::string>{"first, after rebinding", "second"}));
}

// Radio buttons exclude each other; a drop-down list offers the items it is
// given and dispatches its id when the user picks one; a tooltip comes from
// the template or from SetToolTip.
TEST(Controls, RadioButtonsDropDownListsAndTooltips) {
    TScriptedServices services;
    TRecordingDialog dialog(services, kEveryKind);
    dialog.Record(20);
    dialog.Record(22);
    ExecuteWith(dialog, [&] {
        EXPECT_FALSE(dialog.IsChecked(20));
        testing::Click(dialog, 20);
        EXPECT_TRUE(dialog.IsChecked(20));
        // Setting one button from the program clears the other, just as a click would.
        dialog.SetCheck(21, true);
        EXPECT_FALSE(dialog.IsChecked(20));
        EXPECT_TRUE(dialog.IsChecked(21));
        EXPECT_EQ(dialog.GetText(20), "&One");

        // An empty list has no selection, which reads as -1.
        EXPECT_EQ(dialog.GetSelIndex(22), -1);
        dialog.SetItems(22, {"csv", "Gr\xC3\xBC\xC3\x9F"});
        EXPECT_EQ(dialog.GetSelIndex(22), 0);  // the first item, as a combo box starts
        // A selection made by the program does not dispatch the id. Received further down holds 22
        // once, and that comes from the key press.
        dialog.SetSelIndex(22, 1);
        EXPECT_EQ(dialog.GetText(22), "Gr\xC3\xBC\xC3\x9F");
        testing::PressKey(dialog, 22, testing::TKey::Up);  // the user's choice
        EXPECT_EQ(dialog.GetSelIndex(22), 0);
        EXPECT_EQ(dialog.Received, (std::vector<int>{20, 22}));
        // Asking a control that has no check state gives false.
        EXPECT_EQ(dialog.IsChecked(22), false);

        EXPECT_EQ(testing::ToolTipOf(dialog, 22), "Pick one");
        EXPECT_EQ(testing::ToolTipOf(dialog, 12), "");
        dialog.SetToolTip(12, "Type here");
        EXPECT_EQ(testing::ToolTipOf(dialog, 12), "Type here");
        dialog.SetToolTip(12, "");
        EXPECT_EQ(testing::ToolTipOf(dialog, 12), "");
    });
}

// The list box's lines, its selection and the tooltips of its lines.
TEST(Controls, ListBoxLinesSelectionAndTooltips) {
    TScriptedServices services;
    TRecordingDialog dialog(services, kEveryKind);
    ExecuteWith(dialog, [&] {
        // The lines are read afresh from the widget on each call, so the helper can be used after
        // every change. Its at() throws if the row does not exist.
        const auto line = [&](int row) { return testing::ListLines(dialog, 18).at(row); };
        dialog.AddString(18, "b");
        dialog.AddString(18, "d");
        dialog.InsertString(18, 0, "a");
        dialog.InsertString(18, 2, "c\xE9");  // not UTF-8: shown as Latin-1
        ASSERT_EQ(dialog.GetCount(18), 4);
        EXPECT_EQ(line(2), "c\xC3\xA9");
        EXPECT_EQ(line(3), "d");
        // Removing row 1 takes out "b", and the lines after it move up by one: the Latin-1 line
        // goes from row 2 to row 1.
        dialog.DeleteString(18, 1);
        EXPECT_EQ(dialog.GetCount(18), 3);
        EXPECT_EQ(line(1), "c\xC3\xA9");

        // Adding, inserting and deleting lines selects nothing by itself.
        EXPECT_EQ(dialog.GetSelIndex(18), -1);
        dialog.SetSelIndex(18, 2);
        EXPECT_EQ(dialog.GetSelIndex(18), 2);
        // -1 clears the selection and also the current line, which the list keeps apart and which
        // is checked separately below.
        dialog.SetSelIndex(18, -1);
        EXPECT_EQ(dialog.GetSelIndex(18), -1);
        EXPECT_EQ(testing::CurrentLine(dialog, 18), -1);

        dialog.SetItemToolTip(18, 0, "Bore");
        EXPECT_EQ(testing::ListLineToolTips(dialog, 18).at(0), "Bore");
        dialog.SetItemToolTip(18, 7, "past the end");  // nothing there, nothing happens
        dialog.ClearList(18);
        EXPECT_EQ(dialog.GetCount(18), 0);
    });
}

// An edit's cursor goes to the start of new text unless told otherwise; a
// static given a path shows it on one line with its middle left out.
TEST(Controls, CaretAndElidedPath) {
    TScriptedServices services;
    TRecordingDialog dialog(services, kEveryKind);
    ExecuteWith(dialog, [&] {
        dialog.SetText(12, "12 X");
        EXPECT_EQ(testing::CaretPosition(dialog, 12), 0);
        dialog.SetText(12, "12 X", TCaret::End);
        // 4 is the length of "12 X", the position behind its last character.
        EXPECT_EQ(testing::CaretPosition(dialog, 12), 4);

        // The long folder name makes a path of 215 characters, far more than the static can show
        // on a line.
        const std::string path = "/data/" + std::string(200, 'x') + "/part.cfg";
        dialog.SetElidedPathText(11, path);
        const std::string shown = dialog.GetText(11);
        // GetText returns the shortened text that is on display, so the full path cannot be read
        // back from the control.
        EXPECT_LT(shown.size(), path.size());
        EXPECT_EQ(shown.substr(0, 1), "/");
        EXPECT_NE(shown.find("\xE2\x80\xA6"), std::string::npos);  // the ellipsis
        // A path that fits is shown unchanged, without an ellipsis.
        dialog.SetElidedPathText(11, "a.cfg");
        EXPECT_EQ(dialog.GetText(11), "a.cfg");
    });
}

// ---- Opening twice -------------------------------------------------------------

TEST(Reopen, EachRunGetsFreshControls) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    // The reference lives outside the run so that it can be asked after the window is gone. It
    // must then read as null rather than point at a destroyed control.
    std::optional<TWindowRef> firstField;
    ExecuteWith(dialog, [&] {
        firstField.emplace(dialog.Control(res::kProcessConfigFile));
        dialog.SetText(res::kProcessConfigFile, "/data/a.cfg");
        dialog.SetText(res::kProcessStatus, "Processing Complete");
        // Focus is left on the button on purpose, so that the second run can show that it starts
        // on the config file field again.
        dialog.SetFocus(res::kProcessButton);
    });
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.Window(), nullptr);
    EXPECT_EQ(dialog.Control(res::kProcessConfigFile), nullptr);
    ASSERT_TRUE(firstField.has_value());
    EXPECT_EQ(firstField->Get(), nullptr);
    // With the window closed there is no control to ask, and reading one gives an empty text.
    EXPECT_EQ(dialog.GetText(res::kProcessConfigFile), "");
    ExecuteWith(dialog, [&] {
        EXPECT_NE(dialog.Control(res::kProcessConfigFile), nullptr);
        EXPECT_EQ(dialog.GetText(res::kProcessConfigFile), "");
        EXPECT_EQ(dialog.GetText(res::kProcessStatus), "");
        EXPECT_EQ(dialog.FocusedId(), res::kProcessConfigFile);
    });
    // Setup runs once for every opening, not once for the life of the dialog object.
    EXPECT_EQ(dialog.Setups, 2);
}

TEST(Reopen, ExecuteWhileOpenIsRefused) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kAboutTemplate);
    // The inner Execute returns -1 at once and leaves the open run alone. No button id should be
    // mixed up with this value.
    ExecuteWith(dialog, [&] { EXPECT_EQ(dialog.Execute(), -1); });
}

// ---- Default button and Enter ----------------------------------------------------

TEST(DefaultButton, EnterPressesTheCurrentDefault) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    dialog.Record(res::kProcessButton);
    dialog.Record(res::kProcessBrowseConfig);
    ExecuteWith(dialog, [&] {
        using testing::TKey;
        EXPECT_TRUE(dialog.IsDefaultButton(res::kProcessButton));
        // The key goes to an edit field, which has no use for it, so the default button is pressed
        // instead.
        testing::PressKey(dialog, res::kProcessConfigFile, TKey::Return);

        // The default moves by restyling both buttons: the old one becomes a plain push button
        // before the new one takes over.
        dialog.SetButtonStyle(res::kProcessButton, TButtonStyle::Push);
        dialog.SetButtonStyle(res::kProcessBrowseConfig, TButtonStyle::DefPush);
        EXPECT_FALSE(dialog.IsDefaultButton(res::kProcessButton));
        testing::PressKey(dialog, res::kProcessConfigFile, TKey::Return);

        // The restyle after a Browse: Process is the default again.
        dialog.SetButtonStyle(res::kProcessBrowseConfig, TButtonStyle::Push);
        dialog.SetButtonStyle(res::kProcessButton, TButtonStyle::DefPush);
        // Return and Enter are separate key values, and both must press the default button.
        testing::PressKey(dialog, res::kProcessDataFiles, TKey::Enter);
        // A focused push button takes Enter itself, and stays no default.
        dialog.SetFocus(res::kProcessBrowseConfig);
        testing::PressKey(dialog, res::kProcessBrowseConfig, TKey::Return);
        EXPECT_TRUE(dialog.IsDefaultButton(res::kProcessButton));
        testing::PressKey(dialog, res::kProcessConfigFile, TKey::Return);
    });
    // The five presses in order: the original default, Browse as the default, Process as the
    // default again, Browse by its own focus, and Process once more, since focus on Browse did not
    // change the default.
    const std::vector<int> want = {res::kProcessButton, res::kProcessBrowseConfig,
                                   res::kProcessButton, res::kProcessBrowseConfig,
                                   res::kProcessButton};
    EXPECT_EQ(dialog.Received, want);
}

TEST(DefaultButton, FocusDoesNotMakeAButtonTheDefault) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    ExecuteWith(dialog, [&] {
        // Many toolkits make a focused push button the default for as long as it has the focus.
        // Here the default stays where the template or SetButtonStyle put it.
        dialog.SetFocus(res::kProcessHelp);
        EXPECT_EQ(dialog.FocusedId(), res::kProcessHelp);
        EXPECT_FALSE(dialog.IsDefaultButton(res::kProcessHelp));
        EXPECT_TRUE(dialog.IsDefaultButton(res::kProcessButton));
    });
}

// ---- Closing -----------------------------------------------------------------------

struct TCloseCase {
    // Shown as the name of the case in test listings.
    const char* Name;
    // A plain function pointer, so the lambdas in kCloseWays must not capture anything; what they
    // act on comes in as the argument.
    void (*Close)(TDialog&);
};

const TCloseCase kCloseWays[] = {
    {"Escape",
     [](TDialog& d) { testing::PressKey(d, res::kProcessConfigFile, testing::TKey::Escape); }},
    {"CloseButton", [](TDialog& d) { CloseWindow(d.Window()); }},
    {"CancelButton", [](TDialog& d) { testing::Click(d, kIdCancel); }},
    {"PostClose",
     [](TDialog& d) {
         // PostClose only queues the request. Events have to be pumped before the test looks at
         // the result, whereas the other ways act before they return.
         d.PostClose();
         testing::PumpEvents(30);
     }},
};

class CloseWays : public ::testing::TestWithParam<TCloseCase> {};

// Every way of closing must go through CanClose. The test tries the same way twice, first with the
// form refusing and then with it agreeing.
TEST_P(CloseWays, AskCanCloseAndHonourTheAnswer) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    dialog.AllowClose = false;
    const int result = ExecuteWith(dialog, [&] {
        GetParam().Close(dialog);
        // One attempt may ask once only; a way that reached CanClose by two routes would give 2
        // here and could prompt the user twice.
        EXPECT_EQ(dialog.CanCloseAsked, 1);
        EXPECT_TRUE(dialog.IsOpen());
        EXPECT_TRUE(testing::IsShown(dialog.Window()));
        dialog.AllowClose = true;
        GetParam().Close(dialog);
        EXPECT_EQ(dialog.CanCloseAsked, 2);
        EXPECT_FALSE(testing::IsShown(dialog.Window()));
    });
    // However the window was closed, Execute reports the cancel id.
    EXPECT_EQ(result, kIdCancel);
}

// Runs the test above once for each entry of kCloseWays, so a new way to close needs nothing more
// than a new entry.
INSTANTIATE_TEST_SUITE_P(Dialog, CloseWays, ::testing::ValuesIn(kCloseWays),
                         quelt::testing_support::CaseName);

TEST(Closing, OkButtonEndsWithOk) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kAboutTemplate);
    const int result =
        ExecuteWith(dialog, [&] { testing::PressKey(dialog, kIdOk, testing::TKey::Return); });
    EXPECT_EQ(result, kIdOk);
    // Ending with OK asks CanClose as well, and just once.
    EXPECT_EQ(dialog.CanCloseAsked, 1);
}

TEST(Closing, FormMayHandleCancelItself) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kProcessTemplate);
    // Binding the cancel id replaces the usual closing: Escape arrives as a command and the window
    // stays open.
    dialog.Record(kIdCancel);
    ExecuteWith(dialog, [&] {
        testing::PressKey(dialog, res::kProcessConfigFile, testing::TKey::Escape);
        EXPECT_TRUE(dialog.IsOpen());
        // EndDialog closes without asking CanClose, which is why the count below is still 0. A
        // form that handles cancel itself has to do its own checking first.
        dialog.EndDialog(7);
    });
    EXPECT_EQ(dialog.Received, std::vector<int>{kIdCancel});
    EXPECT_EQ(dialog.CanCloseAsked, 0);
}

// ---- Controls ------------------------------------------------------------------------

TEST(Controls, TextEnableCheckAndFocus) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kConfigTemplate);
    ExecuteWith(dialog, [&] {
        dialog.SetText(res::kConfigFileName, "Untitled");
        EXPECT_EQ(dialog.GetText(res::kConfigFileName), "Untitled");
        // The byte E9 alone is not valid UTF-8, so it is read as Latin-1 and comes back as the two
        // bytes C3 A9.
        dialog.SetText(res::kConfigDescription, "Caf\xE9");  // Latin-1 from a file
        EXPECT_EQ(dialog.GetText(res::kConfigDescription), "Caf\xC3\xA9");
        dialog.SetPathText(res::kConfigDescription, "/my data/a.cfg");
        EXPECT_EQ(dialog.GetPathText(res::kConfigDescription), "/my data/a.cfg");
        EXPECT_EQ(dialog.GetText(res::kConfigEnter), "Enter");
        EXPECT_EQ(dialog.GetText(res::kConfigValues), "Values");
        dialog.SetCheck(res::kConfigDeviation, true);
        EXPECT_TRUE(dialog.IsChecked(res::kConfigDeviation));
        // Check boxes are independent of each other, unlike the radio buttons above.
        EXPECT_FALSE(dialog.IsChecked(res::kConfigActual));
        dialog.SetFocus(res::kConfigSY);
        EXPECT_EQ(dialog.FocusedId(), res::kConfigSY);
        // Unknown ids and -1 are ignored.
        dialog.SetText(-1, "x");
        dialog.SetText(9999, "x");
        EXPECT_EQ(dialog.GetText(9999), "");
        // A lookup that fails gives a null handle, so callers that use Control directly have to
        // allow for it.
        EXPECT_EQ(dialog.Control(-1), nullptr);
    });
}

TEST(Controls, EditWithoutScrollingTakesOnlyWhatItShows) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kAdjustTemplate);
    // Sixty digits are more than the start field can show, while the config file field scrolls and
    // takes them all.
    const std::string typed(60, '9');
    ExecuteWith(dialog, [&] {
        testing::Type(dialog, res::kAdjustStart, typed);
        testing::Type(dialog, res::kAdjustConfigFile, typed);
        const std::string start = dialog.GetText(res::kAdjustStart);
        // The exact limit depends on the font and the field's width, so the test gives bounds: at
        // least five digits, but fewer than were typed.
        EXPECT_GE(start.size(), 5u);
        EXPECT_LT(start.size(), typed.size());
        EXPECT_EQ(dialog.GetText(res::kAdjustConfigFile), typed);
    });
}

TEST(Controls, ListBoxNotifiesUserSelectionAndDoubleClick) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kConfigTemplate);
    std::vector<std::string> events;
    // Notifications are bound by control and kind, so one list can have a handler for a new
    // selection and another for a double-click.
    dialog.BindNotify(res::kConfigList, TNotify::SelChange, [&] { events.push_back("sel"); });
    dialog.BindNotify(res::kConfigList, TNotify::DoubleClick, [&] { events.push_back("dbl"); });
    ExecuteWith(dialog, [&] {
        const int list = res::kConfigList;
        dialog.AddString(list, "  12\tZ\tX\t \t \t \tX\t ");
        dialog.AddString(list, "  13\tZ\tX\t \t \t \tX\t ");
        dialog.SetSelIndex(list, 0);  // the program's own change: no notification
        EXPECT_TRUE(events.empty());
        testing::ClickLine(dialog, list, 1);
        EXPECT_EQ(events, std::vector<std::string>{"sel"});
        EXPECT_EQ(testing::CurrentLine(dialog, list), 1);
        testing::DoubleClickLine(dialog, list, 1);
        // Only the last event is compared, which leaves open whether the double-click also reports
        // a selection before it.
        EXPECT_EQ(events.back(), "dbl");
        events.clear();
        testing::PressKey(dialog, list, testing::TKey::Up);
        EXPECT_EQ(events, std::vector<std::string>{"sel"});
        // Below the last line still counts as a double-click.
        testing::DoubleClickBelowLines(dialog, list);
        EXPECT_EQ(events.back(), "dbl");
    });
}

// ---- Timers and geometry ---------------------------------------------------------------

class TTimedDialog : public TRecordingDialog {
  public:
    using TRecordingDialog::TRecordingDialog;
    // The ids of the timers that fired, in order; a second entry would mean that the timer
    // outlived KillTimer.
    std::vector<int> Timers;

  protected:
    // The timer starts during setup, so it can fire as soon as the event loop of Execute is
    // running.
    void SetupWindow() override { SetTimer(1, 20); }
    void EvTimer(int id) override {
        Timers.push_back(id);
        // The timer repeats until it is killed, so it is stopped before the dialog is asked to
        // close.
        KillTimer(1);
        PostClose();
    }
};

TEST(Timers, TimerFiresOnceAfterKillAndClosesTheDialog) {
    TScriptedServices services;
    TTimedDialog dialog(services, res::kSplashTemplate);
    // Execute is called directly because nobody acts on this dialog from outside: its own timer
    // ends the run, and the result is that of a cancel.
    EXPECT_EQ(dialog.Execute(), kIdCancel);
    // Gives a timer that was still alive the chance to fire again before the list is checked.
    testing::PumpEvents(60);
    EXPECT_EQ(dialog.Timers, std::vector<int>{1});
}

TEST(Geometry, SetupMayPlaceTheWindowBeforeItShows) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kSplashTemplate);
    TRect atSetup;
    // The hook runs while the window has its size but is not yet on screen. A position set here
    // must not be overwritten when the window is shown.
    dialog.OnSetup = [&] {
        atSetup = dialog.WindowRect();
        dialog.MoveWindow(33, 44);
    };
    ExecuteWith(dialog, [&] {
        const TRect shown = dialog.WindowRect();
        EXPECT_EQ(shown.Left, 33);
        EXPECT_EQ(shown.Top, 44);
        // The size measured during setup is already the final one, so a form can use it to work
        // out its position, for instance to centre itself.
        EXPECT_EQ(shown.Right - shown.Left, atSetup.Right - atSetup.Left);
        EXPECT_EQ(shown.Bottom - shown.Top, atSetup.Bottom - atSetup.Top);
    });
}

TEST(Geometry, WindowRectMovesAndDesktopHoldsIt) {
    TScriptedServices services;
    TRecordingDialog dialog(services, res::kSplashTemplate);
    ExecuteWith(dialog, [&] {
        const TRect window = dialog.WindowRect();
        const TRect desktop = dialog.DesktopRect();
        EXPECT_GT(desktop.Right - desktop.Left, 0);
        dialog.MoveWindow(40, 30);
        const TRect moved = dialog.WindowRect();
        EXPECT_EQ(moved.Left, 40);
        EXPECT_EQ(moved.Top, 30);
        // Moving changes the position alone; the width stays what it was.
        EXPECT_EQ(moved.Right - moved.Left, window.Right - window.Left);
    });
}

// ---- Nested event loops --------------------------------------------------------------

TEST(NestedLoops, WatchdogClosesABoxNobodyAnswers) {
    // The real services are needed here, since scripted ones would answer the question without
    // opening a box.
    const std::unique_ptr<TServices> services = MakeDesktopServices();
    testing::TModalWatchdog watchdog(200);
    watchdog.Start();
    // Starts as Yes so that the No checked at the end can only have come from the box.
    TAnswer answer = TAnswer::Yes;
    // The watchdog reports a test failure that names the box it closed. This macro expects exactly
    // one such failure with that text and turns it into a pass; without it the test would fail
    // when the watchdog works.
    EXPECT_NONFATAL_FAILURE(answer = services->MessageBox(nullptr, "Nobody answers", "Confirm",
                                                          TButtons::YesNo, TIcon::Question),
                            "Nobody answers");
    watchdog.Stop();
    // Closing a Yes/No box without an answer counts as No, so an unanswered question does not
    // confirm anything.
    EXPECT_EQ(answer, TAnswer::No);
}

// ---- Dropped files ----------------------------------------------------------

// Files dragged anywhere over the form are the form's to take or refuse,
// also over an edit, which never takes them as text.
TEST(Drops, FilesAnywhereOverTheFormAreTheFormsToTake) {
    TScriptedServices services;
    TDropDialog dialog(services, res::kProcessTemplate);
    // The form accepts exactly one file, which lets the same dialog show both an accepted and a
    // refused drop.
    dialog.Takes = [](const std::vector<std::string>& paths) { return paths.size() == 1; };
    ExecuteWith(dialog, [&] {
        const std::vector<std::string> one = {"/data/line 3/a.dat"};
        // 0 stands for the form's own window; the other two are an edit and a static, so the drop
        // is tried on the form and over two kinds of control.
        for (int target : {0, res::kProcessConfigFile, res::kProcessStatus}) {
            TWindowHandle window = target ? dialog.Control(target) : dialog.Window();
            EXPECT_TRUE(testing::DragFiles(window, one)) << target;
            EXPECT_TRUE(testing::DropFiles(window, one)) << target;
        }
        // Three targets give three entries. Dragging alone adds none, although it asks the form
        // the same question.
        EXPECT_EQ(dialog.Dropped, (std::vector<std::vector<std::string>>(3, one)));
        EXPECT_EQ(dialog.GetText(res::kProcessConfigFile), "");

        // Refused by the form: the cursor says so, and a drop all the same
        // is not handed on.
        const std::vector<std::string> two = {"/data/a.dat", "/data/b.dat"};
        // The refusal holds over an edit too, which could otherwise take the paths as text; the
        // checks below show that it stays empty.
        EXPECT_FALSE(testing::DragFiles(dialog.Control(res::kProcessDataFiles), two));
        EXPECT_FALSE(testing::DropFiles(dialog.Control(res::kProcessDataFiles), two));
        EXPECT_EQ(dialog.Dropped.size(), 3u);
        EXPECT_EQ(dialog.GetText(res::kProcessDataFiles), "");
    });
}

// A form that takes no drops refuses them all.
TEST(Drops, FormsRefuseDropsUnlessTheyTakeThem) {
    TScriptedServices services;
    // This dialog does not take drops, unlike TDropDialog above, so what is tested is the
    // behaviour a form has without doing anything for it.
    TRecordingDialog dialog(services, res::kAboutTemplate);
    ExecuteWith(dialog, [&] {
        EXPECT_FALSE(testing::DragFiles(dialog.Window(), {"/data/a.cfg"}));
        EXPECT_FALSE(testing::DropFiles(dialog.Window(), {"/data/a.cfg"}));
    });
}

}  // namespace
}  // namespace quelt::dialog_test
