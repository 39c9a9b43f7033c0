#pragma once
// What the complex controls of this folder share: the size of things at a
// window's DPI, the message font, their window classes.

#include <windows.h>

namespace quelt::win32 {

// The DPI of the monitor `window` is on (96 at 100%).
inline UINT DpiOf(HWND window) {
    const UINT dpi = window ? GetDpiForWindow(window) : 0;
    return dpi ? dpi : 96;
}

// `pixels` at 96 DPI, at `dpi`.
inline int Scaled(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), 96);
}

// The system's message font at `dpi`, made once per DPI and kept for the
// program's life.
HFONT MessageFont(UINT dpi);

// The font `window` was given (WM_SETFONT), else the message font at its DPI.
inline HFONT FontOf(HWND window) {
    if (auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0))) return font;
    return MessageFont(DpiOf(window));
}

// Registers a window class of this folder once; returns its name.
const wchar_t* RegisterControlClass(const wchar_t* name, WNDPROC procedure,
                                    HBRUSH background = nullptr);

}  // namespace quelt::win32
