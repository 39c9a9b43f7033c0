#pragma once
// TWindowHandle: a window or control of the backend, as the forms hand it
// on (the owner of a message box, a file dialog, a nested form) without ever
// looking into it. Each backend names its own type here; its code alone
// turns a handle into a window.

#if defined(QUELT_GUI_BACKEND_QT)
class QWidget;
namespace quelt {
using TWindowHandle = QWidget*;
}  // namespace quelt
#else
#error "No GUI backend: QUELT_GUI_BACKEND names its folder of platform/"
#endif
