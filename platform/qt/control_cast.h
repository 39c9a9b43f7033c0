#pragma once
// TDialog::ControlAs on Qt: a control as its widget class.

#include <QWidget>

#include "platform/dialog.h"

namespace quelt {

template <class W>
W* TDialog::ControlAs(int id) const {
    return qobject_cast<W*>(Control(id));
}

}  // namespace quelt
