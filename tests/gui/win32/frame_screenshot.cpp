// Takes the picture of the main window as the Win32 backend draws it, for
// the documentation: the frame window "Tamrel" with its icon and menu bar,
// the Functions menu open. Run under Wine on a screen at the DPI wanted
// (scripts/windows-screenshots.sh):
//
//   win32_frame_screenshot OUTPUT_FOLDER SUFFIX
//
// writes OUTPUT_FOLDER/main-SUFFIX.png.

#include <windows.h>

#include <gdiplus.h>
#undef MessageBox  // the layer's own

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/event_loop.h"
#include "platform/frame_window.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_services.h"
#include "resources/templates.h"
#include "tests/gui/win32/screen_capture.h"

namespace {

// The PNG encoder of GDI+.
// The open pop-up menu of this thread (class #32768), if any.
// The screen under the window and its open menu.
bool Capture(HWND window, const std::filesystem::path& file) {
    const quelt::win32::testing::TCapture c = quelt::win32::testing::CaptureScreen(
        quelt::win32::testing::AreaOf(window, true), file.wstring());
    std::printf("%s %s (%dx%d)\n", c.Saved ? "wrote" : "could not write", file.string().c_str(),
                c.Width, c.Height);
    return c.Saved;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: win32_frame_screenshot OUTPUT_FOLDER SUFFIX\n", stderr);
        return 2;
    }
    const std::filesystem::path file =
        std::filesystem::path(argv[1]) / (L"main-" + std::wstring(argv[2]) + L".png");
    Gdiplus::GdiplusStartupInput startup;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &startup, nullptr);
    int argcOut = 0;
    quelt::TApplication application(argcOut, nullptr, "quelt");
    quelt::win32::TWin32Services services;
    bool ok = false;
    {
        quelt::TFrameWindow window(services, "Tamrel", &quelt::res::kMainMenuTemplate);
        window.SetIcon(quelt::res::kMainIconTemplate);
        const UINT dpi = GetDpiForWindow(window.Window());
        SetWindowPos(window.Window(), nullptr, 40, 40, MulDiv(640, static_cast<int>(dpi), 96),
                     MulDiv(420, static_cast<int>(dpi), 96), SWP_NOZORDER);
        window.Show();
        quelt::TEventLoop loop;
        int ticks = 0;
        // Opens Functions as Alt+F does, then takes the picture from the
        // menu's own loop.
        quelt::TTimer shoot([&] {
            ++ticks;
            if (ticks == 10) PostMessageW(window.Window(), WM_SYSCOMMAND, SC_KEYMENU, 'f');
            if (ticks == 30) {
                ok = Capture(window.Window(), file);
                EndMenu();
                loop.Quit();
            }
        });
        shoot.SetInterval(50);
        shoot.Start();
        loop.Run();
    }
    Gdiplus::GdiplusShutdown(token);
    return ok ? 0 : 1;
}
