/*
 * Builds a menu bar from a specification and finds its items again by command number. The number
 * travels as a property on each action, written while building and read back by CommandOf, so the
 * search needs no table of its own.
 */
#include "platform/menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/text.h"

namespace quelt {
namespace {
constexpr const char* kCommandProperty = "queltCommand";
}

void BuildMenuBar(QMenuBar& bar, const TMenuSpec& spec, std::function<void(int)> onCommand) {
    for (const TMenuPopupSpec& popup : spec.Popups) {
        QMenu* menu = bar.addMenu(QStringFromUtf8(popup.Text));
        for (const TMenuItemSpec& item : popup.Items) {
            if (item.Command == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QStringFromUtf8(item.Text));
            action->setProperty(kCommandProperty, item.Command);
            if (!item.Hint.empty()) action->setStatusTip(QStringFromUtf8(item.Hint));
            // With the bar as context the connection ends when the bar goes. Each item holds its
            // own copy of `onCommand`.
            QObject::connect(action, &QAction::triggered, &bar,
                             [onCommand, command = item.Command] { onCommand(command); });
        }
    }
}

int CommandOf(const QAction* action) {
    // A separator has no such property and reads as 0, like a null action.
    return action ? action->property(kCommandProperty).toInt() : 0;
}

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
