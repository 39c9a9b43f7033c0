#pragma once
// Helpers for GUI tests: running the event loop for a while, running a form
// with a script, and the watchdog that closes a modal window nobody answers.
//
// Link quelt_platform_testing: it brings the scripted services
// (scripted_services.h), these helpers and a main() that creates the
// QApplication (offscreen when there is no display, no native dialogs) and
// arms the watchdog around every test.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <QMainWindow>
#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include "platform/qt/control_cast.h"

// Readable QString and QStringList values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
    *os << '}';
}

namespace quelt {
class TDialog;
class TFrameWindow;
}  // namespace quelt

namespace quelt::testing {

// Processes events (posted commands, timers) for `ms` milliseconds.
void PumpEvents(int ms);
// Processes events until `done` holds or `timeoutMs` passed; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Runs `dialog` modally; `script` runs once the dialog's event loop is
// running, with the window and controls in place. A dialog the script leaves
// open is then ended with EndDialog(kIdCancel). Returns Execute()'s result.
int ExecuteWith(TDialog& dialog, std::function<void()> script);

// The test driver: what a user does to control `id` of an open dialog, by
// id, whatever the backend. Click presses it with the mouse, PressKey sends
// one key (a character, or one of the TKey keys) to it, Type types `text`
// into it a character at a time.
enum class TKey { Return, Escape, Tab, Up, Down, Space };
void Click(const TDialog& dialog, int id);
void PressKey(const TDialog& dialog, int id, TKey key);
void Type(const TDialog& dialog, int id, std::string_view text);

// The backend's window of a frame window, for a look into it.
QMainWindow* MainWindowOf(const TFrameWindow& window);

// Calls `action` once the next modal window (message box, file dialog, form)
// has opened, from within its event loop; gives up after `timeoutMs`.
void WhenModalOpens(std::function<void(QWidget* modal)> action, int timeoutMs = 5000);

// A drag of local files as a file manager starts it: their URLs, and their
// text beside them.
std::unique_ptr<QMimeData> FileDrag(const std::vector<std::string>& paths);
// Synthetic drags of `mime` over the middle of `target`, delivered as Qt
// delivers them (a widget that ignores one passes it to its parents).
// DragOnto sends the enter and a move and tells whether the cursor shows the
// drop taken; DropOnto drags and then drops, also where the cursor showed the
// drop refused, and tells whether the drop was taken.
bool DragOnto(QWidget* target, const QMimeData& mime);
bool DropOnto(QWidget* target, const QMimeData& mime);

// The form whose window is `modal` (as WhenModalOpens hands it on), as T;
// nullptr when it is no such form.
template <class T>
T* FormOf(QWidget* modal);
TDialog* DialogOf(QWidget* modal);

// The table control `id` of `dialog` as a user works it: what a cell and a
// caption show (DisplayRole, or another role), a click on a caption, on a
// cell's check box, and a key on the table.
QVariant TableCell(const TDialog& dialog, int id, int row, int column, int role = Qt::DisplayRole);
QVariant TableCaption(const TDialog& dialog, int id, int column, int role = Qt::DisplayRole);
int TableRows(const TDialog& dialog, int id);
int TableColumns(const TDialog& dialog, int id);
void ClickTableCaption(const TDialog& dialog, int id, int column);
void ClickTableCheck(const TDialog& dialog, int id, int row, int column);
void TableKey(const TDialog& dialog, int id, Qt::Key key);
QWidget* TableWidget(const TDialog& dialog, int id);

template <class T>
T* FormOf(QWidget* modal) {
    return dynamic_cast<T*>(DialogOf(modal));
}

// Fails the running test and closes the window when a modal window stays
// open longer than the limit. The test main arms one around every test.
class TModalWatchdog : public QObject {
  public:
    explicit TModalWatchdog(int limitMs = 10000);
    void Start();
    void Stop();
    void SetLimit(int limitMs) { limitMs_ = limitMs; }

  private:
    void Check();
    QTimer timer_;
    QPointer<QWidget> watched_;
    qint64 since_ = 0;
    int limitMs_;
};

}  // namespace quelt::testing
