#pragma once
// What the Win32 windows of the layer share beyond platform/window.h: the
// mark that closing a window destroys it, and the window icon.

#include <windows.h>

#include <string>

#include "platform/dialog_template.h"

namespace quelt::win32 {

// Whether DestroyOnClose marked `window`: its WM_CLOSE, once taken, also
// destroys it. Every top-level window class of the layer asks this.
bool DestroysOnClose(HWND window);

// Sets the big and the small icon of `window` from the icon resource
// numbered icon.Number of the program's own module (the .exe's resources
// hold the program's icons by their numbers); false when it has none.
bool SetIconOf(HWND window, const TIconTemplate& icon);

// The user's roaming application data folder (UTF-8): %APPDATA% when the
// environment names an absolute folder (a test, a portable set-up point it
// elsewhere), else the known folder; "" when there is neither.
std::string RoamingAppDataFolder();

}  // namespace quelt::win32
