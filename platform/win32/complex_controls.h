#pragma once
// The Win32 makers of the layer's larger control kinds: the table (a virtual
// list view), the tabs, the status bar and the chart canvas, and tooltips on
// any control. The control table of controls.cpp calls the makers; the
// dialog reaches the layer's objects through the *OfControl lookups.
//
// Each object lives as long as its window: it is freed when the control is
// destroyed.

#include <string>
#include <string_view>

#include <windows.h>

#include "platform/canvas.h"
#include "platform/status_bar.h"
#include "platform/table.h"
#include "platform/tabs.h"

namespace quelt {

// `pixels`: the control's place in its parent's client area. `style`: the
// template style of the table (kTableFrozenFirstColumn, kTableStripes, ...).
HWND MakeTableControl(HWND parent, int id, const RECT& pixels, unsigned style);
HWND MakeTabsControl(HWND parent, int id, const RECT& pixels);
// At the foot of `parent`, as wide as its client area.
HWND MakeStatusBarControl(HWND parent, int id);
// `name` names the control to screen readers until SetAccessibleName.
HWND MakeCanvasControl(HWND parent, int id, const RECT& pixels, std::string_view name);

// The layer's object behind a control made above; nullptr for any other
// window.
TTable* TableOfControl(HWND control);
TTabs* TabsOfControl(HWND control);
TStatusBar* StatusBarOfControl(HWND control);
platform::TCanvasView* CanvasOfControl(HWND control);

// Places what StatusBarOf and MakeTabs made in the frame window `frame`:
// the status bar at its foot, the tabs over the rest of its client area.
// The frame calls it on WM_SIZE; returns the height the status bar takes
// (0 without one), which the frame leaves free below anything of its own.
int LayOutFrameClient(HWND frame);

// Chooses the tab whose mnemonic is `key` (the letter after '&') among the
// visible tabs controls of `window`'s top-level window, as Alt+letter does;
// false when none has it. A message loop calls it on WM_SYSCHAR.
bool ChooseTabByMnemonic(HWND window, wchar_t key);

// The name a pane of a status bar control was added with, for tests.
std::string StatusBarPaneName(HWND control, int pane);

// The tooltip of `control` (UTF-8); "" removes it. One tooltip control per
// top-level window serves every control in it.
void SetControlToolTip(HWND control, std::string_view utf8);
// The tooltip SetControlToolTip gave `control`; "" for none.
std::string ControlToolTip(HWND control);

}  // namespace quelt
