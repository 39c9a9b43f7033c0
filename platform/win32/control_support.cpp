/*
 * Makes message fonts per DPI and window classes per name on first request and keeps them, each
 * cache behind its own mutex.
 */
#include "platform/win32/control_support.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace quelt::win32 {

// The cache hands the same handle to later calls with this DPI, so a caller must not delete it.
HFONT MessageFont(UINT dpi) {
    static std::mutex mutex;
    static std::map<UINT, HFONT> fonts;
    const std::lock_guard lock(mutex);
    auto& font = fonts[dpi];
    if (!font) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
            font = CreateFontIndirectW(&metrics.lfMessageFont);
        // The fallback is cached as well, so the metrics are not asked for again at this DPI.
        if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    return font;
}

const wchar_t* RegisterControlClass(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
    static std::mutex mutex;
    static std::set<std::wstring> registered;
    const std::lock_guard lock(mutex);
    // Only the first call with a name registers it; later ones ignore their procedure and
    // background.
    if (registered.insert(name).second) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = background;
        wc.lpszClassName = name;
        RegisterClassExW(&wc);
    }
    return name;
}

}  // namespace quelt::win32
