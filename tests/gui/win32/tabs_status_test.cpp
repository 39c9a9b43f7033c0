// The tabs control, the status bar and tooltips on Win32: pages by tab and
// the change callback for the user's clicks, the program's choice and
// mnemonics; messages and named panes, in a window and at a frame's foot;
// one tooltip control per top-level window.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "platform/status_bar.h"
#include "platform/tabs.h"
#include "platform/win32/complex_controls.h"
#include "tests/gui/win32/test_window.h"

namespace quelt {
namespace {

using testing::Click;
using testing::Pump;
using testing::TTestWindow;

// The native control is looked up as a direct child of the host window that `Handle()` gives,
// beside the pages; the tests need it to measure tabs and aim clicks.
HWND TabControlOf(TTabs& tabs) {
    return FindWindowExW(tabs.Handle(), nullptr, WC_TABCONTROLW, nullptr);
}

// Made without WS_VISIBLE, so a page that shows was shown by the tabs control, and at 10 by 10
// pixels, so a page that fills the area was placed by it.
HWND MakePage(TTabs& tabs) {
    return CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, tabs.Handle(), nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

TEST(TabsControl, ShowsOnePageAtATimeAndTellsEveryChange) {
    TTestWindow window;
    TTabs& tabs = *TabsOfControl(MakeTabsControl(window, 5, {10, 10, 410, 310}));
    std::vector<HWND> pages;
    // Each `&` marks the letter after it as the tab's mnemonic: T, u and h.
    for (const char* text : {"&Table", "S&ummary", "C&harts"}) {
        pages.push_back(MakePage(tabs));
        EXPECT_EQ(tabs.AddTab(pages.back(), text), int(pages.size()) - 1);
    }
    std::vector<int> changes;
    // Set after the three tabs are in, so the record starts with the first choice made below.
    tabs.SetOnChanged([&](int tab) { changes.push_back(tab); });
    ASSERT_EQ(tabs.TabCount(), 3);
    EXPECT_EQ(tabs.TabText(1), "S&ummary");
    EXPECT_EQ(tabs.TabText(5), "");
    EXPECT_EQ(tabs.CurrentTab(), 0);
    // IsWindowVisible also wants every parent visible, so these checks rely on the test window
    // being shown.
    EXPECT_TRUE(IsWindowVisible(pages[0]));
    EXPECT_FALSE(IsWindowVisible(pages[1]));
    EXPECT_EQ(GetParent(pages[2]), tabs.Handle());

    tabs.SetCurrentTab(2);
    EXPECT_EQ(tabs.CurrentTab(), 2);
    EXPECT_TRUE(IsWindowVisible(pages[2]));
    EXPECT_FALSE(IsWindowVisible(pages[0]));
    tabs.SetCurrentTab(2);  // no change, nothing told
    // A click on a tab, as the user chooses one.
    RECT tab{};
    // The rectangle is in the tab control's own client coordinates, the ones Click takes, so its
    // middle needs no mapping.
    TabCtrl_GetItemRect(TabControlOf(tabs), 1, &tab);
    Click(TabControlOf(tabs), {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
    EXPECT_EQ(tabs.CurrentTab(), 1);
    EXPECT_TRUE(IsWindowVisible(pages[1]));
    // The h is marked in "C&harts", tab 2. No label marks an x, so the next try returns false and
    // moves nothing.
    EXPECT_TRUE(ChooseTabByMnemonic(window, L'h'));
    EXPECT_EQ(tabs.CurrentTab(), 2);
    EXPECT_FALSE(ChooseTabByMnemonic(window, L'x'));
    // SetCurrentTab(2) gave the first 2, the click the 1 and the mnemonic the last 2; the repeated
    // SetCurrentTab(2) and the x add no entry.
    EXPECT_EQ(changes, (std::vector<int>{2, 1, 2}));
}

TEST(TabsControl, PagesFillTheDisplayAreaAsItGrows) {
    TTestWindow window;
    TTabs& tabs = *TabsOfControl(MakeTabsControl(window, 5, {0, 0, 300, 200}));
    const HWND page = MakePage(tabs);
    tabs.AddTab(page, "One");
    // GetWindowRect answers in screen coordinates; mapping both corners from the desktop (nullptr)
    // gives the page in the host's client coordinates.
    const auto pageRect = [&] {
        RECT r{};
        GetWindowRect(page, &r);
        MapWindowPoints(nullptr, tabs.Handle(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    RECT area{};
    GetClientRect(TabControlOf(tabs), &area);
    // FALSE turns the control's whole rectangle into the area left for a page. It is compared
    // unmapped, so the control's client origin must also be the host's.
    TabCtrl_AdjustRect(TabControlOf(tabs), FALSE, &area);
    const RECT placed = pageRect();
    EXPECT_TRUE(EqualRect(&area, &placed));
    MoveWindow(tabs.Handle(), 0, 0, 500, 400, TRUE);
    Pump();
    const RECT grown = pageRect();
    // Both bounds exceed the first host size of 300 by 200, so a page left as it was fails; the
    // remaining 100 pixels each way allow for the tab row and borders.
    EXPECT_GT(grown.right - grown.left, 400);
    EXPECT_GT(grown.bottom - grown.top, 300);
}

// Asks the native bar itself, apart from what TStatusBar reports. SB_GETTEXTW is not told the
// buffer's length, so a part's text must fit in 255 characters and the terminator.
std::string PartText(HWND bar, int part) {
    wchar_t text[256] = {};
    SendMessageW(bar, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
    // With -1 as the length, the size counts the terminator, which the `resize` below cuts off: an
    // e with an acute accent gives 3 and keeps 2 bytes, an empty text gives 1 and keeps none.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    return utf8;
}

// Part 0 of the native bar is the message and the panes follow in the order added: `watch` is part
// 1 and `file` part 2, so two panes make three parts.
TEST(StatusBarControl, KeepsPanesAndReplacesTheMessage) {
    TTestWindow window;
    const HWND handle = MakeStatusBarControl(window, 9);
    TStatusBar& bar = *StatusBarOfControl(handle);
    const int watch = bar.AddPane("watchState");
    const int file = bar.AddPane("fileState");
    bar.SetPaneText(watch, "Watching 2 folders");
    bar.SetPaneText(file, "/lot/r\xc3\xa9sultat.txt");
    bar.ShowMessage("Read at 10:00:00");
    bar.ShowMessage("Changed on disk: read again at 10:00:05");
    EXPECT_EQ(bar.Message(), "Changed on disk: read again at 10:00:05");
    EXPECT_EQ(PartText(handle, 0), "Changed on disk: read again at 10:00:05");
    EXPECT_EQ(bar.PaneText(watch), "Watching 2 folders");
    EXPECT_EQ(PartText(handle, 1), "Watching 2 folders");
    EXPECT_EQ(PartText(handle, 2), "/lot/r\xc3\xa9sultat.txt");
    EXPECT_EQ(StatusBarPaneName(handle, file), "fileState");
    EXPECT_EQ(SendMessageW(handle, SB_GETPARTS, 0, 0), 3);
    bar.ClearMessage();
    EXPECT_EQ(bar.Message(), "");
    EXPECT_EQ(PartText(handle, 0), "");
    EXPECT_EQ(bar.PaneText(watch), "Watching 2 folders") << "panes keep their texts";
    EXPECT_EQ(bar.PaneText(7), "");
    // The panes stand at the right, each as wide as its text needs.
    RECT message{}, pane{}, client{};
    SendMessageW(handle, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&message));
    SendMessageW(handle, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&pane));
    GetClientRect(handle, &client);
    EXPECT_GT(message.right - message.left, pane.right - pane.left);
    EXPECT_GE(pane.right, client.right - 30);
}

TEST(StatusBarControl, OfAFrameWindowIsItsOwnMadeOnceAndStaysAtItsFoot) {
    TTestWindow frame(600, 400);
    TTabs& tabs = *MakeTabs(frame);
    TStatusBar& bar = StatusBarOf(frame);
    EXPECT_EQ(&StatusBarOf(frame), &bar);
    bar.ShowMessage("File / Open... chooses a result file.");
    const HWND handle = FindWindowExW(frame, nullptr, STATUSCLASSNAMEW, nullptr);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(PartText(handle, 0), "File / Open... chooses a result file.");

    MoveWindow(frame, 0, 0, 700, 500, TRUE);
    // The height returned must be the bar's real one, measured below, since the tabs are to end
    // where the bar begins.
    const int height = LayOutFrameClient(frame);
    RECT client{}, status{}, pages{};
    // A client rectangle starts at 0,0, so its right and bottom serve below as width and height
    // too.
    GetClientRect(frame, &client);
    GetWindowRect(handle, &status);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&status), 2);
    GetWindowRect(tabs.Handle(), &pages);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&pages), 2);
    EXPECT_EQ(height, status.bottom - status.top);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(status.right - status.left, client.right);
    EXPECT_EQ(pages.bottom, status.top) << "the tabs fill what is above";
    EXPECT_EQ(pages.right, client.right);
}

TEST(ControlToolTip, OneToolTipPerWindowServesEveryControl) {
    TTestWindow window;
    const auto button = [&](int x) {
        return CreateWindowExW(0, L"BUTTON", L"Go", WS_CHILD | WS_VISIBLE, x, 10, 80, 24, window,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    };
    const HWND one = button(10), two = button(100);
    SetControlToolTip(one, "Reads the file again");
    SetControlToolTip(two, "Stops \xc3\xa0 la fin");
    EXPECT_EQ(ControlToolTip(one), "Reads the file again");
    EXPECT_EQ(ControlToolTip(two), "Stops \xc3\xa0 la fin");
    SetControlToolTip(one, "Reads it now");
    EXPECT_EQ(ControlToolTip(one), "Reads it now");
    int tips = 0;
    // The callback is a plain function pointer and can capture nothing, so the owner sought and
    // the address of the count travel through LPARAM.
    std::pair<HWND, int*> search{window, &tips};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM data) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(w, name, 64);
            auto& [owner, count] = *reinterpret_cast<std::pair<HWND, int*>*>(data);
            // A tooltip control is a top-level pop-up, not a child, so it is known by its class
            // and its owner.
            if (std::wstring(name) == TOOLTIPS_CLASSW && GetWindow(w, GW_OWNER) == owner) ++*count;
            // Going on to the last window lets a second tooltip control be counted as well.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    EXPECT_EQ(tips, 1);
    // An empty text takes the tooltip from `one` alone; `two` must keep its own.
    SetControlToolTip(one, "");
    EXPECT_EQ(ControlToolTip(one), "");
    EXPECT_EQ(ControlToolTip(two), "Stops \xc3\xa0 la fin");
}

}  // namespace
}  // namespace quelt
