/*
 * Puts a program window on a QMainWindow subclass that hands close requests back to its owner.
 * Menu choices arrive at Dispatch as command numbers, and the same number finds the item's action
 * again when its state is read or changed. The menu bar is built once, in the constructor; after
 * that items are only altered or removed.
 */
#include "platform/frame_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "platform/qt/menu.h"
#include "platform/qt/text.h"
#include "platform/qt/window_icon.h"

namespace quelt {

// The frame window on Qt: a main window that asks its owner before closing
// and tells it after.
class TFrameWindow::TWidget : public QMainWindow {
  public:
    // The owner is still being constructed here, so only the reference is stored and nothing is
    // called on it.
    TWidget(TFrameWindow& owner, QWidget* parent) : QMainWindow(parent), owner_(owner) {}

  protected:
    void closeEvent(QCloseEvent* event) override {
        // A refusal ignores the event, which keeps the window open, and skips onClosed_.
        if (!owner_.CanClose()) {
            event->ignore();
            return;
        }
        QMainWindow::closeEvent(event);
        // The callback runs inside the close event, before Qt hides the window and before Close()
        // returns.
        if (event->isAccepted() && owner_.onClosed_) owner_.onClosed_();
    }

  private:
    TFrameWindow& owner_;
};

namespace {

// A menu text names its item's accelerator after a TAB ("&Results\tCtrl+R").
void SetAccelerators(const QMenuBar& bar) {
    // The search is recursive, because the items are children of their pop-up menus and not of the
    // bar itself.
    for (QAction* action : bar.findChildren<QAction*>()) {
        const qsizetype tab = action->text().indexOf('\t');
        // In "&Results\tCtrl+R" the TAB is at 8, so the shortcut is read from position 9,
        // "Ctrl+R".
        if (tab >= 0) action->setShortcut(QKeySequence(action->text().mid(tab + 1)));
    }
}

}  // namespace

TFrameWindow::TFrameWindow(TServices& services, const std::string& caption,
                           const TMenuTemplate* menu, TWindowHandle parent)
    : services_(services), widget_(std::make_unique<TWidget>(*this, parent)) {
    widget_->setWindowTitle(QStringFromUtf8(caption));
    if (menu) {
        BuildMenuBar(*widget_->menuBar(), *menu, [this](int command) { Dispatch(command); });
        SetAccelerators(*widget_->menuBar());
    }
    // The client area shows nothing of the program's.
    widget_->setCentralWidget(new QWidget(widget_.get()));
    // Size left to the system, as for a new overlapped window.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        widget_->resize(screen->availableGeometry().size() * 3 / 4);
}

TFrameWindow::~TFrameWindow() = default;

TWindowHandle TFrameWindow::Window() const {
    return widget_.get();
}

void TFrameWindow::SetIcon(const TIconTemplate& icon) {
    // Only the address is kept, so the template must live as long as icon_ is used.
    icon_ = &icon;
    widget_->setWindowIcon(QIconOf(icon));
}

void TFrameWindow::Show() {
    widget_->show();
}

void TFrameWindow::SetCaption(const std::string& caption) {
    widget_->setWindowTitle(QStringFromUtf8(caption));
}

std::string TFrameWindow::Caption() const {
    return Utf8FromQString(widget_->windowTitle());
}

void TFrameWindow::SetClient(TWindowHandle control) {
    // The main window takes ownership of the control and disposes of the central widget it
    // replaces, at first the blank one from the constructor.
    widget_->setCentralWidget(control);
}

void TFrameWindow::EnableCommand(int command, bool enabled) {
    if (QAction* action = MenuAction(command)) action->setEnabled(enabled);
}

bool TFrameWindow::IsCommandEnabled(int command) const {
    const QAction* action = MenuAction(command);
    return action && action->isEnabled();
}

void TFrameWindow::CheckCommand(int command, bool checked) {
    // setChecked() does not emit triggered, so setting the mark from the program does not run the
    // command.
    if (QAction* action = MenuAction(command)) action->setChecked(checked);
}

bool TFrameWindow::IsCommandChecked(int command) const {
    const QAction* action = MenuAction(command);
    return action && action->isChecked();
}

TWindowSize TFrameWindow::Size() const {
    return {widget_->width(), widget_->height()};
}

void TFrameWindow::Resize(int width, int height) {
    widget_->resize(width, height);
}

TWindowPos TFrameWindow::Position() const {
    // x() and y() count the window's border and title bar, while Size() leaves them out. move()
    // takes the same kind of position, so the result can go straight back into Move().
    return {widget_->x(), widget_->y()};
}

void TFrameWindow::Move(int x, int y) {
    widget_->move(x, y);
}

std::string TFrameWindow::SaveGeometry() const {
    const QByteArray saved = widget_->saveGeometry();
    // The saved geometry is binary and may hold zero bytes, so its length is passed along.
    return {saved.constData(), static_cast<std::size_t>(saved.size())};
}

bool TFrameWindow::RestoreGeometry(std::string_view saved) {
    return widget_->restoreGeometry(QByteArray(saved.data(), static_cast<qsizetype>(saved.size())));
}

void TFrameWindow::Close() {
    // This goes through closeEvent, so CanClose() can still refuse.
    widget_->close();
}

bool TFrameWindow::IsVisible() const {
    return widget_->isVisible();
}

void TFrameWindow::SetOnClosed(std::function<void()> onClosed) {
    onClosed_ = std::move(onClosed);
}

TMenuItemHandle TFrameWindow::MenuAction(int command) const {
    // menuBar() makes an empty bar when the frame was built without a menu, so the search then
    // finds nothing and returns nullptr.
    return FindMenuAction(*widget_->menuBar(), command);
}

// Removes the matching items from the pop-up menus, then the separators left without a neighbour.
// The command must not be 0, because separators carry no number and would match it. Entries inside
// submenus are not searched.
void TFrameWindow::RemoveMenuItem(int command) {
    for (QAction* top : widget_->menuBar()->actions()) {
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
            // previous is the last action kept. Taking Print out of "Open, separator, Print,
            // separator, Exit" leaves two separators in a row, and the second goes here. A
            // separator at the top goes too, as previous is still null.
            if (action->isSeparator() && (!previous || previous->isSeparator())) {
                menu->removeAction(action);
                delete action;
                continue;
            }
            previous = action;
        }
        // Runs are already reduced to one, so at most one separator is left at the end.
        if (previous && previous->isSeparator()) {
            menu->removeAction(previous);
            delete previous;
        }
    }
}

}  // namespace quelt
