#pragma once
// Menu bars on Qt from menu templates (platform/dialog_template.h).

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/menu.h"

class QAction;
class QMenuBar;

namespace quelt {

// Fills `bar` with the pop-up menus of `menu`, in order. '&' in a text marks
// its mnemonic (Alt+letter on the menu bar, the letter inside a menu). Each
// item calls onCommand with its command number; its hint becomes the status
// tip. Every item's action carries its command number (CommandOf).
void BuildMenuBar(QMenuBar& bar, const TMenuTemplate& menu, std::function<void(int)> onCommand);

// Makes `entries` the items of the submenu `command` in `bar`, each calling
// onCommand with its command number; with no entries the submenu is
// disabled. Does nothing when `bar` has no such submenu.
void SetSubmenuItems(QMenuBar& bar, int command, const std::vector<TMenuEntry>& entries,
                     const std::function<void(int)>& onCommand);

// The command number of a menu action built above; 0 for other actions.
int CommandOf(const QAction* action);
// The action of `command` in `bar`, or nullptr.
QAction* FindMenuAction(const QMenuBar& bar, int command);

}  // namespace quelt
