// Takes the picture of another program's window as the screen shows it, for
// the documentation's pictures of the running quelt.exe
// (scripts/windows-screenshots.sh): the top-level window whose caption is
// CAPTION, with an open menu of any program over it, into a PNG file. Run
// under Wine on the screen the program runs on:
//
//   win32_window_capture CAPTION OUTPUT.png
//
// Exit status 1 when there is no such window or the file was not written.

#include <windows.h>

#include <gdiplus.h>

#include <cstdio>
#include <string>

namespace {

// The PNG encoder of GDI+.
const CLSID kPngEncoder = {
    0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

// An open pop-up menu (class #32768) of any program, if one shows.
HWND OpenMenu() {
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

bool Capture(HWND window, const std::wstring& file) {
    RECT r{};
    GetWindowRect(window, &r);
    if (HWND menu = OpenMenu()) {
        RECT m{};
        GetWindowRect(menu, &m);
        UnionRect(&r, &r, &m);
    }
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    bool saved = false;
    {
        Gdiplus::Bitmap picture(bitmap, nullptr);
        saved = picture.Save(file.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    std::printf("%s (%dx%d)\n", saved ? "wrote" : "could not write", width, height);
    return saved;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: win32_window_capture CAPTION OUTPUT.png\n", stderr);
        return 2;
    }
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    HWND window = FindWindowW(nullptr, argv[1]);
    if (!window) {
        std::fputs("win32_window_capture: no such window\n", stderr);
        return 1;
    }
    Gdiplus::GdiplusStartupInput startup;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &startup, nullptr);
    const bool ok = Capture(window, argv[2]);
    Gdiplus::GdiplusShutdown(token);
    return ok ? 0 : 1;
}
