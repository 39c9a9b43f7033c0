#include "platform/frame_window.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "platform/qt/menu.h"
#include "platform/qt/text.h"

namespace quelt {

TFrameWindow::TFrameWindow(TServices& services, const std::string& caption,
                           const TMenuTemplate* menu, QWidget* parent)
    : QMainWindow(parent), services_(services) {
    setWindowTitle(QStringFromUtf8(caption));
    if (menu) BuildMenuBar(*menuBar(), *menu, [this](int command) { Dispatch(command); });
    // The client area shows nothing of the program's.
    setCentralWidget(new QWidget(this));
    // Size left to the system, as for a new overlapped window.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size() * 3 / 4);
}

TFrameWindow::~TFrameWindow() = default;

void TFrameWindow::Bind(int command, THandler handler) {
    commands_.Bind(command, std::move(handler));
}

bool TFrameWindow::Dispatch(int command) {
    if (commands_.Dispatch(command)) return true;
    if (command == kCmFrameExit) {
        close();
        return true;
    }
    return false;
}

void TFrameWindow::ShowHelpContents() {
    ShowHelpFile(services_, this, THelpCommand::Contents, 0);
}

QAction* TFrameWindow::MenuAction(int command) const {
    return FindMenuAction(*menuBar(), command);
}

void TFrameWindow::RemoveMenuItem(int command) {
    for (QAction* top : menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (!menu) continue;
        for (QAction* action : menu->actions()) {
            if (CommandOf(action) != command) continue;
            menu->removeAction(action);
            delete action;
        }
        // Separators must stand between items.
        QList<QAction*> actions = menu->actions();
        QAction* previous = nullptr;
        for (QAction* action : actions) {
            if (action->isSeparator() && (!previous || previous->isSeparator())) {
                menu->removeAction(action);
                delete action;
                continue;
            }
            previous = action;
        }
        if (previous && previous->isSeparator()) {
            menu->removeAction(previous);
            delete previous;
        }
    }
}

}  // namespace quelt
