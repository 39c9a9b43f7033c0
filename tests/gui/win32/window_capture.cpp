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

#include "tests/gui/win32/screen_capture.h"

namespace {

// The PNG encoder of GDI+.
// An open pop-up menu (class #32768) of any program, if one shows.
bool Capture(HWND window, const std::wstring& file) {
    const quelt::win32::testing::TCapture c =
        quelt::win32::testing::CaptureScreen(quelt::win32::testing::AreaOf(window, true), file);
    std::printf("%s (%dx%d)\n", c.Saved ? "wrote" : "could not write", c.Width, c.Height);
    return c.Saved;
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
