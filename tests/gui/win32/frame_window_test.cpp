// TFrameWindow on Win32: the menu bar from its template, the accelerators
// its texts name, the command table, Exit and the closing rules, items
// taken out of the menu; the windows held by handle (platform/window.h).

#include <windows.h>

#include <commctrl.h>

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/frame_window.h"
#include "platform/status_bar.h"
#include "platform/testing/scripted_services.h"
#include "platform/win32/menu.h"
#include "platform/window.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"
#include "tests/gui/win32/win32_test_support.h"
#include "tests/support/print_case.h"

namespace quelt {
namespace {

using testing::TScriptedServices;
using testing_support::PrintTo;
using win32::Utf8FromWide;
using win32::testing::PumpFor;
using win32::testing::PumpUntil;
using TTexts = std::vector<std::string>;

// The index is the popup's position in the menu bar, counted from zero: with the main menu
// template, 0 is Functions and 1 is Help. The bar keeps owning the returned handle, so callers
// must not destroy it.
HMENU PopupOf(const TFrameWindow& window, int index) {
    return GetSubMenu(GetMenu(window.Window()), index);
}

TEST(Win32FrameWindow, CaptionMenuBarAndEmptyClientArea) {
    TScriptedServices services;
    TFrameWindow window(services, "Tamrel", &res::kMainMenuTemplate);
    ASSERT_NE(window.Window(), nullptr);
    EXPECT_EQ(win32::WindowTextOf(window.Window()), L"Tamrel");
    EXPECT_FALSE(window.IsVisible());  // hidden until Show
    // The texts come back raw: the ampersand of the mnemonic stays, a separator reads as "-", and
    // an accelerator follows its tab.
    EXPECT_EQ(win32::MenuItemTexts(GetMenu(window.Window())), (TTexts{"&Functions", "&Help"}));
    EXPECT_EQ(win32::MenuItemTexts(PopupOf(window, 0)),
              (TTexts{"&Config", "&Process", "&Results\tCtrl+R", "&Adjust", "&Options...", "-",
                      "E&xit"}));
    EXPECT_EQ(win32::MenuItemTexts(PopupOf(window, 1)), (TTexts{"&Contents", "-", "&About..."}));
    // A new frame has no child window at all. The status bar test further down finds one only
    // after it has called StatusBarOf.
    EXPECT_EQ(GetWindow(window.Window(), GW_CHILD), nullptr);

    // A null menu template is allowed and gives a window without a menu bar.
    TFrameWindow bare(services, "Bare", nullptr);
    EXPECT_EQ(GetMenu(bare.Window()), nullptr);
}

TEST(Win32FrameWindow, MenuCommandsRunTheirHandlers) {
    TScriptedServices services;
    TFrameWindow window(services, "Tamrel", &res::kMainMenuTemplate);
    std::vector<int> ran;
    // The command is captured by value because the loop variable ends with each pass, while the
    // handlers run later.
    for (int c : {res::kCmFunctionsProcess, res::kCmHelpContents, res::kCmHelpAbout})
        window.Bind(c, [&ran, c] { ran.push_back(c); });
    // As the menu sends them: WM_COMMAND with the item's id, from a menu (0).
    PostMessageW(window.Window(), WM_COMMAND, MAKEWPARAM(res::kCmHelpAbout, 0), 0);
    PostMessageW(window.Window(), WM_COMMAND, MAKEWPARAM(res::kCmFunctionsProcess, 0), 0);
    // Posted messages wait in the queue, so the handlers run only once the pump has delivered
    // both.
    ASSERT_TRUE(PumpUntil([&] { return ran.size() == 2; }));
    // Dispatch runs the handler before it returns, with no message involved, and its result tells
    // whether one was bound.
    EXPECT_TRUE(window.Dispatch(res::kCmHelpContents));
    EXPECT_FALSE(window.Dispatch(res::kCmFunctionsConfig));  // unbound
    EXPECT_EQ(
        ran, (std::vector<int>{res::kCmHelpAbout, res::kCmFunctionsProcess, res::kCmHelpContents}));
    // An item of the menu has an action even when nothing was asked of it before; an id that no
    // item carries gives null.
    EXPECT_NE(window.MenuAction(res::kCmHelpAbout), nullptr);
    EXPECT_EQ(window.MenuAction(4711), nullptr);
}

// The closing rules: Exit closes unless bound, CanClose may keep the window
// open, and the window is hidden, not destroyed, once closed.
class TGuardedFrame : public TFrameWindow {
  public:
    using TFrameWindow::TFrameWindow;
    // The answer CanClose gives next; the test flips it between two attempts to close.
    bool Allow = true;
    // Counts the calls, which shows that a window that stayed open was refused by CanClose and did
    // not merely miss the message.
    int Asked = 0;

  protected:
    bool CanClose() override {
        ++Asked;
        return Allow;
    }
};

// Both ways of closing go through CanClose, once per attempt. A refusal leaves the window visible
// and the closed callback uncalled; consent hides it and calls the callback once. SendMessageW
// returns after the message is handled, so no pumping is needed before the checks.
TEST(Win32FrameWindow, ExitAndTheCloseButtonAskCanCloseThenHide) {
    TScriptedServices services;
    TGuardedFrame window(services, "Tamrel", &res::kMainMenuTemplate);
    int closed = 0;
    window.SetOnClosed([&] { ++closed; });
    window.Show();
    EXPECT_TRUE(window.IsVisible());
    window.Allow = false;
    SendMessageW(window.Window(), WM_COMMAND, MAKEWPARAM(kCmFrameExit, 0), 0);
    EXPECT_EQ(window.Asked, 1);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(closed, 0);
    window.Allow = true;
    SendMessageW(window.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);  // the close button
    EXPECT_EQ(window.Asked, 2);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(closed, 1);
    // The handle outlives the close: the frame is only hidden and can be shown again.
    EXPECT_TRUE(IsWindow(window.Window()));

    // A handler bound to Exit takes the place of the default closing, so the window stays open
    // unless that handler closes it.
    TFrameWindow bound(services, "Tamrel", &res::kMainMenuTemplate);
    bool asked = false;
    bound.Bind(kCmFrameExit, [&] { asked = true; });
    bound.Show();
    SendMessageW(bound.Window(), WM_COMMAND, MAKEWPARAM(kCmFrameExit, 0), 0);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(bound.IsVisible());
}

// One row: the commands to take out, and the texts that must then be left in the Functions popup.
struct TRemoveCase {
    const char* Name;
    std::vector<int> Removed;
    TTexts Functions;
};

// The rows cover a separator in each position. With items left on both sides it stays; removing
// Exit would leave it last, and removing the five items above it would leave it first, so in both
// of those cases it goes too.
const TRemoveCase kRemoveCases[] = {
    {"ConfigAndAdjust",
     {res::kCmFunctionsConfig, res::kCmFunctionsAdjust},
     {"&Process", "&Results\tCtrl+R", "&Options...", "-", "E&xit"}},
    {"ExitLeavesNoTrailingSeparator",
     {kCmFrameExit},
     {"&Config", "&Process", "&Results\tCtrl+R", "&Adjust", "&Options..."}},
    {"AllButExit",
     {res::kCmFunctionsConfig, res::kCmFunctionsProcess, res::kCmFunctionsResults,
      res::kCmFunctionsAdjust, res::kCmFunctionsOptions},
     {"E&xit"}},
};

class Win32RemoveMenuItems : public ::testing::TestWithParam<TRemoveCase> {};

TEST_P(Win32RemoveMenuItems, LeaveTidySeparators) {
    TScriptedServices services;
    TFrameWindow window(services, "Tamrel", &res::kMainMenuTemplate);
    for (int c : GetParam().Removed) window.RemoveMenuItem(c);
    EXPECT_EQ(win32::MenuItemTexts(PopupOf(window, 0)), GetParam().Functions);
    // A removed command loses its action as well as its menu item.
    for (int c : GetParam().Removed) EXPECT_EQ(window.MenuAction(c), nullptr);
    // Removal in one popup leaves the separators of the other alone.
    EXPECT_EQ(win32::MenuItemTexts(PopupOf(window, 1)), (TTexts{"&Contents", "-", "&About..."}));
}

INSTANTIATE_TEST_SUITE_P(Win32FrameWindow, Win32RemoveMenuItems, ::testing::ValuesIn(kRemoveCases),
                         quelt::testing_support::CaseName);

struct TAcceleratorCase {
    const char* Name;
    const char* Text;
    // Whether the text names an accelerator at all; when false, Flags and Key are not compared.
    bool Some;
    BYTE Flags;
    WORD Key;
};

// Letters and digits use their upper-case character as virtual key code, so "ctrl+r" and "Ctrl+R"
// both give 'R'. A plus both joins the parts and can be the key itself: "Ctrl++" is Ctrl with the
// plus key, while "Ctrl+" has no key and is rejected. F24 is the last function key accepted, F25
// is not. One unknown part rejects the whole text.
const TAcceleratorCase kAcceleratorCases[] = {
    {"CtrlLetter", "&Results\tCtrl+R", true, FVIRTKEY | FCONTROL, 'R'},
    {"LowerCaseLetterAndModifier", "x\tctrl+r", true, FVIRTKEY | FCONTROL, 'R'},
    {"FunctionKey", "&Help\tF1", true, FVIRTKEY, VK_F1},
    {"LastFunctionKey", "x\tF24", true, FVIRTKEY, VK_F24},
    {"Delete", "&Delete\tDel", true, FVIRTKEY, VK_DELETE},
    {"ShiftDelete", "Cu&t\tShift+Del", true, FVIRTKEY | FSHIFT, VK_DELETE},
    {"ThreeModifiers", "x\tCtrl+Shift+Alt+S", true, FVIRTKEY | FCONTROL | FSHIFT | FALT, 'S'},
    {"AltFunctionKey", "E&xit\tAlt+F4", true, FVIRTKEY | FALT, VK_F4},
    {"Digit", "x\tCtrl+1", true, FVIRTKEY | FCONTROL, '1'},
    {"PlusKey", "Zoom &In\tCtrl++", true, FVIRTKEY | FCONTROL, VK_OEM_PLUS},
    {"NamedKeys", "x\tPgDn", true, FVIRTKEY, VK_NEXT},
    {"NoTab", "&Results", false, 0, 0},
    {"NothingAfterTheTab", "&Results\t", false, 0, 0},
    {"UnknownModifier", "x\tHyper+R", false, 0, 0},
    {"NoSuchFunctionKey", "x\tF25", false, 0, 0},
    {"UnknownKey", "x\tCtrl+Frobnicate", false, 0, 0},
    {"ModifierAlone", "x\tCtrl+", false, 0, 0},
};

class Win32Accelerators : public ::testing::TestWithParam<TAcceleratorCase> {};

TEST_P(Win32Accelerators, ReadFromTheTextAfterTheTab) {
    const TAcceleratorCase& c = GetParam();
    // The id 104 has no meaning here; it only has to come back unchanged in cmd.
    const std::optional<ACCEL> accel = win32::AcceleratorOf(c.Text, 104);
    ASSERT_EQ(accel.has_value(), c.Some);
    // The rejected texts end here, since an empty optional must not be dereferenced.
    if (!accel) return;
    EXPECT_EQ(accel->fVirt, c.Flags);
    EXPECT_EQ(accel->key, c.Key);
    EXPECT_EQ(accel->cmd, 104);
}

INSTANTIATE_TEST_SUITE_P(Win32FrameWindow, Win32Accelerators,
                         ::testing::ValuesIn(kAcceleratorCases), quelt::testing_support::CaseName);

// Ctrl+R, as the keyboard sends it to the active window (or a control in
// it), runs Functions / Results through the frame's accelerator table.
TEST(Win32FrameWindow, AcceleratorOfAMenuTextRunsItsCommand) {
    TScriptedServices services;
    TFrameWindow window(services, "Tamrel", &res::kMainMenuTemplate);
    int results = 0;
    window.Bind(res::kCmFunctionsResults, [&] { ++results; });
    window.Show();
    // SendInput delivers to whichever window has the keyboard focus in the foreground, so the
    // frame needs both before the keys are sent.
    SetForegroundWindow(window.Window());
    SetFocus(window.Window());
    INPUT keys[4] = {};
    // Each pair is a key and its event flags: Ctrl down, R down, R up, Ctrl up. R must go down
    // while Ctrl is held, and the releases keep Ctrl from staying pressed for whatever runs next.
    const WORD sequence[4][2] = {
        {VK_CONTROL, 0}, {'R', 0}, {'R', KEYEVENTF_KEYUP}, {VK_CONTROL, KEYEVENTF_KEYUP}};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = sequence[i][0];
        keys[i].ki.dwFlags = sequence[i][1];
    }
    ASSERT_EQ(SendInput(4, keys, sizeof(INPUT)), 4u);
    EXPECT_TRUE(PumpUntil([&] { return results == 1; }, 3000));
    // Pumping a little longer gives a second, unwanted run of the command time to show up before
    // the count is checked again.
    PumpFor(50);
    EXPECT_EQ(results, 1);
}

TEST(Win32FrameWindow, SubmenuIsGreyedUntilFilled) {
    // This bar is never attached to a window, so no window will free it; the DestroyMenu at the
    // end does, along with its submenus.
    HMENU bar = win32::BuildMenuBar(res::kConfigMenuTemplate);
    HMENU file = GetSubMenu(bar, 0);
    // For an item that opens a submenu, GetMenuState also packs the number of entries into the
    // high byte, hence the mask rather than a comparison of the whole value.
    const auto greyed = [&] {
        return (GetMenuState(file, res::kCmFileRecent, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    ASSERT_NE(win32::SubmenuOf(bar, res::kCmFileRecent), nullptr);
    EXPECT_TRUE(greyed());
    // The entries take consecutive ids from kCmFileRecentFirst. A doubled ampersand is how a menu
    // text writes a literal one, and it is stored as given.
    win32::SetSubmenuItems(bar, res::kCmFileRecent,
                           {{res::kCmFileRecentFirst, "&1 C:\\data\\a.cfg"},
                            {res::kCmFileRecentFirst + 1, "&2 C:\\data\\b && c.cfg"}});
    EXPECT_FALSE(greyed());
    EXPECT_EQ(win32::MenuItemTexts(win32::SubmenuOf(bar, res::kCmFileRecent)),
              (TTexts{"&1 C:\\data\\a.cfg", "&2 C:\\data\\b && c.cfg"}));
    // The new list replaces the old one, so an empty list clears the submenu and greys its item
    // again.
    win32::SetSubmenuItems(bar, res::kCmFileRecent, {});
    EXPECT_TRUE(greyed());
    EXPECT_TRUE(win32::MenuItemTexts(win32::SubmenuOf(bar, res::kCmFileRecent)).empty());
    DestroyMenu(bar);
}

// What a status bar shows while an item is highlighted: the item's hint,
// found by the command WM_MENUSELECT names.
TEST(Win32FrameWindow, MenuSelectNamesTheHighlightedCommand) {
    HMENU bar = win32::BuildMenuBar(res::kConfigMenuTemplate);
    HMENU file = GetSubMenu(bar, 0);
    // For a plain item WM_MENUSELECT carries the command id in the low word, the flags in the high
    // word and the menu's handle in LPARAM.
    EXPECT_EQ(win32::SelectedMenuCommand(MAKEWPARAM(res::kCmFileOpen, MF_HILITE),
                                         reinterpret_cast<LPARAM>(file)),
              res::kCmFileOpen);
    // A submenu's item is named by its position.
    EXPECT_EQ(win32::SelectedMenuCommand(MAKEWPARAM(5, MF_POPUP | MF_HILITE),
                                         reinterpret_cast<LPARAM>(file)),
              res::kCmFileRecent);
    // Flags of 0xFFFF with a null menu are how Windows reports that the menu has closed; this maps
    // to command 0.
    EXPECT_EQ(win32::SelectedMenuCommand(MAKEWPARAM(0, 0xFFFF), 0), 0);  // closed
    EXPECT_EQ(win32::MenuHintOf(res::kConfigMenuTemplate, res::kCmFileOpen), "Opens a config file");
    // An item without a hint gives an empty string.
    EXPECT_EQ(win32::MenuHintOf(res::kConfigMenuTemplate, res::kCmConfigExit), "");
    DestroyMenu(bar);
}

// While a menu is open its highlighted item's hint stands in the status
// bar; once it closes, the status bar's own message is back.
TEST(Win32FrameWindow, MenuHintsShowInTheStatusBarWhileTheMenuIsOpen) {
    TScriptedServices services;
    TFrameWindow window(services, "Tamrel", &res::kMainMenuTemplate);
    // This call comes before the search for the native control, because a fresh frame has no child
    // windows.
    TStatusBar& status = StatusBarOf(window.Window());
    status.ShowMessage("Ready");
    HWND bar = FindWindowExW(window.Window(), nullptr, STATUSCLASSNAMEW, nullptr);
    ASSERT_NE(bar, nullptr);
    // Reads the text from the control itself, not from the TStatusBar object. SB_GETTEXTW is not
    // told the buffer's size, so the buffer has to be longer than the hints shown.
    const auto simpleText = [&] {
        wchar_t text[256] = {};
        SendMessageW(bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
        return Utf8FromWide(text);
    };
    // The messages a real menu would cause are sent directly, so no menu has to be opened and no
    // modal menu loop runs.
    SendMessageW(window.Window(), WM_MENUSELECT, MAKEWPARAM(res::kCmFunctionsResults, MF_HILITE),
                 reinterpret_cast<LPARAM>(PopupOf(window, 0)));
    // The hint is shown through the control's simple mode, which covers the normal parts without
    // changing them; leaving that mode brings them back.
    EXPECT_TRUE(SendMessageW(bar, SB_ISSIMPLE, 0, 0));
    EXPECT_EQ(simpleText(), "Shows a result file's tolerances, statistics and charts");
    SendMessageW(window.Window(), WM_MENUSELECT, MAKEWPARAM(res::kCmFunctionsProcess, MF_HILITE),
                 reinterpret_cast<LPARAM>(PopupOf(window, 0)));
    // The previous hint must not linger, so the text goes blank while the bar stays with the menu.
    EXPECT_EQ(simpleText(), "");  // an item without a hint
    SendMessageW(window.Window(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_FALSE(SendMessageW(bar, SB_ISSIMPLE, 0, 0));
    EXPECT_EQ(status.Message(), "Ready");
}

TEST(Win32FrameWindow, IconComesFromTheProgramsResources) {
    TScriptedServices services;
    TFrameWindow window(services, "Tamrel", &res::kMainMenuTemplate);
    EXPECT_EQ(window.Icon(), nullptr);
    window.SetIcon(res::kMainIconTemplate);
    // The same address comes back: the frame refers to the template and does not copy it, so the
    // template must live as long as the frame uses it.
    EXPECT_EQ(window.Icon(), &res::kMainIconTemplate);
    // WM_GETICON gives 0 when no icon was set for that size, so the large and the small one are
    // checked separately.
    EXPECT_NE(SendMessageW(window.Window(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(window.Window(), WM_GETICON, ICON_SMALL, 0), 0);
}

// A window held by handle: a reference knows when it has gone, whoever
// destroyed it; one marked DestroyOnClose goes when it is closed.
TEST(Win32Window, ReferencesSeeTheWindowGoAndDestroyOnCloseDestroys) {
    TScriptedServices services;
    TFrameWindow kept(services, "Kept", nullptr);
    TFrameWindow once(services, "Once", nullptr);
    const TWindowRef keptRef(kept.Window());
    TWindowRef onceRef(once.Window());
    const TWindowRef none(nullptr);
    EXPECT_EQ(none.Get(), nullptr);
    // Win32 has its own ShowWindow, CloseWindow and DestroyWindow taking the same handle, and its
    // CloseWindow minimizes; the quelt:: prefix selects the layer's functions.
    quelt::ShowWindow(kept.Window());
    EXPECT_TRUE(kept.IsVisible());
    quelt::CloseWindow(kept.Window());
    EXPECT_FALSE(kept.IsVisible());
    EXPECT_EQ(keptRef.Get(), kept.Window());

    quelt::DestroyOnClose(once.Window());
    // The handle is saved first because Window() returns null once the window is destroyed, and
    // IsWindow needs the old value.
    HWND onceWindow = once.Window();
    quelt::CloseWindow(onceWindow);
    EXPECT_FALSE(IsWindow(onceWindow));
    EXPECT_EQ(onceRef.Get(), nullptr);
    EXPECT_EQ(once.Window(), nullptr);
    EXPECT_FALSE(once.IsVisible());

    // Moving a reference whose window has gone is allowed and gives another empty one.
    TWindowRef moved = std::move(onceRef);
    EXPECT_EQ(moved.Get(), nullptr);
    // Two references now watch one window, and destroying it must clear both.
    TWindowRef keptAgain(kept.Window());
    quelt::DestroyWindow(kept.Window());
    EXPECT_EQ(keptAgain.Get(), nullptr);
    EXPECT_EQ(keptRef.Get(), nullptr);
}

}  // namespace
}  // namespace quelt
