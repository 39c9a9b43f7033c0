#pragma once
// Menu bars from menu templates (platform/dialog_template.h).

#include <functional>

#include "platform/dialog_template.h"

class QAction;
class QMenuBar;

namespace quelt {

// Fills `bar` with the pop-up menus of `menu`, in order. '&' in a text marks
// its mnemonic (Alt+letter on the menu bar, the letter inside a menu). Each
// item calls onCommand with its command number; its hint becomes the status
// tip. Every item's action carries its command number (CommandOf).
void BuildMenuBar(QMenuBar& bar, const TMenuTemplate& menu, std::function<void(int)> onCommand);

// The command number of a menu action built above; 0 for other actions.
int CommandOf(const QAction* action);
// The action of `command` in `bar`, or nullptr.
QAction* FindMenuAction(const QMenuBar& bar, int command);

}  // namespace quelt
