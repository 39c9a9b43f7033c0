// Pages on Win32: a page made in a window answers by id as a dialog does,
// its controls' clicks and text changes reach the handlers bound on it, a
// canvas of its template is reached by id, and when the page is resized
// the controls whose styles say so follow its right and bottom edges.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <windows.h>

#include "platform/frame_window.h"
#include "platform/page.h"
#include "platform/testing/scripted_services.h"
#include "platform/win32/message_loop.h"
#include "tests/gui/win32/test_window.h"

namespace quelt {
namespace {

using testing::Pump;
using testing::TTestWindow;

enum : int { kLabel = 301, kName, kList, kApply, kOnly, kChart };

constexpr TControlTemplate kPageControls[] = {
    {TControlKind::Static, kLabel, "Name", {4, 4, 40, 10}, 0},
    {TControlKind::Edit, kName, "", {48, 4, 100, 12}, kBorder | kTabStop | kGrowRight},
    {TControlKind::ListBox, kList, "", {4, 20, 144, 60}, kBorder | kGrowRight | kGrowDown},
    {TControlKind::PushButton, kApply, "&Apply", {152, 4, 40, 14}, kTabStop | kMoveRight},
    {TControlKind::CheckBox, kOnly, "&Only these", {4, 84, 80, 10}, kTabStop},
    {TControlKind::Canvas, kChart, "chart", {100, 84, 90, 30}, kGrowRight | kGrowDown},
};
constexpr TDialogTemplate kPageTemplate = {
    .Number = 9120,
    .Caption = "",
    .Rect = {0, 0, 200, 120},
    .FontName = {},
    .PointSize = 0,
    .Style = 0,
    .Menu = nullptr,
    .Controls = kPageControls,
};

RECT RectIn(HWND parent, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST(Page, ControlsByIdAndTheirHandlers) {
    TTestWindow window;
    TPage page(window, kPageTemplate);
    ASSERT_NE(page.Handle(), nullptr);
    EXPECT_EQ(GetParent(page.Handle()), window.Handle());
    int applied = 0, changes = 0;
    page.Bind(kApply, [&] { ++applied; });
    page.BindNotify(kName, TNotify::Change, [&] { ++changes; });

    page.SetText(kName, "Bore 12");
    EXPECT_EQ(page.GetText(kName), "Bore 12");
    EXPECT_EQ(changes, 1);
    SendMessageW(page.Control(kApply), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(applied, 1);
    page.Enable(kApply, false);
    SendMessageW(page.Control(kApply), BM_CLICK, 0, 0);
    EXPECT_EQ(applied, 1);
    page.AddString(kList, "one");
    page.AddString(kList, "two");
    EXPECT_EQ(page.GetCount(kList), 2);
    page.SetCheck(kOnly, true);
    EXPECT_TRUE(page.IsChecked(kOnly));

    const TCanvasControl chart = page.CanvasOf(kChart);
    EXPECT_NE(chart.View, nullptr);
    EXPECT_EQ(chart.Handle, page.Control(kChart));
    EXPECT_EQ(page.CanvasOf(kList).View, nullptr);
    EXPECT_EQ(page.CanvasOf(999).Handle, nullptr);
}

// Each edge the styles name keeps its distance from the page's edge; the
// others stay where the template put them.
TEST(Page, ControlsFollowTheEdgesTheirStylesName) {
    TTestWindow window(900, 700);
    TPage page(window, kPageTemplate);
    HWND hwnd = page.Handle();
    std::vector<RECT> before;
    for (int id : {kLabel, kName, kList, kApply, kOnly, kChart})
        before.push_back(RectIn(hwnd, page.Control(id)));
    RECT size{};
    GetClientRect(hwnd, &size);
    const int dx = 150, dy = 90;
    SetWindowPos(hwnd, nullptr, 0, 0, size.right + dx, size.bottom + dy, SWP_NOMOVE | SWP_NOZORDER);
    Pump();

    struct TMoved {
        int Id;
        int Left, Top, Right, Bottom;  // what each edge moved by
    };
    const TMoved kMoves[] = {
        {kLabel, 0, 0, 0, 0},   {kName, 0, 0, dx, 0}, {kList, 0, 0, dx, dy},
        {kApply, dx, 0, dx, 0}, {kOnly, 0, 0, 0, 0},  {kChart, 0, 0, dx, dy},
    };
    for (std::size_t i = 0; i < std::size(kMoves); ++i) {
        const TMoved& m = kMoves[i];
        const RECT now = RectIn(hwnd, page.Control(m.Id));
        EXPECT_EQ(now.left - before[i].left, m.Left) << m.Id;
        EXPECT_EQ(now.top - before[i].top, m.Top) << m.Id;
        EXPECT_EQ(now.right - before[i].right, m.Right) << m.Id;
        EXPECT_EQ(now.bottom - before[i].bottom, m.Bottom) << m.Id;
    }

    // Smaller than the template: growing edges stop at the control's other
    // edge rather than cross it.
    SetWindowPos(hwnd, nullptr, 0, 0, 20, 20, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    const RECT list = RectIn(hwnd, page.Control(kList));
    EXPECT_GE(list.right, list.left);
    EXPECT_GE(list.bottom, list.top);
}

// A page in a frame window's client area takes Tab as a dialog does: the
// focus goes to its next tab stop, and on from the last to the first. Enter
// stays with the control that has the focus.
TEST(Page, TabMovesAmongItsControlsInAFrameWindow) {
    testing::TScriptedServices services;
    TFrameWindow frame(services, "Pages", nullptr);
    TPage page(frame.Window(), kPageTemplate);
    frame.SetClient(page.Handle());
    frame.Show();
    Pump();
    SetFocus(page.Control(kName));
    for (int next : {kApply, kOnly, kName}) {
        MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
        EXPECT_TRUE(win32::PreTranslate(tab));
        EXPECT_EQ(GetFocus(), page.Control(next)) << next;
    }
    MSG enter{GetFocus(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_FALSE(win32::PreTranslate(enter));
}

// The page goes with its object; the calls then find no controls.
TEST(Page, GoesWithItsObject) {
    TTestWindow window;
    HWND hwnd = nullptr;
    {
        TPage page(window, kPageTemplate);
        hwnd = page.Handle();
        EXPECT_TRUE(IsWindow(hwnd));
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
}  // namespace quelt
