#include "platform/dialog.h"

#include <algorithm>
#include <cwchar>

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include "platform/win32/control_host.h"
#include "platform/win32/dialog_window.h"
#include "platform/win32/menu.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/suggestion_list.h"
#include "platform/win32/text.h"

namespace quelt {

namespace {

// A run's number, carried by the commands it posts, so that one posted in
// an earlier run (whose window may share the handle) is dropped.
LPARAM NextRun() {
    static LPARAM run = 0;
    return ++run;
}

// ---- The template in memory -------------------------------------------------

// The words of an in-memory DLGTEMPLATEEX.
class TTemplateWords {
  public:
    void Word(WORD w) { words_.push_back(w); }
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void Text(const std::wstring& text) {
        for (wchar_t c : text) Word(static_cast<WORD>(c));
        Word(0);
    }
    const DLGTEMPLATE* Data() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

  private:
    std::vector<WORD> words_;
};

// The system's message font: its face, and its size in points.
struct TMessageFont {
    std::wstring Face;
    int Points;
};

TMessageFont MessageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        return {L"Segoe UI", 9};
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const LONG height = metrics.lfMessageFont.lfHeight;
    const int points = height < 0 ? MulDiv(-height, 72, dpi > 0 ? dpi : 96) : 9;
    return {metrics.lfMessageFont.lfFaceName, std::max(points, 1)};
}

DWORD WindowStyleOf(const TDialogTemplate& t) {
    DWORD style = WS_POPUP | DS_SETFONT;
    if (t.Style & kWsCaption) style |= WS_CAPTION;
    if (t.Style & kWsSysMenu) style |= WS_SYSMENU;
    if (t.Style & kWsModalFrame) style |= DS_MODALFRAME;
    if ((t.Style & kWsBorder) && !(t.Style & kWsCaption)) style |= WS_BORDER;
    return style;
}

// The dialog without items: its style, place, size and caption, in dialog
// units of the system's message font at the template's size (the font's own
// size when the template names none). The controls come in template order
// once the window exists (TDialog::AddControls).
TTemplateWords DialogTemplateOf(const TDialogTemplate& t) {
    const TMessageFont font = MessageFont();
    TTemplateWords w;
    w.Word(1);       // dlgVer
    w.Word(0xFFFF);  // signature: DLGTEMPLATEEX
    w.Dword(0);      // helpID
    w.Dword(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES);
    w.Dword(WindowStyleOf(t));
    w.Word(0);  // no items
    w.Word(static_cast<WORD>(t.Rect.X));
    w.Word(static_cast<WORD>(t.Rect.Y));
    w.Word(static_cast<WORD>(t.Rect.W));
    w.Word(static_cast<WORD>(t.Rect.H));
    w.Word(0);  // no menu: the menu bar is built from the menu template
    w.Word(0);  // the dialog class
    w.Text(win32::WideFromUtf8(t.Caption));
    w.Word(static_cast<WORD>(t.PointSize > 0 ? t.PointSize : font.Points));
    w.Word(FW_NORMAL);
    w.Word(MAKEWORD(FALSE, DEFAULT_CHARSET));  // italic, charset
    w.Text(font.Face);
    return w;
}

}  // namespace

// ---- The backend's state ----------------------------------------------------

TDialog::TBackendState::~TBackendState() = default;

TDialog* DialogOfWindow(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto* window = reinterpret_cast<TDialogWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    return window && GetWindowLongPtrW(hwnd, DWLP_DLGPROC) ==
                         reinterpret_cast<LONG_PTR>(&TDialogWindow::Proc)
               ? &window->Owner()
               : nullptr;
}

// ---- TDialog ------------------------------------------------------------------

TDialog::TDialog(TServices& services, TWindowHandle parent, const TDialogTemplate& tmpl)
    : services_(services), backend_(std::make_unique<TBackendState>()), template_(tmpl) {
    backend_->Parent = parent;
}

TDialog::~TDialog() {
    Teardown();
}

namespace {

// The window that a modal dialog disables while it runs: the top-level
// window of its owner, if that still exists.
HWND OwnerWindow(HWND parent) {
    return parent && IsWindow(parent) ? GetAncestor(parent, GA_ROOT) : nullptr;
}

// Whether `hwnd` is `dialog` or lies inside it.
bool IsInside(HWND dialog, HWND hwnd) {
    return hwnd && (hwnd == dialog || IsChild(dialog, hwnd));
}

}  // namespace

// The modal run: a loop of the dialog's own, so that nested forms and
// message boxes nest their loops in it, and so that Enter, Escape and Tab
// follow the layer's rules before the dialog manager sees the keys.
int TDialog::Execute() {
    if (window_) return -1;
    Build();
    if (!window_) return -1;
    SetupWindow();
    HWND hwnd = window_->Hwnd();
    HWND owner = OwnerWindow(backend_->Parent);
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        backend_->DisabledOwner = owner;
    }

    // The focus the form chose (or the first TAB stop) survives the window's
    // activation, which would otherwise put it where the dialog manager likes.
    HWND focus = GetFocus();
    if (!IsInside(hwnd, focus) || focus == hwnd) focus = nullptr;
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    if (focus && IsWindow(focus)) ::SetFocus(focus);

    // The dialog's keys, in this loop and in every other that runs while the
    // dialog is open (a nested one's, a test's).
    win32::SetMessageFilter(hwnd, [this, hwnd](MSG& msg) {
        return window_ && (window_->PreTranslate(msg) || IsDialogMessageW(hwnd, &msg));
    });
    const LPARAM run = GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    while (window_ && window_->Running() && GetWindowLongPtrW(hwnd, GWLP_USERDATA) == run) {
        MSG msg;
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The application quits: the outer loop sees the quit as well.
            PostQuitMessage(static_cast<int>(msg.wParam));
            if (window_) window_->End(kIdCancel);
            break;
        }
        if (got < 0) break;
        if (win32::PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    win32::SetMessageFilter(hwnd, {});
    const int result = window_ ? window_->Result() : kIdCancel;
    TDialogWindow::EnableOwner(*this);
    // (Destroyed, not hidden first: the controls are still there for
    // CleanupWindow, and the window goes in one step.)
    if (window_) CleanupWindow();
    Teardown();
    return result;
}

bool TDialog::IsOpen() const {
    return window_ != nullptr;
}

TWindowHandle TDialog::Window() const {
    return window_ ? window_->Hwnd() : nullptr;
}

void TDialog::Build() {
    MakeWindow();
    if (!window_) return;
    TWindowHandle client = AddMenuAndClient();
    AddControls(client);
    SetTabOrder();
    PlaceWindow(client);
    FocusFirstTabStop();
}

void TDialog::MakeWindow() {
    const TTemplateWords words = DialogTemplateOf(template_);
    HWND hwnd = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), words.Data(),
                                           OwnerWindow(backend_->Parent), &TDialogWindow::Proc,
                                           reinterpret_cast<LPARAM>(this));
    if (!hwnd) return;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, NextRun());
    DragAcceptFiles(hwnd, TRUE);
}

// The menu bar when the template names a menu; the dialog's own client
// area holds the controls.
TWindowHandle TDialog::AddMenuAndClient() {
    HWND hwnd = window_->Hwnd();
    if (template_.Menu) {
        backend_->Menu = win32::BuildMenuBar(*template_.Menu);
        if (backend_->Menu) SetMenu(hwnd, backend_->Menu);
    }
    return hwnd;
}

void TDialog::AddControls(TWindowHandle client) {
    MakeControls(template_, client);
}

// The TAB key visits the tab stops in TabOrderOf's order (the dialog's
// loop moves the focus itself, see TDialogWindow::PreTranslate); the
// controls it visits carry WS_TABSTOP (AddControls).
void TDialog::SetTabOrder() {}

// The template's client size, with the menu bar above it; the place is the
// template's, relative to the owner, as the dialog manager put it.
void TDialog::PlaceWindow(TWindowHandle client) {
    HWND hwnd = client;
    RECT size{0, 0, template_.Rect.W, template_.Rect.H};
    MapDialogRect(hwnd, &size);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    AdjustWindowRectExForDpi(&size, style, backend_->Menu != nullptr, exStyle,
                             GetDpiForWindow(hwnd));
    SetWindowPos(hwnd, nullptr, 0, 0, size.right - size.left, size.bottom - size.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (backend_->Menu) {
        // A menu bar that wraps onto a second line takes more room.
        RECT clientRect{};
        GetClientRect(hwnd, &clientRect);
        RECT wanted{0, 0, template_.Rect.W, template_.Rect.H};
        MapDialogRect(hwnd, &wanted);
        const LONG missing = wanted.bottom - clientRect.bottom;
        if (missing > 0) {
            RECT window{};
            GetWindowRect(hwnd, &window);
            SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left,
                         window.bottom - window.top + missing,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

void TDialog::FocusFirstTabStop() {
    for (int id : TabOrderOf(template_)) {
        HWND control = Control(id);
        if (control && IsWindowEnabled(control)) {
            ::SetFocus(control);
            return;
        }
    }
}

void TDialog::Teardown() {
    if (!window_) return;
    TDialogWindow* window = window_;
    window_ = nullptr;
    HWND hwnd = window->Hwnd();
    ForgetControls();
    backend_->Menu = nullptr;  // destroyed with the window
    // Commands still queued for the window are dropped with it.
    if (IsWindow(hwnd)) {
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        DestroyWindow(hwnd);
    }
    delete window;
}

void TDialog::PostCommand(int command) {
    if (!window_) return;
    HWND hwnd = window_->Hwnd();
    PostMessageW(hwnd, kMsgPostedCommand, static_cast<WPARAM>(command),
                 GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

bool TDialog::CloseWindow(int result) {
    if (!window_ || !window_->Running()) return false;
    if (!CanClose()) return false;
    EndDialog(result);
    return true;
}

// As the dialog manager ends a run: the owner is enabled again (first, so
// that it is the window activated next) and the window hidden at once; the
// loop, woken, then returns.
void TDialog::EndDialog(int result) {
    if (!window_ || !window_->Running()) return;
    window_->End(result);
    TDialogWindow::EnableOwner(*this);
    ShowWindow(window_->Hwnd(), SW_HIDE);
    PostMessageW(window_->Hwnd(), WM_NULL, 0, 0);
}

int TDialog::FocusedId() const {
    if (!window_) return 0;
    HWND hwnd = window_->Hwnd();
    HWND focus = GetFocus();
    // A control's inner window (a table's header, say): the control it
    // belongs to.
    while (focus && focus != hwnd) {
        HWND parent = GetParent(focus);
        if (parent == hwnd) return win32::HostIdOf(*this, focus);
        focus = parent;
    }
    return 0;
}

void TDialog::SetSubmenu(int command, const std::vector<TMenuEntry>& entries) {
    if (!window_ || !backend_->Menu) return;
    win32::SetSubmenuItems(backend_->Menu, command, entries);
    DrawMenuBar(window_->Hwnd());
}

void TDialog::SetTimer(int id, int milliseconds) {
    if (!window_) return;
    ::SetTimer(window_->Hwnd(), static_cast<UINT_PTR>(id),
               static_cast<UINT>(std::max(milliseconds, USER_TIMER_MINIMUM)), nullptr);
}

void TDialog::KillTimer(int id) {
    if (window_) ::KillTimer(window_->Hwnd(), static_cast<UINT_PTR>(id));
}

void TDialog::EvTimer(int) {}

bool TDialog::CanDrop(const std::vector<std::string>&) const {
    return false;
}

void TDialog::Drop(const std::vector<std::string>&) {}

namespace {

TRect ToRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

TRect TDialog::WindowRect() const {
    RECT r{};
    if (!window_ || !GetWindowRect(window_->Hwnd(), &r)) return {};
    return ToRect(r);
}

TRect TDialog::DesktopRect() const {
    HMONITOR monitor = window_ ? MonitorFromWindow(window_->Hwnd(), MONITOR_DEFAULTTONEAREST)
                               : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info)) return {};
    return ToRect(info.rcMonitor);
}

void TDialog::MoveWindow(int x, int y) {
    if (window_)
        SetWindowPos(window_->Hwnd(), nullptr, x, y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace quelt
