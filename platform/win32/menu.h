#pragma once
// Menu bars on Win32 from menu templates (platform/dialog_template.h), for
// the frame windows and for the dialogs that have a menu bar.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/menu.h"

namespace quelt {

// What TMenuItemHandle points to on Win32: an item of a menu bar, as the
// pop-up menu that holds it and its command number. The window whose menu
// it is keeps the record.
struct TWin32MenuItem {
    HMENU Menu = nullptr;
    int Command = 0;
};

}  // namespace quelt

namespace quelt::win32 {

// A menu bar with the pop-up menus of `menu`, in order; '&' marks a
// mnemonic as Windows itself reads it. Each item carries its command
// number as its id (WM_COMMAND); a submenu item too, greyed until it is
// filled (SetSubmenuItems). The accelerators that the items' texts name
// after a TAB are added to `accelerators` when it is given. The caller owns
// the menu (a window's menu is destroyed with the window).
HMENU BuildMenuBar(const TMenuTemplate& menu, std::vector<ACCEL>* accelerators = nullptr);

// The accelerator a menu text names after its TAB ("&Results\tCtrl+R"):
// modifiers Ctrl, Shift and Alt joined by '+', then a letter, a digit, F1
// to F24 or a named key (Del, Ins, Home, End, PgUp, PgDn, Up, Down, Left,
// Right, Esc, Enter, Tab, Space, Backspace). Nothing when the text names
// none or names no key this table knows.
std::optional<ACCEL> AcceleratorOf(std::string_view menuText, int command);

// An accelerator table of `accelerators`, nullptr for none; the caller
// destroys it (DestroyAcceleratorTable).
HACCEL MakeAcceleratorTable(const std::vector<ACCEL>& accelerators);

// The hint of `command`'s item in `menu` ("" for none): what a status bar
// shows while the item is highlighted.
std::string_view MenuHintOf(const TMenuTemplate& menu, int command);

// The command number of the item that WM_MENUSELECT names (its wParam and
// lParam), 0 for none (the menu closed, a separator).
int SelectedMenuCommand(WPARAM wParam, LPARAM lParam);

// The pop-up menu of `bar` that holds `command`'s item, or nullptr.
HMENU MenuHolding(HMENU bar, int command);

// The submenu `command` of `bar`, or nullptr.
HMENU SubmenuOf(HMENU bar, int command);

// Makes `entries` the items of the submenu `command` of `bar`; with no
// entries the submenu is greyed. Does nothing when there is no such submenu.
void SetSubmenuItems(HMENU bar, int command, const std::vector<TMenuEntry>& entries);

// Takes the item of `command` out of every pop-up of `bar`; a separator
// left first, last or doubled in its pop-up goes with it.
void RemoveMenuItem(HMENU bar, int command);

// The texts of the items of `menu`, "-" for a separator (tests, the
// frame's checks).
std::vector<std::string> MenuItemTexts(HMENU menu);

// The menu template a frame window of the layer was made with; nullptr for
// any other window and for a frame without a menu (frame_window.cpp).
const TMenuTemplate* FrameMenuTemplate(HWND window);

}  // namespace quelt::win32
