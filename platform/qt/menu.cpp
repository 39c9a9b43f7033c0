/*
 * Builds menu bars from templates and finds their items again by command number. The number is
 * stored as a property on each item's action, where CommandOf reads it, and SetSubmenuItems and
 * the frame window rely on that search. A submenu starts empty and disabled until SetSubmenuItems
 * fills it.
 */
#include "platform/qt/menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/qt/text.h"

namespace quelt {
namespace {
constexpr const char* kCommandProperty = "queltCommand";
}

void BuildMenuBar(QMenuBar& bar, const TMenuTemplate& menu, std::function<void(int)> onCommand) {
    for (const TMenuPopup& popup : menu.Popups) {
        QMenu* popupMenu = bar.addMenu(QStringFromUtf8(popup.Text));
        for (const TMenuItem& item : popup.Items) {
            // 0 marks a separator, so a real item needs another number.
            if (item.Command == 0) {
                popupMenu->addSeparator();
                continue;
            }
            QAction* action = item.Submenu
                                  ? popupMenu->addMenu(QStringFromUtf8(item.Text))->menuAction()
                                  : popupMenu->addAction(QStringFromUtf8(item.Text));
            action->setProperty(kCommandProperty, item.Command);
            if (!item.Hint.empty()) action->setStatusTip(QStringFromUtf8(item.Hint));
            // Qt flips the check mark before it reports the item chosen.
            action->setCheckable(item.Checkable);
            if (item.Submenu) {
                action->setEnabled(false);  // until it is filled
                continue;
            }
            // With the bar as context, the connection ends when the bar is destroyed. Each lambda
            // holds its own copy of onCommand.
            QObject::connect(action, &QAction::triggered, &bar,
                             [onCommand, command = item.Command] { onCommand(command); });
        }
    }
}

void SetSubmenuItems(QMenuBar& bar, int command, const std::vector<TMenuEntry>& entries,
                     const std::function<void(int)>& onCommand) {
    QAction* action = FindMenuAction(bar, command);
    // A plain item has no menu, so its command is ignored here like an unknown one.
    QMenu* submenu = action ? action->menu() : nullptr;
    if (!submenu) return;
    // Deletes the earlier entries along with their connections, so repeated calls replace the
    // list.
    submenu->clear();
    for (const TMenuEntry& entry : entries) {
        QAction* item = submenu->addAction(QStringFromUtf8(entry.Text));
        item->setProperty(kCommandProperty, entry.Command);
        QObject::connect(item, &QAction::triggered, &bar,
                         [onCommand, c = entry.Command] { onCommand(c); });
    }
    action->setEnabled(!entries.empty());
}

int CommandOf(const QAction* action) {
    return action ? action->property(kCommandProperty).toInt() : 0;
}

// Looks only at the direct items of each pop-up menu, not inside submenus; of items with the same
// number the first wins.
QAction* FindMenuAction(const QMenuBar& bar, int command) {
    for (QAction* top : bar.actions()) {
        QMenu* menu = top->menu();
        if (!menu) continue;
        for (QAction* action : menu->actions())
            if (CommandOf(action) == command) return action;
    }
    return nullptr;
}

}  // namespace quelt
