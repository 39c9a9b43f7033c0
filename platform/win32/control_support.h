#pragma once
// What the complex controls of this folder share: UTF-8 to and from the
// UTF-16 of Windows, and the size of things at a window's DPI. Content text
// that is not valid UTF-8 (file content as read) shows as Latin-1, one
// character per byte, as everywhere in the program.

#include <string>
#include <string_view>

#include <windows.h>

#include "platform/win32/text.h"

namespace quelt::win32 {

// Content text (UTF-8, else Latin-1 as a whole) to and from UTF-16:
// WideFromContent and Utf8FromWide of platform/win32/text.h.

// The text of window `window` in UTF-8.
inline std::string WindowTextUtf8(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return Utf8FromWide(text);
}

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
