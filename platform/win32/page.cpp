// TPage on Win32: a child dialog (DS_CONTROL) made from the template's size
// and font, holding the template's controls as a dialog does, so that dialog
// units, the dialog font and the keys between its controls are the system's
// own. When resized, it moves the edges that follow its own.

#include "platform/page.h"

#include <algorithm>
#include <vector>

#include <windows.h>

#include <commctrl.h>
#include <uxtheme.h>

#include "platform/win32/control_host.h"
#include "platform/win32/text.h"

namespace quelt {
namespace {

// A control and where the template puts it, in pixels of the page.
struct TPlaced {
    HWND Control;
    RECT Rect;
    unsigned Style;
};

// The words of an in-memory DLGTEMPLATEEX without items.
std::vector<WORD> PageTemplateOf(const TDialogTemplate& t) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    std::wstring face = L"Segoe UI";
    int points = 9;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        face = metrics.lfMessageFont.lfFaceName;
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        if (metrics.lfMessageFont.lfHeight < 0)
            points = std::max(1, MulDiv(-metrics.lfMessageFont.lfHeight, 72, dpi > 0 ? dpi : 96));
    }
    std::vector<WORD> w;
    const auto dword = [&](DWORD d) {
        w.push_back(LOWORD(d));
        w.push_back(HIWORD(d));
    };
    const auto text = [&](const std::wstring& s) {
        for (wchar_t c : s) w.push_back(static_cast<WORD>(c));
        w.push_back(0);
    };
    w.push_back(1);       // dlgVer
    w.push_back(0xFFFF);  // signature: DLGTEMPLATEEX
    dword(0);             // helpID
    dword(WS_EX_CONTROLPARENT);
    dword(WS_CHILD | WS_CLIPSIBLINGS | DS_CONTROL | DS_SETFONT);
    w.push_back(0);  // no items: the controls come from TControlHost::MakeControls
    w.push_back(0);
    w.push_back(0);
    w.push_back(static_cast<WORD>(t.Rect.W));
    w.push_back(static_cast<WORD>(t.Rect.H));
    w.push_back(0);  // no menu
    w.push_back(0);  // the dialog class
    text(L"");
    w.push_back(static_cast<WORD>(t.PointSize > 0 ? t.PointSize : points));
    w.push_back(FW_NORMAL);
    w.push_back(MAKEWORD(FALSE, DEFAULT_CHARSET));
    text(t.FontName.empty() || t.PointSize <= 0 ? face : win32::WideFromUtf8(t.FontName));
    return w;
}

}  // namespace

struct TPage::TBackendState {
    TPage* Page = nullptr;
    SIZE Base{};
    std::vector<TPlaced> Placed;

    static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Follow(int width, int height) const;
};

// The edges that the styles name keep their distance from the page's right
// and bottom edges.
void TPage::TBackendState::Follow(int width, int height) const {
    const int dx = width - Base.cx, dy = height - Base.cy;
    const win32::THostState* host = win32::HostStateOf(*Page);
    for (const TPlaced& p : Placed) {
        if (!(p.Style & (kGrowRight | kGrowDown | kMoveRight)) || !IsWindow(p.Control)) continue;
        RECT r = p.Rect;
        if (p.Style & kMoveRight) OffsetRect(&r, dx, 0);
        if (p.Style & kGrowRight) r.right = std::max(r.left, r.right + dx);
        if (p.Style & kGrowDown) r.bottom = std::max(r.top, r.bottom + dy);
        SetWindowPos(p.Control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // A number field's arrows go along with it.
        if (host)
            for (const auto& [id, arrows] : host->UpDowns)
                if (Page->Control(id) == p.Control)
                    SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(p.Control), 0);
    }
}

INT_PTR CALLBACK TPage::TBackendState::Proc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        return FALSE;
    }
    auto* state = reinterpret_cast<TBackendState*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!state || !state->Page) return FALSE;
    TPage& page = *state->Page;
    switch (message) {
        case WM_COMMAND:
            if (lParam)
                win32::HostCommand(page, LOWORD(wParam), HIWORD(wParam),
                                   reinterpret_cast<HWND>(lParam));
            return TRUE;
        case WM_NOTIFY: {
            LRESULT result = 0;
            if (!win32::HostNotify(page, *reinterpret_cast<const NMHDR*>(lParam), result))
                return FALSE;
            SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
            return TRUE;
        }
        case WM_SIZE:
            state->Follow(LOWORD(lParam), HIWORD(lParam));
            return FALSE;
        case WM_MOVE:
            win32::CloseSuggestions(page);
            return FALSE;
        case WM_NCDESTROY:
            SetWindowLongPtrW(window, DWLP_USER, 0);
            return FALSE;
        default:
            return FALSE;
    }
}

TPage::TPage(TWindowHandle parent, const TDialogTemplate& tmpl)
    : backend_(std::make_unique<TBackendState>()) {
    backend_->Page = this;
    const std::vector<WORD> words = PageTemplateOf(tmpl);
    HWND window = CreateDialogIndirectParamW(
        GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(words.data()), parent,
        &TBackendState::Proc, reinterpret_cast<LPARAM>(backend_.get()));
    window_ = window;
    if (!window) return;
    // On a tab's page the tab's own background, as the system's pages show it.
    EnableThemeDialogTexture(window, ETDT_ENABLETAB);
    RECT base{0, 0, tmpl.Rect.W, tmpl.Rect.H};
    MapDialogRect(window, &base);
    backend_->Base = {base.right, base.bottom};
    SetWindowPos(window, nullptr, 0, 0, base.right, base.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    MakeControls(tmpl, window);
    for (std::size_t i = 0; i < tmpl.Controls.size(); ++i) {
        HWND control = ControlAt(i);
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        backend_->Placed.push_back({control, r, tmpl.Controls[i].Style});
    }
    ShowWindow(window, SW_SHOWNA);
}

TPage::~TPage() {
    ForgetControls();
    backend_->Page = nullptr;
    HWND window = window_;
    if (window && IsWindow(window) &&
        GetWindowLongPtrW(window, DWLP_USER) == reinterpret_cast<LONG_PTR>(backend_.get()))
        DestroyWindow(window);
}

void TPage::BindNotify(int id, TNotify code, THandler handler) {
    notifications_[static_cast<std::size_t>(code)].Bind(id, std::move(handler));
}

void TPage::ControlNotify(int id, TNotify code) {
    notifications_[static_cast<std::size_t>(code)].Dispatch(id);
}

}  // namespace quelt
