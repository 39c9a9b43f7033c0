#pragma once
// For the Qt backend's own tests (tests/gui/qt/): what the driver
// (platform/testing/gui_test.h) does not show because only Qt has it, and
// readable Qt strings in failures.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QMimeData>
#include <QString>
#include <QStringList>

#include "platform/qt/control_cast.h"
#include "platform/testing/gui_test.h"

class QMainWindow;
class QWidget;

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
class TFrameWindow;
}  // namespace quelt

namespace quelt::testing {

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

// The backend's window of a frame window, and the widget of table `id`.
QMainWindow* MainWindowOf(const TFrameWindow& window);
QWidget* TableWidget(const TDialog& dialog, int id);

}  // namespace quelt::testing
