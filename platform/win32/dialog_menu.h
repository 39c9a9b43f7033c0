#pragma once
// What a dialog needs of the backend's menus (menu.cpp): its menu bar from
// the template, and the items of a submenu the form fills.

#include <vector>

#include <windows.h>

#include "platform/dialog_template.h"
#include "platform/menu.h"

namespace quelt {

// A menu bar with `menu`'s pop-ups; its items send WM_COMMAND with their
// command numbers. The window it is set on destroys it.
HMENU BuildMenuBar(const TMenuTemplate& menu);
// Makes `entries` the items of submenu `command` of `bar`.
void SetSubmenuItems(HMENU bar, int command, const std::vector<TMenuEntry>& entries);

}  // namespace quelt
