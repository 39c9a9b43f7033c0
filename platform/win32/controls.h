#pragma once
// The controls of a dialog template on Win32: one maker per control kind
// (the table in controls.cpp), each a standard control of common controls
// version 6 or one of the larger kinds of complex_controls.h, and what the
// dialog needs to know of a control it made.

#include <string>

#include <windows.h>

#include "platform/dialog_template.h"

namespace quelt {

// Where a control is made: its parent (the dialog), its place in pixels and
// the dialog's font.
struct TControlSite {
    HWND Parent;
    RECT Pixels;
    HFONT Font;
};

// The control of `c` (with its id, style, text, font and tooltip); never
// nullptr: a kind the backend cannot make shows as an empty static.
HWND MakeControl(const TControlTemplate& c, const TControlSite& site);

// Whether `control` is a push button made by MakeControl.
bool IsPushButton(HWND control);

// The window class of `control`, upper case ("EDIT", "BUTTON", ...).
std::wstring ClassOf(HWND control);

}  // namespace quelt
