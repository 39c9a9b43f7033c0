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
#elif defined(QUELT_GUI_BACKEND_WIN32)
// HWND itself (windows.h declares HWND as a pointer to struct HWND__), so
// that no form needs windows.h; a menu item is a record the backend's menus
// keep of the item's menu and command.
struct HWND__;
namespace quelt {
struct TWin32MenuItem;
using TWindowHandle = HWND__*;
using TMenuItemHandle = TWin32MenuItem*;
}  // namespace quelt
#else
#error "No GUI backend: QUELT_GUI_BACKEND names its folder of platform/"
#endif
