#pragma once
// The controls of a dialog template as Qt widgets: one maker per control
// kind, chosen from a table by the kind, and the text of a control whatever
// its kind. TDialog builds its window with these; forms do not call them.
//
// A new control kind is a TControlKind (platform/dialog_template.h), a maker
// and one row of the table in controls.cpp.

#include <functional>
#include <optional>

#include <QString>

#include "platform/dialog.h"
#include "platform/dialog_template.h"

class QAccessibleEvent;
class QWidget;

namespace quelt {

class TDluConverter;

// Where the user's actions on a control go.
struct TControlEvents {
    std::function<void(int id)> Command;               // a push button or check box clicked
    std::function<void(int id, TNotify code)> Notify;  // a list box with kNotify, an edit
};

// The widget of control `c`, a child of `parent`: placed and sized in dialog
// units, disabled when kDisabled, carrying its id, and reached by clicks when
// it is a kind the user works with (statics, group boxes and frames never
// take the focus; the TAB order is the dialog's to set).
QWidget* MakeControl(const TControlTemplate& c, QWidget* parent, const TDluConverter& dlu,
                     const TControlEvents& events);

// The id MakeControl gave `w`; nothing for any other widget.
std::optional<int> ControlIdOf(const QWidget* w);

// The text of an edit, static, button, check box or group box; empty for
// other widgets and nullptr. SetControlText puts an edit's cursor at the start
// and tells a screen reader that a static's name (its text) changed.
QString ControlText(const QWidget* w);
void SetControlText(QWidget* w, const QString& text);

// Hands `event` to assistive technology (QAccessible::updateAccessibility),
// and first to the watcher, if any. QAccessible drops events while no
// screen reader is active, as always offscreen: tests see them through the
// watcher. WatchAccessibleEvents returns the watcher it replaces.
using TAccessibleEventWatcher = std::function<void(const QAccessibleEvent& event)>;
void SendAccessibleEvent(QAccessibleEvent& event);
TAccessibleEventWatcher WatchAccessibleEvents(TAccessibleEventWatcher watcher);

}  // namespace quelt
