#pragma once
// TWindowHandle: a window or control of the backend, as the forms hand it
// on (the owner of a message box, a file dialog, a nested form) without ever
// looking into it; TMenuItemHandle: an item of a menu bar, for tests. Each
// backend names its own types here; its code alone looks into them.

#if defined(QUELT_GUI_BACKEND_QT)
class QAction;
class QWidget;
namespace quelt {
using TWindowHandle = QWidget*;
using TMenuItemHandle = QAction*;
}  // namespace quelt
#else
#error "No GUI backend: QUELT_GUI_BACKEND names its folder of platform/"
#endif
