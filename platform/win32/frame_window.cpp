// The frame window on Win32: an overlapped window with the menu bar of its
// template, the accelerators its menu texts name, and a client area that one
// control fills (SetClient) above the status bar. Its geometry is kept as
// the system's WINDOWPLACEMENT (see SaveGeometry).

#include "platform/frame_window.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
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
    // The control that fills the client area above the status bar.
    void SetClient(HWND client);
    // Shown maximized once shown, as restored geometry said while hidden.
    bool ShowMaximized = false;

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void ShowHint(int command, bool menuOpen);

    TFrameWindow& owner_;
    const TMenuTemplate* template_;
    HWND window_ = nullptr;
    HACCEL accelerators_ = nullptr;
    std::map<int, TWin32MenuItem> items_;
    HWND client_ = nullptr;
    void LayOut();
};

namespace {

constexpr wchar_t kFrameClass[] = L"quelt.frame";
// The window's property that holds its menu template.
constexpr wchar_t kFrameMenuProperty[] = L"quelt.frame.menu";

// Whether the menu template makes `command` a checkable item.
bool IsCheckable(const TMenuTemplate* menu, int command) {
    if (!menu) return false;
    for (const TMenuPopup& popup : menu->Popups)
        for (const TMenuItem& item : popup.Items)
            if (item.Command == command) return item.Checkable;
    return false;
}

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

// Tab and Shift+Tab in a page of the client area (a child dialog, such as
// a tab's page) move the focus among that page's tab stops, as in a dialog.
// Only the Tab key goes to the dialog manager: Enter and Escape stay with
// the control that has the focus (a table's Enter activates its row), and
// Alt+letter with the tabs and the menu bar.
bool TabInPage(HWND frame, MSG& msg) {
    if (GetKeyState(VK_CONTROL) < 0) return false;  // Ctrl+Tab is the control's
    HWND page = nullptr;
    for (HWND w = msg.hwnd; w && w != frame; w = GetParent(w)) {
        wchar_t name[16] = {};
        if (GetClassNameW(w, name, 16) && lstrcmpW(name, L"#32770") == 0) page = w;
    }
    return page && IsDialogMessageW(page, &msg);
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
    if (menu) SetPropW(window_, kFrameMenuProperty, const_cast<TMenuTemplate*>(menu));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWidget::Proc));
    accelerators_ = win32::MakeAcceleratorTable(accelerators);
    HWND window = window_;
    HACCEL table = accelerators_;
    // The keys work while the window (or a control in it) is active: the
    // menu's accelerators, and Alt+letter for a tab of the client area
    // before the menu bar's.
    win32::SetMessageFilter(window, [window, table](MSG& msg) {
        if (table && TranslateAcceleratorW(window, table, &msg)) return true;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) return TabInPage(window, msg);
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

void TFrameWindow::TWidget::SetClient(HWND client) {
    client_ = client;
    LayOut();
}

// The status bar at the foot, the tabs over the rest (complex_controls.h);
// the client control, whatever it is, over the same rest.
void TFrameWindow::TWidget::LayOut() {
    if (!window_) return;
    const int statusHeight = LayOutFrameClient(window_);
    if (!client_ || !IsWindow(client_) || GetParent(client_) != window_) return;
    RECT area{};
    GetClientRect(window_, &area);
    SetWindowPos(client_, nullptr, 0, 0, area.right, std::max<LONG>(0, area.bottom - statusHeight),
                 SWP_NOZORDER | SWP_NOACTIVATE);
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
                // A checkable item's mark flips before its command runs.
                const int command = LOWORD(wParam);
                if (IsCheckable(template_, command))
                    if (HMENU holder = win32::MenuHolding(Menu(), command)) {
                        const UINT state = GetMenuState(holder, command, MF_BYCOMMAND);
                        CheckMenuItem(
                            holder, command,
                            MF_BYCOMMAND | ((state & MF_CHECKED) ? MF_UNCHECKED : MF_CHECKED));
                    }
                owner_.Dispatch(command);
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
            LayOut();
            break;
        case WM_DPICHANGED: {
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_NCDESTROY:
            RemovePropW(window, kFrameMenuProperty);
            win32::SetMessageFilter(window, {});
            window_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

const TMenuTemplate* win32::FrameMenuTemplate(HWND window) {
    return window ? static_cast<const TMenuTemplate*>(GetPropW(window, kFrameMenuProperty))
                  : nullptr;
}

TFrameWindow::TFrameWindow(TServices& services, const std::string& caption,
                           const TMenuTemplate* menu, TWindowHandle parent)
    : services_(services), widget_(std::make_unique<TWidget>(*this, caption, menu, parent)) {}

TFrameWindow::~TFrameWindow() = default;

TWindowHandle TFrameWindow::Window() const {
    return widget_->Window();
}

void TFrameWindow::SetIcon(const TIconTemplate& icon) {
    icon_ = &icon;
    win32::SetIconOf(widget_->Window(), icon);
}

void TFrameWindow::Show() {
    HWND window = widget_->Window();
    if (!window) return;
    int show = IsIconic(window) ? SW_RESTORE : SW_SHOW;
    if (widget_->ShowMaximized) show = SW_SHOWMAXIMIZED;
    widget_->ShowMaximized = false;
    ::ShowWindow(window, show);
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

void TFrameWindow::SetCaption(const std::string& caption) {
    if (HWND window = widget_->Window())
        win32::SetWindowTextWide(window, win32::WideFromUtf8(caption));
}

std::string TFrameWindow::Caption() const {
    HWND window = widget_->Window();
    return window ? win32::Utf8FromWide(win32::WindowTextOf(window)) : std::string();
}

void TFrameWindow::SetClient(TWindowHandle control) {
    widget_->SetClient(control);
}

void TFrameWindow::EnableCommand(int command, bool enabled) {
    HMENU holder = win32::MenuHolding(widget_->Menu(), command);
    if (!holder) return;
    EnableMenuItem(holder, static_cast<UINT>(command),
                   MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    if (HWND window = widget_->Window()) DrawMenuBar(window);
}

bool TFrameWindow::IsCommandEnabled(int command) const {
    HMENU holder = win32::MenuHolding(widget_->Menu(), command);
    return holder && !(GetMenuState(holder, static_cast<UINT>(command), MF_BYCOMMAND) &
                       (MF_GRAYED | MF_DISABLED));
}

void TFrameWindow::CheckCommand(int command, bool checked) {
    HMENU holder = win32::MenuHolding(widget_->Menu(), command);
    if (holder)
        CheckMenuItem(holder, static_cast<UINT>(command),
                      MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool TFrameWindow::IsCommandChecked(int command) const {
    HMENU holder = win32::MenuHolding(widget_->Menu(), command);
    return holder && (GetMenuState(holder, static_cast<UINT>(command), MF_BYCOMMAND) & MF_CHECKED);
}

namespace {

// Sizes and places are in pixels at 100% (96 dots per inch), as the
// program's windows are laid out: the window's own scale turns them into
// the screen's pixels and back.
int ToScreen(HWND window, int pixels) {
    return MulDiv(pixels, static_cast<int>(GetDpiForWindow(window)), 96);
}

int FromScreen(HWND window, int pixels) {
    return MulDiv(pixels, 96, static_cast<int>(GetDpiForWindow(window)));
}

}  // namespace

TWindowSize TFrameWindow::Size() const {
    RECT client{};
    HWND window = widget_->Window();
    if (!window || !GetClientRect(window, &client)) return {};
    return {FromScreen(window, client.right), FromScreen(window, client.bottom)};
}

// The client area's size: the frame and the menu bar come on top of it.
void TFrameWindow::Resize(int width, int height) {
    HWND window = widget_->Window();
    if (!window) return;
    width = ToScreen(window, width);
    height = ToScreen(window, height);
    RECT client{}, frame{};
    GetClientRect(window, &client);
    GetWindowRect(window, &frame);
    const int extraX = (frame.right - frame.left) - client.right;
    const int extraY = (frame.bottom - frame.top) - client.bottom;
    SetWindowPos(window, nullptr, 0, 0, width + extraX, height + extraY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps onto another line at the new width takes room.
    GetClientRect(window, &client);
    if (client.bottom != height || client.right != width) {
        GetWindowRect(window, &frame);
        SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + width - client.right,
                     frame.bottom - frame.top + height - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

TWindowPos TFrameWindow::Position() const {
    RECT frame{};
    HWND window = widget_->Window();
    if (!window || !GetWindowRect(window, &frame)) return {};
    return {FromScreen(window, frame.left), FromScreen(window, frame.top)};
}

void TFrameWindow::Move(int x, int y) {
    if (HWND window = widget_->Window())
        SetWindowPos(window, nullptr, ToScreen(window, x), ToScreen(window, y), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// The saved geometry: these four bytes, then the WINDOWPLACEMENT as the
// system lays it out (little-endian, its length first). A hex form of it is
// what the ini file keeps (TUserSettings::WriteBytes).
constexpr char kGeometryTag[] = {'q', 'w', 'p', '1'};

}  // namespace

std::string TFrameWindow::SaveGeometry() const {
    HWND window = widget_->Window();
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!window || !GetWindowPlacement(window, &placement)) return {};
    // Minimized counts as the state it came from.
    if (placement.showCmd == SW_SHOWMINIMIZED || placement.showCmd == SW_MINIMIZE)
        placement.showCmd =
            (placement.flags & WPF_RESTORETOMAXIMIZED) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    if (!IsWindowVisible(window) && widget_->ShowMaximized) placement.showCmd = SW_SHOWMAXIMIZED;
    std::string bytes(kGeometryTag, sizeof(kGeometryTag));
    bytes.append(reinterpret_cast<const char*>(&placement), sizeof(placement));
    return bytes;
}

bool TFrameWindow::RestoreGeometry(std::string_view saved) {
    HWND window = widget_->Window();
    WINDOWPLACEMENT placement{};
    if (!window || saved.size() != sizeof(kGeometryTag) + sizeof(placement) ||
        std::memcmp(saved.data(), kGeometryTag, sizeof(kGeometryTag)) != 0)
        return false;
    std::memcpy(&placement, saved.data() + sizeof(kGeometryTag), sizeof(placement));
    const RECT& r = placement.rcNormalPosition;
    if (placement.length != sizeof(placement) || r.right <= r.left || r.bottom <= r.top)
        return false;
    const bool maximized = placement.showCmd == SW_SHOWMAXIMIZED;
    placement.flags = 0;
    placement.ptMinPosition = {-1, -1};
    placement.ptMaxPosition = {-1, -1};
    // A hidden window stays hidden; it shows maximized when shown.
    if (!IsWindowVisible(window)) {
        placement.showCmd = SW_HIDE;
        widget_->ShowMaximized = maximized;
    } else {
        placement.showCmd = maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    }
    return SetWindowPlacement(window, &placement) != 0;
}

}  // namespace quelt
