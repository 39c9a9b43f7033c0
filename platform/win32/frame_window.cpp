// The frame window on Win32: an overlapped window with the menu bar of its
// template, the accelerators its menu texts name, and an empty client area.

#include "platform/frame_window.h"

#include <windows.h>

#include <commctrl.h>

#include <map>
#include <vector>

#include "platform/win32/complex_controls.h"
#include "platform/win32/menu.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/text.h"
#include "platform/win32/window.h"

namespace quelt {

class TFrameWindow::TWidget {
  public:
    TWidget(TFrameWindow& owner, const std::string& caption, const TMenuTemplate* menu,
            HWND parent);
    ~TWidget();
    TWidget(const TWidget&) = delete;
    TWidget& operator=(const TWidget&) = delete;

    HWND Window() const { return window_; }
    HMENU Menu() const { return window_ ? GetMenu(window_) : nullptr; }
    // The record of `command`'s item, nullptr when the menu has none.
    TWin32MenuItem* Item(int command);

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void ShowHint(int command, bool menuOpen);

    TFrameWindow& owner_;
    const TMenuTemplate* template_;
    HWND window_ = nullptr;
    HACCEL accelerators_ = nullptr;
    std::map<int, TWin32MenuItem> items_;
};

namespace {

constexpr wchar_t kFrameClass[] = L"quelt.frame";

void RegisterFrameClass() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kFrameClass;
        windowClass.lpfnWndProc = DefWindowProcW;  // replaced per window below
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

// Menu hints show as the status bar's simple text, the status bar's own
// display for the time a menu is open: its message and panes come back as
// they were when the menu closes.
void ShowInStatusBars(HWND window, std::string_view text, bool menuOpen) {
    for (HWND child = FindWindowExW(window, nullptr, STATUSCLASSNAMEW, nullptr); child;
         child = FindWindowExW(window, child, STATUSCLASSNAMEW, nullptr)) {
        SendMessageW(child, SB_SIMPLE, menuOpen ? TRUE : FALSE, 0);
        if (!menuOpen) continue;
        const std::wstring wide = win32::WideFromUtf8(text);
        SendMessageW(child, SB_SETTEXTW, SB_SIMPLEID | SBT_NOBORDERS,
                     reinterpret_cast<LPARAM>(wide.c_str()));
    }
}

}  // namespace

TFrameWindow::TWidget::TWidget(TFrameWindow& owner, const std::string& caption,
                               const TMenuTemplate* menu, HWND parent)
    : owner_(owner), template_(menu) {
    RegisterFrameClass();
    std::vector<ACCEL> accelerators;
    HMENU bar = menu ? win32::BuildMenuBar(*menu, &accelerators) : nullptr;
    window_ = CreateWindowExW(0, kFrameClass, win32::WideFromUtf8(caption).c_str(),
                              WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, parent, bar, GetModuleHandleW(nullptr), nullptr);
    if (!window_) {
        if (bar) DestroyMenu(bar);
        return;
    }
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWidget::Proc));
    accelerators_ = win32::MakeAcceleratorTable(accelerators);
    HWND window = window_;
    HACCEL table = accelerators_;
    // The keys work while the window (or a control in it) is active: the
    // menu's accelerators, and Alt+letter for a tab of the client area
    // before the menu bar's.
    win32::SetMessageFilter(window, [window, table](MSG& msg) {
        if (table && TranslateAcceleratorW(window, table, &msg)) return true;
        return msg.message == WM_SYSCHAR &&
               ChooseTabByMnemonic(msg.hwnd, static_cast<wchar_t>(msg.wParam));
    });
}

TFrameWindow::TWidget::~TWidget() {
    if (window_) {
        win32::SetMessageFilter(window_, {});
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
    if (accelerators_) DestroyAcceleratorTable(accelerators_);
}

TWin32MenuItem* TFrameWindow::TWidget::Item(int command) {
    HMENU holder = win32::MenuHolding(Menu(), command);
    if (!holder) {
        items_.erase(command);
        return nullptr;
    }
    TWin32MenuItem& item = items_[command];
    item = {holder, command};
    return &item;
}

LRESULT CALLBACK TFrameWindow::TWidget::Proc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    auto* self = reinterpret_cast<TWidget*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

void TFrameWindow::TWidget::ShowHint(int command, bool menuOpen) {
    ShowInStatusBars(
        window_,
        template_ && command != 0 ? win32::MenuHintOf(*template_, command) : std::string_view(),
        menuOpen);
}

LRESULT TFrameWindow::TWidget::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_;
    switch (message) {
        case WM_COMMAND:
            // Menu items (0) and accelerators (1); controls name themselves
            // in lParam.
            if (lParam == 0) {
                owner_.Dispatch(LOWORD(wParam));
                return 0;
            }
            break;
        case WM_MENUSELECT:
            // HIWORD 0xFFFF with no menu: the menu closed.
            ShowHint(win32::SelectedMenuCommand(wParam, lParam),
                     !(HIWORD(wParam) == 0xFFFF && lParam == 0));
            return 0;
        case WM_EXITMENULOOP:
            ShowHint(0, false);
            break;
        case WM_CLOSE: {
            if (!owner_.CanClose()) return 0;
            ::ShowWindow(window, SW_HIDE);
            const bool destroy = win32::DestroysOnClose(window);
            // The handler may destroy the frame window object itself.
            if (owner_.onClosed_) {
                const std::function<void()> onClosed = owner_.onClosed_;
                onClosed();
            }
            if (destroy && IsWindow(window)) ::DestroyWindow(window);
            return 0;
        }
        case WM_SIZE:
            // The status bar at the foot, the tabs over the rest.
            LayOutFrameClient(window);
            break;
        case WM_DPICHANGED: {
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_NCDESTROY:
            win32::SetMessageFilter(window, {});
            window_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TFrameWindow::TFrameWindow(TServices& services, const std::string& caption,
                           const TMenuTemplate* menu, TWindowHandle parent)
    : services_(services), widget_(std::make_unique<TWidget>(*this, caption, menu, parent)) {}

TFrameWindow::~TFrameWindow() = default;

TWindowHandle TFrameWindow::Window() const {
    return widget_->Window();
}

void TFrameWindow::Bind(int command, THandler handler) {
    commands_.Bind(command, std::move(handler));
}

bool TFrameWindow::Dispatch(int command) {
    if (commands_.Dispatch(command)) return true;
    if (command == kCmFrameExit) {
        Close();
        return true;
    }
    return false;
}

void TFrameWindow::ShowHelpContents() {
    ShowHelpFile(services_, widget_->Window(), THelpCommand::Contents, 0);
}

void TFrameWindow::SetIcon(const TIconTemplate& icon) {
    icon_ = &icon;
    win32::SetIconOf(widget_->Window(), icon);
}

void TFrameWindow::Show() {
    HWND window = widget_->Window();
    if (!window) return;
    ::ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    UpdateWindow(window);
    SetForegroundWindow(window);
}

void TFrameWindow::Close() {
    if (HWND window = widget_->Window()) SendMessageW(window, WM_CLOSE, 0, 0);
}

bool TFrameWindow::IsVisible() const {
    HWND window = widget_->Window();
    return window && IsWindowVisible(window);
}

void TFrameWindow::SetOnClosed(std::function<void()> onClosed) {
    onClosed_ = std::move(onClosed);
}

TMenuItemHandle TFrameWindow::MenuAction(int command) const {
    return widget_->Item(command);
}

void TFrameWindow::RemoveMenuItem(int command) {
    win32::RemoveMenuItem(widget_->Menu(), command);
    if (HWND window = widget_->Window()) DrawMenuBar(window);
}

}  // namespace quelt
