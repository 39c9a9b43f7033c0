// TDialog on Win32: the window and its controls from a template in dialog
// units, the texts, the default-button and key rules, closing, posted
// commands and nested runs, and the controls' own calls.

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/testing/scripted_services.h"
#include "platform/win32/controls.h"
#include "platform/win32/drop.h"
#include "platform/win32/text.h"
#include "resources/templates.h"
#include "tests/gui/win32/dialog_test_support.h"

namespace quelt {
namespace {

using testing::TScriptedServices;
using win32::testing::Key;
using win32::testing::KeyOnFocus;
using win32::testing::Pump;
using win32::testing::TScriptedDialog;
using win32::testing::Type;
using K = TControlKind;

// Numbered on from 101, so kPath is 102 and kFind 112. The tests rely on 4242 staying unused.
enum : int {
    kName = 101,
    kPath,
    kStatus,
    kGo,
    kOther,
    kFlag,
    kList,
    kChoice,
    kLeft,
    kRight,
    kNumber,
    kFind,
};

constexpr unsigned kField = kBorder | kTabStop | kAutoHScroll;

// Each rectangle is x, y, width, height in dialog units. The order is tested: it is the Z order,
// the Tab order where a template gives none, and it puts each label right before the field it
// names.
constexpr TControlTemplate kControls[] = {
    {K::Static, -1, "&Name", {6, 6, 40, 8}, 0},
    {K::Edit, kName, "", {50, 4, 100, 12}, kField},
    {K::Static, -1, "Path", {6, 22, 40, 8}, 0},
    {K::Edit, kPath, "", {50, 20, 100, 12}, kField},
    {K::Static, kStatus, "", {6, 38, 144, 8}, 0},
    {K::DefPushButton, kGo, "Go", {160, 4, 50, 14}, kTabStop},
    {K::PushButton, kOther, "Other", {160, 22, 50, 14}, kTabStop},
    {K::PushButton, kIdCancel, "Cancel", {160, 40, 50, 14}, kTabStop},
    {K::CheckBox, kFlag, "Flag", {6, 50, 60, 10}, kTabStop | kDisabled},
    {K::ListBox, kList, "", {6, 64, 144, 40}, kNotify | kExpandTabs | kBorder | kVScroll},
    {K::DropDownList, kChoice, "", {160, 64, 50, 14}, kTabStop},
    {K::RadioButton, kLeft, "Left", {160, 82, 50, 10}, kTabStop},
    {K::RadioButton, kRight, "Right", {160, 94, 50, 10}, kTabStop},
    {K::NumberField, kNumber, "", {6, 110, 60, 12}, kTabStop},
    {K::Edit, kFind, "", {80, 110, 70, 12}, kField},
};

// The rectangle's 220 by 130 is the size of the client area, without caption and frame. The font
// name is not what appears on screen: the font test expects the system's message font at these 8
// points.
constexpr TDialogTemplate kTemplate = {
    .Number = 900,
    .Caption = "Dialog test",
    .Rect = {10, 10, 220, 130},
    .FontName = "MS Sans Serif",
    .PointSize = 8,
    .Style = kWsPopup | kWsCaption | kWsSysMenu | kWsModalFrame,
    .Menu = nullptr,
    .Controls = kControls,
};

// Differs from the template order on purpose, where kName comes first, so a dialog that ignored it
// would fail the Tab test.
constexpr int kOrder[] = {kPath, kOther, kName, kGo};
constexpr TDialogTemplate kOrderedTemplate = {
    .Number = 901,
    .Caption = "Ordered",
    .Rect = {10, 10, 220, 130},
    .FontName = "MS Sans Serif",
    .PointSize = 8,
    .Style = kWsPopup | kWsCaption | kWsSysMenu | kWsModalFrame,
    .Menu = nullptr,
    .Controls = kControls,
    .TabOrder = kOrder,
};

constexpr TControlTemplate kInnerControls[] = {
    {K::PushButton, kIdOk, "OK", {4, 4, 50, 14}, kTabStop},
};
constexpr TDialogTemplate kInnerTemplate = {
    .Number = 902,
    .Caption = "Inner",
    .Rect = {20, 20, 60, 24},
    .FontName = "MS Sans Serif",
    .PointSize = 8,
    .Style = kWsPopup | kWsCaption | kWsSysMenu | kWsModalFrame,
    .Menu = nullptr,
    .Controls = kInnerControls,
};

// Holds a dialog that is closed until Run opens it. Bindings and callbacks can be set before that,
// while anything that needs a window belongs in the script given to Run.
class Win32Dialog : public ::testing::Test {
  protected:
    // Declared before dialog_, which is constructed with it and is destroyed first.
    TScriptedServices services_;
    TScriptedDialog dialog_{services_, kTemplate};

    HWND Hwnd() const { return dialog_.Window(); }
    HWND C(int id) const { return dialog_.Control(id); }
    // Runs `script` in the open dialog, then ends the run with 7.
    int Run(std::function<void()> script) {
        // A failed ASSERT or a skip returns from `script` alone, so EndDialog still follows and
        // the run cannot hang on it. The 7 tells this ending from a cancel.
        dialog_.Script = [this, script = std::move(script)] {
            script();
            dialog_.EndDialog(7);
        };
        return dialog_.Execute();
    }
};

// ---- The window from the template ---------------------------------------

TEST_F(Win32Dialog, ControlsInTemplateOrderAtTheirPlacesInDialogUnits) {
    Run([&] {
        HWND window = Hwnd();
        EXPECT_EQ(win32::WindowTextOf(window), L"Dialog test");
        // Z order is template order: a field's label is the window before it.
        HWND child = GetWindow(window, GW_CHILD);
        // Walks the window chain and the template side by side. The ASSERT stops at the first
        // mismatch, as each later pair would be out of step too.
        for (std::size_t i = 0; i < std::size(kControls); ++i) {
            ASSERT_EQ(child, dialog_.ControlAt(i)) << i;
            child = GetWindow(child, GW_HWNDNEXT);
            // A number field's arrows follow its edit.
            if (kControls[i].Kind == K::NumberField) child = GetWindow(child, GW_HWNDNEXT);
        }
        // One window class serves several kinds: push, default and radio buttons are all BUTTON,
        // and a number field's own control is an EDIT.
        const struct {
            int Id;
            const wchar_t* Class;
        } classes[] = {{kName, L"EDIT"},    {kStatus, L"STATIC"},   {kGo, L"BUTTON"},
                       {kList, L"LISTBOX"}, {kChoice, L"COMBOBOX"}, {kNumber, L"EDIT"},
                       {kLeft, L"BUTTON"}};
        for (const auto& c : classes) EXPECT_EQ(ClassOf(C(c.Id)), c.Class) << c.Id;

        // Each edge where the dialog manager puts it, and the client area
        // the template's size.
        RECT expected{50, 20, 150, 32};
        // Turns the path field's edges from dialog units into pixels: x 50 and width 100 give left
        // 50 and right 150, y 20 and height 12 give 20 and 32.
        MapDialogRect(window, &expected);
        RECT actual{};
        GetWindowRect(C(kPath), &actual);
        // Converts from screen to client coordinates; the 2 counts the rectangle's two corners as
        // points.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, expected.left);
        EXPECT_EQ(actual.top, expected.top);
        EXPECT_EQ(actual.right, expected.right);
        EXPECT_EQ(actual.bottom, expected.bottom);
        RECT size{0, 0, 220, 130};
        MapDialogRect(window, &size);
        RECT client{};
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, size.right);
        EXPECT_EQ(client.bottom, size.bottom);
        EXPECT_FALSE(dialog_.IsEnabled(kFlag));
        EXPECT_TRUE(dialog_.IsEnabled(kName));
        // The labels all carry -1, so that number cannot pick out one control, and asking for it
        // has to give null just as an unknown id does.
        EXPECT_EQ(dialog_.Control(-1), nullptr);
        EXPECT_EQ(dialog_.Control(4242), nullptr);
    });
}

TEST_F(Win32Dialog, FontIsTheSystemsMessageFontAtTheTemplatesSize) {
    Run([&] {
        NONCLIENTMETRICSW metrics{};
        // The call below fails unless the structure states its own size.
        metrics.cbSize = sizeof(metrics);
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
        const auto font = reinterpret_cast<HFONT>(SendMessageW(Hwnd(), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTW shown{};
        GetObjectW(font, sizeof(shown), &shown);
        EXPECT_STREQ(shown.lfFaceName, metrics.lfMessageFont.lfFaceName);
        // 8 points at the screen's DPI.
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        // A negative lfHeight gives the character height without internal leading. 8 points are 11
        // pixels at 96 DPI and 16 at 144.
        EXPECT_EQ(-shown.lfHeight, MulDiv(8, dpi, 72));
        // The controls share it.
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(C(kName), WM_GETFONT, 0, 0)), font);
    });
}

// Calls on a closed dialog must be harmless: setters do nothing and getters answer with an empty
// text, -1, 0 or an empty rectangle. The run at the end shows that the command posted too early
// was dropped instead of kept.
TEST_F(Win32Dialog, OutsideARunNothingIsThere) {
    EXPECT_FALSE(dialog_.IsOpen());
    EXPECT_EQ(dialog_.Window(), nullptr);
    EXPECT_EQ(dialog_.GetText(kName), "");
    dialog_.SetText(kName, "x");
    dialog_.PostCommand(kGo);
    EXPECT_EQ(dialog_.GetSelIndex(kList), -1);
    EXPECT_EQ(dialog_.FocusedId(), 0);
    EXPECT_EQ(dialog_.WindowRect().Right, 0);
    int ran = 0;
    dialog_.Bind(kGo, [&] { ++ran; });
    EXPECT_EQ(Run([] {}), 7);
    EXPECT_EQ(ran, 0);  // nothing was queued while closed
    EXPECT_EQ(dialog_.Window(), nullptr);
}

// ---- Texts ---------------------------------------------------------------

TEST_F(Win32Dialog, TextsAreUtf8WithLatin1ForOtherBytes) {
    Run([&] {
        // `Set` holds the bytes handed in and `Got` the UTF-8 expected back. They differ just for
        // the text that was not valid UTF-8 to begin with.
        const struct {
            int Id;
            std::string Set;
            std::string Got;
        } cases[] = {
            {kName, "\xC3\x84nderung", "\xC3\x84nderung"},
            {kName, "caf\xE9", "caf\xC3\xA9"},  // no UTF-8: Latin-1
            {kStatus, "R&D \xE2\x80\x94 5", "R&D \xE2\x80\x94 5"},
            {kGo, "Los", "Los"},
        };
        for (const auto& c : cases) {
            dialog_.SetText(c.Id, c.Set);
            EXPECT_EQ(dialog_.GetText(c.Id), c.Got) << c.Set;
        }
        // A static the program fills shows '&' as it is.
        EXPECT_TRUE(GetWindowLongPtrW(C(kStatus), GWL_STYLE) & SS_NOPREFIX);
        // The label "&Name" must lack the style, or its ampersand would be drawn instead of
        // marking the access key.
        EXPECT_FALSE(GetWindowLongPtrW(dialog_.ControlAt(0), GWL_STYLE) & SS_NOPREFIX);

        dialog_.SetPathText(kPath, "C:\\Messungen\\\xC3\xA4 1.txt");
        EXPECT_EQ(dialog_.GetPathText(kPath), "C:\\Messungen\\\xC3\xA4 1.txt");

        DWORD start = 0, end = 0;
        // TCaret::End leaves the caret behind the sixth character. Without it, as in the second
        // call, the caret stands at 0.
        dialog_.SetText(kName, "abcdef", TCaret::End);
        SendMessageW(C(kName), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 6u);
        dialog_.SetText(kName, "abcdef");
        SendMessageW(C(kName), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
    });
}

TEST_F(Win32Dialog, EditsNotifyEveryChange) {
    int changes = 0;
    dialog_.BindNotify(kName, TNotify::Change, [&] { ++changes; });
    Run([&] {
        dialog_.SetText(kName, "a");
        Type(C(kName), L"bc");
        // SetText left the caret at the start, so the typed letters land before the "a".
        EXPECT_EQ(dialog_.GetText(kName), "bca");
    });
    // One change for the program's SetText and one for each of the two typed letters.
    EXPECT_EQ(changes, 3);
}

TEST_F(Win32Dialog, ElidedPathLeavesOutTheMiddleToFitOnOneLine) {
    Run([&] {
        const std::string path = "C:\\a\\very\\long\\folder\\name\\that\\does\\not\\fit\\part.cfg";
        dialog_.SetElidedPathText(kStatus, path);
        const std::string shown = dialog_.GetText(kStatus);
        // Compares bytes, and the ellipsis alone takes three in UTF-8, so several characters must
        // have gone for this to hold.
        EXPECT_LT(shown.size(), path.size());
        EXPECT_EQ(shown.substr(0, 2), "C:");
        EXPECT_TRUE(shown.ends_with(".cfg")) << shown;
        // These bytes are the ellipsis character U+2026, not three dots.
        EXPECT_NE(shown.find("\xE2\x80\xA6"), std::string::npos);
        EXPECT_EQ(GetWindowLongPtrW(C(kStatus), GWL_STYLE) & SS_TYPEMASK, SS_LEFTNOWORDWRAP);
        // A path that fits is left as it is, and the earlier elided text does not linger.
        dialog_.SetElidedPathText(kStatus, "a.cfg");
        EXPECT_EQ(dialog_.GetText(kStatus), "a.cfg");
    });
}

// What a screen reader asks a control for: its name and description.
struct TAccessible {
    std::wstring Name;
    std::wstring Description;
    // Set when a description was really delivered, which lets the test tell a system without
    // descriptions from a wrong one.
    bool Answered = false;
};

// Asks through oleacc, the way a screen reader does, and not through the dialog's own calls. If
// the library, the function or the object cannot be had, the result comes back empty with Answered
// false.
TAccessible AccessibleOf(HWND control) {
    TAccessible a;
    // (oleacc.dll taken at run time: its import library and uuid's both
    // define IID_IAccessible.)
    using TFromWindow = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
    HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
    const auto fromWindow = oleacc ? reinterpret_cast<TFromWindow>(reinterpret_cast<void*>(
                                         GetProcAddress(oleacc, "AccessibleObjectFromWindow")))
                                   : nullptr;
    IAccessible* object = nullptr;
    if (!fromWindow ||
        FAILED(fromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                          reinterpret_cast<void**>(&object))) ||
        !object)
        return a;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    // Means the control itself and not one of the child elements it may contain.
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (SUCCEEDED(object->get_accName(self, &text)) && text) a.Name = text;
    SysFreeString(text);
    // Cleared so that, if the next call fails without touching it, the string already released is
    // not freed again.
    text = nullptr;
    // Compared with S_OK because S_FALSE, the answer for "no description", also counts as success
    // for SUCCEEDED.
    if (object->get_accDescription(self, &text) == S_OK && text) {
        a.Description = text;
        a.Answered = true;
    }
    SysFreeString(text);
    // Gives back the reference that AccessibleObjectFromWindow handed out.
    object->Release();
    return a;
}

TEST_F(Win32Dialog, ScreenReadersHearLabelsNamesAndDescriptions) {
    Run([&] {
        // A field is named by the label before it, a static by its text.
        EXPECT_EQ(AccessibleOf(C(kPath)).Name, L"Path");
        dialog_.SetText(kStatus, "Ready");
        EXPECT_EQ(AccessibleOf(C(kStatus)).Name, L"Ready");
        dialog_.SetAccessibleDescription(kStatus, "C:\\whole\\path.cfg");
        const TAccessible status = AccessibleOf(C(kStatus));
        // Leaves just this script; Run still closes the dialog, and the name checks above have
        // already counted.
        if (!status.Answered) GTEST_SKIP() << "this system's oleacc gives no descriptions";
        EXPECT_EQ(status.Description, L"C:\\whole\\path.cfg");
    });
}

// ---- The default button, Enter, Escape, Tab -------------------------------

TEST_F(Win32Dialog, EnterPressesTheDefaultButtonFocusNeverMovesIt) {
    std::vector<int> pressed;
    // The id is captured by value, as the loop variable is gone by the time a button is pressed.
    for (int id : {kGo, kOther}) dialog_.Bind(id, [&pressed, id] { pressed.push_back(id); });
    Run([&] {
        EXPECT_TRUE(dialog_.IsDefaultButton(kGo));
        EXPECT_FALSE(dialog_.IsDefaultButton(kOther));
        dialog_.SetFocus(kName);
        Pump();
        Key(C(kName), VK_RETURN);  // in an edit: the default
        dialog_.SetFocus(kOther);
        Pump();
        // The focused push button is no default for it, yet Enter on it
        // presses it, as Space does.
        EXPECT_FALSE(dialog_.IsDefaultButton(kOther));
        EXPECT_TRUE(dialog_.IsDefaultButton(kGo));
        Key(C(kOther), VK_RETURN);
        dialog_.SetFocus(kPath);
        Pump();
        Key(C(kPath), VK_RETURN);  // the focus left: the default again
        EXPECT_EQ(pressed, (std::vector<int>{kGo, kOther, kGo}));

        dialog_.SetButtonStyle(kOther, TButtonStyle::DefPush);
        EXPECT_TRUE(dialog_.IsDefaultButton(kOther));
        EXPECT_FALSE(dialog_.IsDefaultButton(kGo));
        // The old default must lose the Windows button style as well, not just its role in the
        // dialog's own records.
        EXPECT_EQ(GetWindowLongPtrW(C(kGo), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
        Key(C(kPath), VK_RETURN);
        // No default at all: Enter does nothing, the dialog stays.
        dialog_.SetButtonStyle(kOther, TButtonStyle::Push);
        Key(C(kPath), VK_RETURN);
        EXPECT_TRUE(dialog_.IsOpen());
        // A disabled default is not pressed.
        dialog_.SetButtonStyle(kGo, TButtonStyle::DefPush);
        dialog_.Enable(kGo, false);
        Key(C(kPath), VK_RETURN);
    });
    // One more press than inside the run, from the Enter after kOther became the default. The
    // Enter without a default and the one on a disabled default add nothing.
    EXPECT_EQ(pressed, (std::vector<int>{kGo, kOther, kGo, kOther}));
}

TEST_F(Win32Dialog, HelpButtonGivesTheDefaultBack) {
    services_.SetSetting("Application", "HelpDir", "C:\\help\\quelt.html");
    // The scripted help call has to be announced before the run in which ShowHelp makes it.
    services_.ExpectHelp("C:\\help\\quelt.html", THelpCommand::Context, 3);
    Run([&] {
        dialog_.SetButtonStyle(kOther, TButtonStyle::DefPush);
        // Here kOther stands for the help button, made the default just above; kGo is the button
        // that gets the default role back.
        dialog_.ShowHelp(3, kOther, kGo);
        EXPECT_TRUE(dialog_.IsDefaultButton(kGo));
        EXPECT_FALSE(dialog_.IsDefaultButton(kOther));
    });
}

TEST_F(Win32Dialog, EveryWayOfClosingDispatchesCancel) {
    const struct {
        const char* Name;
        std::function<void(TScriptedDialog&)> Close;
    } ways[] = {
        {"Escape", [](TScriptedDialog& d) { Key(d.Control(kName), VK_ESCAPE); }},
        {"close button", [](TScriptedDialog& d) { SendMessageW(d.Window(), WM_CLOSE, 0, 0); }},
        {"Cancel button",
         [](TScriptedDialog& d) { SendMessageW(d.Control(kIdCancel), BM_CLICK, 0, 0); }},
        {"PostClose", [](TScriptedDialog& d) { d.PostClose(); }},
    };
    for (const auto& way : ways) {
        // Each way gets a dialog of its own, since a dialog that closed has used up its one
        // refusal and its count.
        TScriptedDialog dialog(services_, kTemplate);
        int asked = 0;
        // The first request counts to 1 and is refused, the second counts to 2 and is granted. So
        // each way is tried both against a refusal and with consent.
        dialog.MayClose = [&] { return ++asked > 1; };  // refuses once
        dialog.Script = [&] {
            // The script does not call EndDialog, so kIdCancel from Execute can come just from the
            // way of closing under test.
            way.Close(dialog);
            Pump();
            EXPECT_TRUE(dialog.IsOpen()) << way.Name;
            way.Close(dialog);
            Pump();
        };
        EXPECT_EQ(dialog.Execute(), kIdCancel) << way.Name;
        EXPECT_EQ(asked, 2) << way.Name;
    }
}

TEST_F(Win32Dialog, TabFollowsTheTemplatesTabOrder) {
    TScriptedDialog dialog(services_, kOrderedTemplate);
    std::vector<int> visited;
    dialog.Script = [&] {
        visited.push_back(dialog.FocusedId());
        for (int i = 0; i < 4; ++i) {
            KeyOnFocus(VK_TAB);
            visited.push_back(dialog.FocusedId());
        }
        // With `true` the key goes backwards, as Shift+Tab does, so the last step returns from
        // kPath to kGo around the end of the order.
        KeyOnFocus(VK_TAB, true);
        visited.push_back(dialog.FocusedId());
        dialog.EndDialog(1);
    };
    dialog.Execute();
    // Start, four steps forward with a wrap after kGo, one step back. kPath comes first because
    // the initial focus follows the tab order too.
    EXPECT_EQ(visited, (std::vector<int>{kPath, kOther, kName, kGo, kPath, kGo}));
}

TEST_F(Win32Dialog, TabSkipsDisabledControlsAndFocusStartsAtTheFirstStop) {
    std::vector<int> visited;
    Run([&] {
        visited.push_back(dialog_.FocusedId());
        dialog_.Enable(kPath, false);
        KeyOnFocus(VK_TAB);
        visited.push_back(dialog_.FocusedId());
        KeyOnFocus(VK_TAB, true);
        visited.push_back(dialog_.FocusedId());
    });
    // With kPath disabled, Tab goes from kName past the static to kGo, and back over the same gap.
    EXPECT_EQ(visited, (std::vector<int>{kName, kGo, kName}));
}

// ---- Posted commands, nested runs, timers ---------------------------------

TEST_F(Win32Dialog, PostedCommandsArriveInOrderAndGoWithTheWindow) {
    std::vector<int> ran;
    for (int id : {kGo, kOther}) dialog_.Bind(id, [&ran, id] { ran.push_back(id); });
    Run([&] {
        dialog_.PostCommand(kOther);
        dialog_.PostCommand(kGo);
        dialog_.PostCommand(kOther);
        // Posting just queues the commands; they run here, once messages are handled, and in the
        // order they were posted.
        Pump();
        EXPECT_EQ(ran, (std::vector<int>{kOther, kGo, kOther}));
        dialog_.PostCommand(kGo);  // still queued when the run ends
    });
    // Gives the leftover command a chance to run after its window is gone; the count must stay at
    // 3.
    Pump();
    EXPECT_EQ(ran.size(), 3u);
    // A later run does not get what an earlier one left queued.
    EXPECT_EQ(Run([&] { Pump(); }), 7);
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(Win32Dialog, NestedRunDisablesItsOwnerAndDeliversTheOwnersCommands) {
    std::vector<std::string> seen;
    dialog_.Bind(kGo, [&] { seen.push_back("outer command"); });
    Run([&] {
        TScriptedDialog inner(services_, kInnerTemplate, Hwnd());
        inner.Script = [&] {
            EXPECT_FALSE(IsWindowEnabled(Hwnd()));
            EXPECT_EQ(GetWindow(inner.Window(), GW_OWNER), Hwnd());
            Pump();  // the outer dialog's command comes through this loop
            seen.push_back("inner open");
            SendMessageW(inner.Control(kIdOk), BM_CLICK, 0, 0);
        };
        // Posted before the inner dialog opens and not pumped here, so it is still waiting when
        // the inner script pumps. That is why "outer command" is seen before "inner open".
        dialog_.PostCommand(kGo);
        EXPECT_EQ(inner.Execute(), kIdOk);
        // By the time Execute returns, the owner must accept input again.
        EXPECT_TRUE(IsWindowEnabled(Hwnd()));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"outer command", "inner open"}));
}

TEST_F(Win32Dialog, TimersRunUntilKilledOrClosed) {
    int ticks = 0;
    dialog_.OnTimer = [&](int id) {
        EXPECT_EQ(id, 5);
        if (++ticks == 3) dialog_.KillTimer(5);
    };
    Run([&] {
        dialog_.SetTimer(5, 10);
        // Half a second leaves time for far more than three ticks of 10 ms, so ending at exactly 3
        // shows that KillTimer worked.
        const DWORD until = GetTickCount() + 500;
        while (GetTickCount() < until) {
            Pump();
            Sleep(5);
        }
    });
    EXPECT_EQ(ticks, 3);
}

TEST_F(Win32Dialog, GeometryOfTheWindowAndItsScreen) {
    Run([&] {
        dialog_.MoveWindow(40, 50);
        const TRect window = dialog_.WindowRect();
        EXPECT_EQ(window.Left, 40);
        EXPECT_EQ(window.Top, 50);
        RECT frame{};
        GetWindowRect(Hwnd(), &frame);
        // Compares widths with what Windows reports, so WindowRect must cover the whole window
        // with its frame and not the client area.
        EXPECT_EQ(window.Right - window.Left, frame.right - frame.left);
        const TRect desktop = dialog_.DesktopRect();
        EXPECT_LE(desktop.Left, window.Left);
        EXPECT_GE(desktop.Right, window.Right);
        EXPECT_GT(desktop.Bottom - desktop.Top, 0);
    });
}

TEST_F(Win32Dialog, DroppedFilesGoWhereCanDropTakesThem) {
    Run([&] {
        // Decides by the first path alone. The .txt drop is refused and leaves no trace; the
        // second is taken as a whole, so Dropped holds one entry with both paths.
        dialog_.Takes = [](const std::vector<std::string>& paths) {
            return paths.front().ends_with(".cfg");
        };
        SendMessageW(Hwnd(), WM_DROPFILES,
                     reinterpret_cast<WPARAM>(win32::MakeDropFiles({"C:\\d\\\xC3\xA4.txt"})), 0);
        SendMessageW(Hwnd(), WM_DROPFILES,
                     reinterpret_cast<WPARAM>(win32::MakeDropFiles({"C:\\d\\p.cfg", "C:\\e.cfg"})),
                     0);
    });
    EXPECT_EQ(dialog_.Dropped,
              (std::vector<std::vector<std::string>>{{"C:\\d\\p.cfg", "C:\\e.cfg"}}));
}

// ---- Buttons, lists, drop-down lists --------------------------------------

TEST_F(Win32Dialog, ChecksAndRadioButtonsThatExcludeEachOther) {
    Run([&] {
        // The template disables this box, which stops the user but not the program.
        dialog_.SetCheck(kFlag, true);
        EXPECT_TRUE(dialog_.IsChecked(kFlag));
        dialog_.SetCheck(kLeft, true);
        // Checking one radio button from the program must clear the other, as a click does.
        dialog_.SetCheck(kRight, true);
        EXPECT_FALSE(dialog_.IsChecked(kLeft));
        EXPECT_TRUE(dialog_.IsChecked(kRight));
        SendMessageW(C(kLeft), BM_CLICK, 0, 0);  // the user's click
        EXPECT_TRUE(dialog_.IsChecked(kLeft));
        EXPECT_FALSE(dialog_.IsChecked(kRight));
        EXPECT_FALSE(dialog_.IsChecked(kName));  // no check box
    });
}

TEST_F(Win32Dialog, ListBoxLinesAndTheUsersSelection) {
    int selChanges = 0, doubleClicks = 0;
    dialog_.BindNotify(kList, TNotify::SelChange, [&] { ++selChanges; });
    dialog_.BindNotify(kList, TNotify::DoubleClick, [&] { ++doubleClicks; });
    std::vector<std::string> lines;
    Run([&] {
        dialog_.AddString(kList, "b\tline");
        dialog_.AddString(kList, "d");
        dialog_.InsertString(kList, 0, "a");
        dialog_.InsertString(kList, 2, "c");
        dialog_.InsertString(kList, 99, "e");  // beyond the end: appended
        // By now the lines are a, b, c, d, e, so index 3 removes "d" and leaves the four compared
        // below.
        dialog_.DeleteString(kList, 3);
        EXPECT_EQ(dialog_.GetCount(kList), 4);
        wchar_t text[32];
        for (int i = 0; i < dialog_.GetCount(kList); ++i) {
            SendMessageW(C(kList), LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            lines.push_back(win32::Utf8FromWide(text));
        }
        // The program's selection notifies nobody.
        dialog_.SetSelIndex(kList, 2);
        EXPECT_EQ(dialog_.GetSelIndex(kList), 2);
        dialog_.SetSelIndex(kList, -1);
        EXPECT_EQ(dialog_.GetSelIndex(kList), -1);
        EXPECT_EQ(selChanges, 0);
        // The user's click on line 1, and a double-click.
        RECT line{};
        SendMessageW(C(kList), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&line));
        const LPARAM at = MAKELPARAM(line.left + 3, line.top + 2);
        SendMessageW(C(kList), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(C(kList), WM_LBUTTONUP, 0, at);
        SendMessageW(C(kList), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(C(kList), WM_LBUTTONUP, 0, at);
        EXPECT_EQ(dialog_.GetSelIndex(kList), 1);
        dialog_.ClearList(kList);
        EXPECT_EQ(dialog_.GetCount(kList), 0);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b\tline", "c", "e"}));
    // A lower bound, because the double-click may report the selection once more; the double-click
    // itself must come exactly once.
    EXPECT_GE(selChanges, 1);
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(Win32Dialog, DropDownListChoosesItsFirstItemAndDispatchesTheUsersChoice) {
    int chosen = 0;
    dialog_.Bind(kChoice, [&] { ++chosen; });
    Run([&] {
        EXPECT_EQ(dialog_.GetSelIndex(kChoice), -1);
        // Filling the list also selects its first item, without dispatching the command: `chosen`
        // is still 0 below.
        dialog_.SetItems(kChoice, {"One", "Zw\xC3\xB6lf"});
        EXPECT_EQ(dialog_.GetSelIndex(kChoice), 0);
        dialog_.SetSelIndex(kChoice, 1);
        EXPECT_EQ(dialog_.GetText(kChoice), "Zw\xC3\xB6lf");
        EXPECT_EQ(chosen, 0);
        // Up on the closed box: the user's choice.
        dialog_.SetFocus(kChoice);
        Pump();
        Key(C(kChoice), VK_UP);
        EXPECT_EQ(dialog_.GetSelIndex(kChoice), 0);
        // Emptying the list takes the selection away. The final count of 1 shows that this, too,
        // is not reported as a choice.
        dialog_.SetItems(kChoice, {});
        EXPECT_EQ(dialog_.GetSelIndex(kChoice), -1);
    });
    EXPECT_EQ(chosen, 1);
}

// ---- Number and search fields, suggestions ----------------------------------

TEST_F(Win32Dialog, NumberFieldKeepsItsRangeDecimalsAndUnit) {
    Run([&] {
        // From 0.5 to 60, with one decimal, steps of 0.5 and the unit " s" behind the number.
        dialog_.SetNumberRange(kNumber, 0.5, 60, 1, 0.5, " s");
        const struct {
            double Set;
            double Got;
            const char* Shown;
        } cases[] = {
            {2, 2, "2.0 s"}, {2.26, 2.3, "2.3 s"}, {100, 60, "60.0 s"}, {-1, 0.5, "0.5 s"}};
        for (const auto& c : cases) {
            // Out-of-range values stop at the nearer end, 100 at 60 and -1 at 0.5, and 2.26 is
            // rounded to the one decimal shown. GetNumber returns the rounded 2.3, not what was
            // set.
            dialog_.SetNumber(kNumber, c.Set);
            EXPECT_DOUBLE_EQ(dialog_.GetNumber(kNumber), c.Got) << c.Set;
            EXPECT_EQ(dialog_.GetText(kNumber), c.Shown) << c.Set;
        }
        // The arrows step it, Up and Down in the field too.
        dialog_.SetNumber(kNumber, 3);
        dialog_.SetFocus(kNumber);
        Pump();
        Key(C(kNumber), VK_UP);
        EXPECT_DOUBLE_EQ(dialog_.GetNumber(kNumber), 3.5);
        // A typed value beyond the range becomes its end once the field is left.
        SetWindowTextW(C(kNumber), L"75");
        // The limit applies to reading at once, while the text still says 75. It is rewritten,
        // with its unit, when the focus leaves.
        EXPECT_DOUBLE_EQ(dialog_.GetNumber(kNumber), 60);
        dialog_.SetFocus(kName);
        Pump();
        EXPECT_EQ(dialog_.GetText(kNumber), "60.0 s");
    });
}

TEST_F(Win32Dialog, SearchFieldShowsItsCueClearsAndEnterMovesOn) {
    int pressed = 0;
    dialog_.Bind(kGo, [&] { ++pressed; });
    Run([&] {
        dialog_.SetSearchField(kFind, "Filter");
        wchar_t cue[32] = {};
        SendMessageW(C(kFind), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 32);
        EXPECT_STREQ(cue, L"Filter");
        // The clear button is a child of the edit itself, with id 1, so it is looked up there and
        // not in the dialog. It is visible just while the field holds text.
        HWND clear = GetDlgItem(C(kFind), 1);
        ASSERT_NE(clear, nullptr);
        EXPECT_FALSE(IsWindowVisible(clear));
        dialog_.SetText(kFind, "abc");
        EXPECT_TRUE(IsWindowVisible(clear));
        SendMessageW(clear, BM_CLICK, 0, 0);
        EXPECT_EQ(dialog_.GetText(kFind), "");
        EXPECT_FALSE(IsWindowVisible(clear));
        dialog_.SetFocus(kFind);
        Pump();
        Key(C(kFind), VK_RETURN);
        EXPECT_NE(dialog_.FocusedId(), kFind);  // on to the next TAB stop
    });
    // Enter in a search field moves the focus on instead of pressing the default button kGo, as it
    // does in other edits.
    EXPECT_EQ(pressed, 0);
}

TEST_F(Win32Dialog, SuggestionsOfferWhatHoldsTheTypedTextAndKeysMoveThroughThem) {
    int pressed = 0;
    dialog_.Bind(kGo, [&] { ++pressed; });
    // Kept across calls of `shown`: once the list has been found, later calls can still ask
    // whether it is visible after it closes.
    HWND popup = nullptr;
    Run([&] {
        dialog_.SetCompletions(kPath, {"C:\\data\\Part1.cfg", "C:\\other\\x.cfg", "D:\\PART2.cfg"});
        dialog_.SetFocus(kPath);
        Pump();
        dialog_.SetText(kPath, "par");  // the program's text offers nothing
        HWND edit = C(kPath);
        // Finds the suggestion list among this thread's windows and returns its lines, or nothing
        // while it is hidden. The enumeration covers top-level windows, so the dialog's own list
        // box, a child, is not mistaken for it.
        const auto shown = [&] {
            std::vector<std::string> texts;
            EnumThreadWindows(
                GetCurrentThreadId(),
                [](HWND w, LPARAM list) -> BOOL {
                    if (ClassOf(w) == L"LISTBOX" && IsWindowVisible(w))
                        *reinterpret_cast<HWND*>(list) = w;
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&popup));
            if (!popup || !IsWindowVisible(popup)) return texts;
            wchar_t text[MAX_PATH];
            for (int i = 0; i < SendMessageW(popup, LB_GETCOUNT, 0, 0); ++i) {
                SendMessageW(popup, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                texts.push_back(win32::Utf8FromWide(text));
            }
            return texts;
        };
        EXPECT_TRUE(shown().empty());
        // Emptied first, since typing would otherwise add to "par" and match nothing.
        dialog_.SetText(kPath, "");
        Type(edit, L"pAr");
        // Matching looks anywhere in the path and ignores case: "pAr" finds both "Part1" and
        // "PART2" but not "x.cfg".
        EXPECT_EQ(shown(), (std::vector<std::string>{"C:\\data\\Part1.cfg", "D:\\PART2.cfg"}));
        Key(edit, VK_DOWN);
        Key(edit, VK_DOWN);
        EXPECT_EQ(dialog_.GetText(kPath), "D:\\PART2.cfg");
        // From the second suggestion up to the first, and from there out of the list to the typed
        // text.
        Key(edit, VK_UP);
        Key(edit, VK_UP);
        EXPECT_EQ(dialog_.GetText(kPath), "pAr");  // back to what was typed
        EXPECT_EQ(GetFocus(), edit);               // the list never takes the focus
        // Down chooses the first suggestion again. Enter then keeps it in the field, closes the
        // list and presses kGo, which accounts for the single press counted at the end.
        Key(edit, VK_DOWN);
        Key(edit, VK_RETURN);  // closes the list and presses the default
        EXPECT_TRUE(shown().empty());
        EXPECT_EQ(dialog_.GetText(kPath), "C:\\data\\Part1.cfg");
    });
    EXPECT_EQ(pressed, 1);
}

// ---- Every form of the program: nothing clipped ----------------------------

// The text a control shows fits it, at the screen's DPI (the tests also run
// at 150%): a label's lines within its height, a button's text within its
// face, a check box's beside its box.
TEST(Win32Forms, EveryTextFitsItsControl) {
    TScriptedServices services;
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    for (const TDialogTemplate* t : res::AllDialogTemplates()) {
        TScriptedDialog dialog(services, *t);
        // Measuring has to happen inside the run, because the controls and their fonts exist just
        // while the dialog is open.
        dialog.Script = [&] {
            for (std::size_t i = 0; i < t->Controls.size(); ++i) {
                const TControlTemplate& c = t->Controls[i];
                HWND control = dialog.ControlAt(i);
                const std::wstring text = win32::WindowTextOf(control);
                if (text.empty()) continue;
                RECT room{};
                GetClientRect(control, &room);
                HDC dc = GetDC(control);
                // A fresh device context holds the system's default font, so the control's own
                // font must be selected or the measured size would be wrong. The old one is put
                // back before the context is released.
                const HGDIOBJ old = SelectObject(
                    dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
                const auto sized = [&](int width, UINT flags) {
                    RECT r{0, 0, width, 0};
                    // DT_CALCRECT draws nothing and resizes the rectangle to what the text needs.
                    DrawTextW(dc, text.c_str(), -1, &r, flags | DT_CALCRECT);
                    return r;
                };
                // Room for a box of 13 pixels and a gap of 4, both at 96 DPI: 17 there and 26 at
                // 144.
                const int check = MulDiv(13 + 4, dpi, 96);
                const int margin = MulDiv(8, dpi, 96);
                RECT need{};
                int width = room.right;
                int height = room.bottom;
                switch (c.Kind) {
                    case K::Static:
                        // Wraps at the label's width, so a long text shows up as too much height,
                        // and a single word wider than the label as too much width.
                        need = sized(room.right,
                                     DT_WORDBREAK | ((c.Style & kNoPrefix) ? DT_NOPREFIX : 0));
                        break;
                    case K::PushButton:
                    case K::DefPushButton:
                        need = sized(room.right, DT_SINGLELINE);
                        width -= margin;
                        break;
                    case K::CheckBox:
                    case K::RadioButton:
                        need = sized(room.right, DT_SINGLELINE);
                        width -= check;
                        break;
                    // For other kinds `need` stays zero, so both checks below pass whatever text
                    // they hold.
                    default:
                        break;
                }
                SelectObject(dc, old);
                ReleaseDC(control, dc);
                EXPECT_LE(need.right, width)
                    << t->Caption << ": " << c.Text << " at " << dpi << " DPI";
                EXPECT_LE(need.bottom, height)
                    << t->Caption << ": " << c.Text << " at " << dpi << " DPI";
            }
            dialog.EndDialog(1);
        };
        dialog.Execute();
    }
}

}  // namespace
}  // namespace quelt
