#pragma once
// TControlHost::ControlAs on Qt (dialogs and pages): a control as its widget class.

#include <QWidget>

#include "platform/control_host.h"

namespace quelt {

template <class W>
W* TControlHost::ControlAs(int id) const {
    return qobject_cast<W*>(Control(id));
}

}  // namespace quelt
