#pragma once
// What the Win32 picture programs share: a part of the screen written as a
// PNG through GDI+ (started by the program), and the pop-up menu open on
// the screen, whose window lies beside its owner's.

#include <windows.h>

#include <gdiplus.h>

#include <string>

namespace quelt::win32::testing {

struct TCapture {
    bool Saved = false;
    int Width = 0, Height = 0;
};

// The open pop-up menu of any program, or nullptr.
inline HWND OpenPopupMenu() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (IsWindowVisible(window) && lstrcmpW(name, L"#32768") == 0) {
                *reinterpret_cast<HWND*>(data) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The screen under `window`, frame included, and with `withMenu` under the
// pop-up menu open beside it too.
inline RECT AreaOf(HWND window, bool withMenu) {
    RECT r{};
    GetWindowRect(window, &r);
    if (HWND menu = withMenu ? OpenPopupMenu() : nullptr) {
        RECT m{};
        GetWindowRect(menu, &m);
        UnionRect(&r, &r, &m);
    }
    return r;
}

// Writes the screen's `area` into the PNG file `file`.
inline TCapture CaptureScreen(const RECT& area, const std::wstring& file) {
    static const CLSID kPngEncoder = {
        0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    TCapture capture;
    capture.Width = area.right - area.left;
    capture.Height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, capture.Width, capture.Height);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, capture.Width, capture.Height, screen, area.left, area.top, SRCCOPY);
    SelectObject(memory, old);
    {
        Gdiplus::Bitmap picture(bitmap, nullptr);
        capture.Saved = picture.Save(file.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return capture;
}

}  // namespace quelt::win32::testing
