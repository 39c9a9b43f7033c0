// The Win32 makers of the tabs control (platform/tabs.h) and the status bar
// (platform/status_bar.h). The tabs are a window of their own that holds a
// tab control and the pages, one shown at a time in the tab control's
// display area; what the pages' controls tell their parent goes on to the
// window the tabs stand in. The status bar is the common status window: the
// message in its first part, the panes after it at the right, each as wide
// as its text.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include <commctrl.h>

#include "platform/status_bar.h"
#include "platform/tabs.h"
#include "platform/win32/complex_controls.h"
#include "platform/win32/control_support.h"
#include "platform/win32/text.h"

namespace quelt {
namespace {

using win32::Scaled;
using win32::WideFromUtf8;

constexpr wchar_t kTabsClass[] = L"QueltTabs";
// Each property ties a window back to this code. The tabs and status bar properties hold the
// pointer to the C++ object, which the Of methods read, while the frame tabs property is only a
// mark that is tested for being non-null.
constexpr wchar_t kTabsProperty[] = L"QueltTabsControl";
constexpr wchar_t kFrameTabsProperty[] = L"QueltFrameTabs";
constexpr wchar_t kStatusBarProperty[] = L"QueltStatusBar";

// ---- Tabs -------------------------------------------------------------------------------

class TTabsControl : public TTabs {
  public:
    // Builds the host window and then the tab control filling it. If the host cannot be made,
    // host_ stays null and the constructor stops there, which MakeTabsControl checks through
    // Host().
    TTabsControl(HWND parent, int id, const RECT& pixels) : dpi_(win32::DpiOf(parent)) {
        win32::RegisterControlClass(kTabsClass, Proc);
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        // The returned handle is not stored here: Proc takes `this` from the last argument during
        // WM_NCCREATE and sets host_ before the call returns. WS_EX_CONTROLPARENT lets dialog
        // keyboard navigation go into the pages' controls.
        CreateWindowExW(WS_EX_CONTROLPARENT, kTabsClass, L"",
                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, pixels.left, pixels.top,
                        pixels.right - pixels.left, pixels.bottom - pixels.top, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
        if (!host_) return;
        tabs_ = CreateWindowExW(0, WC_TABCONTROLW, L"",
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0,
                                pixels.right - pixels.left, pixels.bottom - pixels.top, host_,
                                nullptr, instance, nullptr);
        SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(win32::MessageFont(dpi_)), FALSE);
    }

    HWND Host() const { return host_; }

    // Takes over `page` as the last tab and returns its index, or -1 when there is no page, no tab
    // control, or the insertion fails. A later tab leaves the selection alone, so its page is
    // hidden at once.
    int AddTab(TWindowHandle page, std::string_view text) override {
        HWND window = page;
        if (!window || !tabs_) return -1;
        // The page becomes a child of the tabs, whatever it was made as.
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        // SetParent does not change WS_CHILD or WS_POPUP by itself, so the style is rewritten
        // before the window moves under the host. WS_CLIPSIBLINGS keeps the pages, which share one
        // area, from painting over each other.
        SetWindowLongPtrW(window, GWL_STYLE,
                          (style & ~static_cast<LONG_PTR>(WS_POPUP | WS_CAPTION | WS_THICKFRAME)) |
                              WS_CHILD | WS_CLIPSIBLINGS);
        SetParent(window, host_);
        std::wstring wide = WideFromUtf8(text);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = wide.data();
        const int index = static_cast<int>(
            SendMessageW(tabs_, TCM_INSERTITEMW, pages_.size(), reinterpret_cast<LPARAM>(&item)));
        if (index < 0) return -1;
        // The index the tab control gives is used for both vectors, so that tab i, pages_[i] and
        // texts_[i] keep meaning the same tab.
        pages_.insert(pages_.begin() + index, window);
        texts_.insert(texts_.begin() + index, std::string(text));
        PlacePages();
        if (pages_.size() == 1) {
            // The first tab is the current one, as it is told.
            SendMessageW(tabs_, TCM_SETCURSEL, 0, 0);
            ShowCurrent();
            if (changed_) changed_(0);
        } else {
            ShowCurrent();
        }
        return index;
    }

    int TabCount() const override { return static_cast<int>(pages_.size()); }

    std::string TabText(int tab) const override {
        return tab >= 0 && tab < TabCount() ? texts_[static_cast<std::size_t>(tab)] : std::string();
    }

    // The tab control holds the only record of the current tab; with no selection it answers -1,
    // the same value given when there is no tab control.
    int CurrentTab() const override {
        return tabs_ ? static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)) : -1;
    }

    // An index out of range or the tab already current is ignored, so the callback does not run
    // for a call that changes nothing.
    void SetCurrentTab(int tab) override {
        if (tab < 0 || tab >= TabCount() || tab == CurrentTab()) return;
        // TCM_SETCURSEL sends no TCN_SELCHANGE, so the page switch and the callback that Proc does
        // for a user's click have to be done here as well.
        SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
        ShowCurrent();
        if (changed_) changed_(tab);
    }

    void SetOnChanged(std::function<void(int tab)> changed) override {
        changed_ = std::move(changed);
    }

    TWindowHandle Handle() override { return host_; }

    // The tab whose mnemonic ('&' before a letter) is `key`; -1 for none.
    int TabOfMnemonic(wchar_t key) const {
        // CharUpperW treats an argument whose high part is zero as a single character and returns
        // its uppercase form in the same way, so no string is needed. Both sides go through it,
        // which makes the match ignore case.
        const wchar_t upper = static_cast<wchar_t>(
            reinterpret_cast<UINT_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(key))));
        for (std::size_t t = 0; t < texts_.size(); ++t) {
            const std::wstring text = WideFromUtf8(texts_[t]);
            // Only the first single '&' of a text marks its mnemonic; "&&" stands for a literal
            // ampersand and is stepped over. In "A&&B&C" the pair at 1 and 2 is skipped, and the
            // '&' at 4 makes C the mnemonic. The bound i + 1 keeps text[i + 1] inside the string,
            // so a trailing '&' counts for nothing.
            for (std::size_t i = 0; i + 1 < text.size(); ++i) {
                if (text[i] != L'&') continue;
                if (text[i + 1] == L'&') {
                    ++i;
                    continue;
                }
                const wchar_t mark = static_cast<wchar_t>(
                    reinterpret_cast<UINT_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(text[i + 1]))));
                if (mark == upper) return static_cast<int>(t);
                break;
            }
        }
        return -1;
    }

    // Gives nullptr for a null handle and for a window without the property, so it can be asked
    // about arbitrary windows, as ChooseTabByMnemonic does.
    static TTabsControl* Of(HWND window) {
        return window ? static_cast<TTabsControl*>(GetPropW(window, kTabsProperty)) : nullptr;
    }

  private:
    // The window owns its object: the pointer is attached at WM_NCCREATE and the object deleted at
    // WM_NCDESTROY. Messages that come outside that span find no object and get the default
    // handling.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l) {
        if (message == WM_NCCREATE) {
            auto* self =
                static_cast<TTabsControl*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
            self->host_ = window;
            SetPropW(window, kTabsProperty, self);
            return DefWindowProcW(window, message, w, l);
        }
        TTabsControl* self = Of(window);
        if (!self) return DefWindowProcW(window, message, w, l);
        switch (message) {
            case WM_SIZE:
                // The first WM_SIZE can come while the host is still being created, before tabs_
                // exists. The tab control is resized before the pages because PlacePages reads its
                // client area.
                if (self->tabs_) MoveWindow(self->tabs_, 0, 0, LOWORD(l), HIWORD(l), TRUE);
                self->PlacePages();
                return 0;
            case WM_SETFONT:
                if (self->tabs_) SendMessageW(self->tabs_, WM_SETFONT, w, l);
                // A new font changes the height of the tabs and with it the display area, so the
                // pages are placed again.
                self->PlacePages();
                return 0;
            case WM_GETFONT:
                return self->tabs_ ? SendMessageW(self->tabs_, WM_GETFONT, 0, 0) : 0;
            case WM_SETFOCUS:
                if (self->tabs_) SetFocus(self->tabs_);
                return 0;
            case WM_NOTIFY: {
                const auto& header = *reinterpret_cast<NMHDR*>(l);
                // The tab control's own notifications end here. Those from other windows go to the
                // host's parent, and its answer is handed back to the sender.
                if (header.hwndFrom == self->tabs_) {
                    if (header.code == TCN_SELCHANGE) {
                        // TCN_SELCHANGE comes after the selection has moved, so CurrentTab()
                        // already gives the new tab.
                        self->ShowCurrent();
                        if (self->changed_) self->changed_(self->CurrentTab());
                    }
                    return 0;
                }
                return SendMessageW(GetParent(window), message, w, l);
            }
            case WM_COMMAND:
            case WM_DRAWITEM:
            case WM_MEASUREITEM:
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
                // The pages' controls speak to the window the tabs stand in.
                return SendMessageW(GetParent(window), message, w, l);
            case WM_NCDESTROY:
                RemovePropW(window, kTabsProperty);
                RemovePropW(window, kFrameTabsProperty);
                // After this the object is gone, so the line below uses nothing but the
                // procedure's own parameters.
                delete self;
                return DefWindowProcW(window, message, w, l);
            default:
                return DefWindowProcW(window, message, w, l);
        }
    }

    // Every page fills the display area; only the current one shows.
    void PlacePages() {
        // TCM_ADJUSTRECT with FALSE shrinks the control's client rectangle to the display area
        // below the tabs. The result is in the tab control's coordinates but is used in the
        // host's; the two agree because the tab control always sits at (0, 0) in the host.
        // HWND_TOP puts the pages above the tab control, their sibling, which would otherwise
        // cover them.
        if (!tabs_) return;
        RECT area{};
        GetClientRect(tabs_, &area);
        SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
        for (HWND page : pages_)
            SetWindowPos(page, HWND_TOP, area.left, area.top,
                         std::max<LONG>(area.right - area.left, 0),
                         std::max<LONG>(area.bottom - area.top, 0), SWP_NOACTIVATE);
    }

    void ShowCurrent() {
        // With no selection this is -1, which matches no page, so all of them are hidden.
        const int current = CurrentTab();
        for (int t = 0; t < TabCount(); ++t)
            ShowWindow(pages_[static_cast<std::size_t>(t)], t == current ? SW_SHOW : SW_HIDE);
    }

    HWND host_ = nullptr;
    HWND tabs_ = nullptr;
    UINT dpi_;
    std::vector<HWND> pages_;
    // The tab texts in UTF-8, in the same order as pages_, with the '&' marks still in them for
    // TabOfMnemonic.
    std::vector<std::string> texts_;
    std::function<void(int)> changed_;
};

// ---- Status bar ---------------------------------------------------------------------------

class TStatusBarControl : public TStatusBar {
  public:
    // Makes the bar with no size, since a status window works out its own place from its parent on
    // WM_SIZE. The property and the subclass are set before that message is sent, so Proc already
    // sees it.
    TStatusBarControl(HWND parent, int id, bool grip) {
        const DWORD style = WS_CHILD | WS_VISIBLE | (grip ? SBARS_SIZEGRIP : 0);
        bar_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", style, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), nullptr);
        if (!bar_) return;
        SendMessageW(bar_, WM_SETFONT,
                     reinterpret_cast<WPARAM>(win32::MessageFont(win32::DpiOf(parent))), FALSE);
        SetPropW(bar_, kStatusBarProperty, this);
        SetWindowSubclass(bar_, Proc, 1, reinterpret_cast<DWORD_PTR>(this));
        SendMessageW(bar_, WM_SIZE, 0, 0);
        LayOutParts();
    }

    HWND Handle() const { return bar_; }

    void ShowMessage(std::string_view text) override {
        // The message is kept as well as shown, because LayOutParts has to write it again whenever
        // the parts change.
        message_ = text;
        SetPartText(0, message_);
    }
    void ClearMessage() override { ShowMessage({}); }
    std::string Message() const override { return message_; }

    // Returns the pane's index, counted from 0 without the message part: pane p is part p + 1 of
    // the status window. An empty pane still gets the minimum width.
    int AddPane(std::string_view name) override {
        panes_.push_back({std::string(name), {}});
        LayOutParts();
        return static_cast<int>(panes_.size()) - 1;
    }

    void SetPaneText(int pane, std::string_view text) override {
        if (pane < 0 || pane >= static_cast<int>(panes_.size())) return;
        panes_[static_cast<std::size_t>(pane)].Text = text;
        // The text decides the pane's width, which moves the edges of the parts before it too, so
        // the whole bar is laid out again.
        LayOutParts();
    }

    std::string PaneText(int pane) const override {
        if (pane < 0 || pane >= static_cast<int>(panes_.size())) return {};
        return panes_[static_cast<std::size_t>(pane)].Text;
    }

    std::string PaneName(int pane) const {
        if (pane < 0 || pane >= static_cast<int>(panes_.size())) return {};
        return panes_[static_cast<std::size_t>(pane)].Name;
    }

    static TStatusBarControl* Of(HWND window) {
        return window ? static_cast<TStatusBarControl*>(GetPropW(window, kStatusBarProperty))
                      : nullptr;
    }

  private:
    struct TPane {
        std::string Name, Text;
    };

    // The bar's window owns the object, as with the tabs: WM_NCDESTROY takes off the subclass and
    // the property, then deletes it. The address of Proc and the id 1 must match those given to
    // SetWindowSubclass.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR,
                                 DWORD_PTR data) {
        auto* self = reinterpret_cast<TStatusBarControl*>(data);
        if (message == WM_NCDESTROY) {
            RemoveWindowSubclass(window, Proc, 1);
            RemovePropW(window, kStatusBarProperty);
            delete self;
            return DefSubclassProc(window, message, w, l);
        }
        // The status window handles the message first, so that LayOutParts measures with the new
        // size or font.
        const LRESULT result = DefSubclassProc(window, message, w, l);
        if (message == WM_SIZE || message == WM_SETFONT) self->LayOutParts();
        return result;
    }

    void SetPartText(int part, const std::string& text) {
        const std::wstring wide = WideFromUtf8(text);
        SendMessageW(bar_, SB_SETTEXTW, static_cast<WPARAM>(part),
                     reinterpret_cast<LPARAM>(wide.c_str()));
    }

    // The message takes what the panes leave; each pane is as wide as its text.
    void LayOutParts() {
        if (!bar_) return;
        RECT client{};
        GetClientRect(bar_, &client);
        const UINT dpi = win32::DpiOf(bar_);
        HDC dc = GetDC(bar_);
        // A fresh DC has the system's default font, so the bar's own font is selected for
        // measuring and the old one put back before the DC is released.
        const HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(bar_, WM_GETFONT, 0, 0)));
        std::vector<int> widths;
        int total = 0;
        for (const TPane& pane : panes_) {
            const std::wstring wide = WideFromUtf8(pane.Text);
            SIZE size{};
            GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
            // The text gets 16 units of room and the pane is at least 40 wide, both scaled to the
            // DPI. Where scaling leaves these as they are, a text 50 pixels wide gives 66 and one
            // 10 wide gives 40.
            const int width = std::max<int>(size.cx + Scaled(16, dpi), Scaled(40, dpi));
            widths.push_back(width);
            total += width;
        }
        SelectObject(dc, old);
        ReleaseDC(bar_, dc);
        // The size grip covers the right end of the bar, so about a scroll bar's width is added to
        // what the panes need.
        if (GetWindowLongPtrW(bar_, GWL_STYLE) & SBARS_SIZEGRIP)
            total += GetSystemMetricsForDpi(SM_CXVSCROLL, dpi);
        std::vector<int> edges;
        // SB_SETPARTS takes right edges, not widths, and -1 means up to the bar's right border.
        // With a client width of 500, panes of 66 and 40 and no grip, total is 106 and the edges
        // are 394, 460 and -1. In a narrow bar the message keeps its minimum and the panes are
        // pushed off to the right.
        int edge = std::max<int>(client.right - total, Scaled(40, dpi));
        edges.push_back(panes_.empty() ? -1 : edge);
        for (std::size_t p = 0; p < panes_.size(); ++p) {
            edge += widths[p];
            edges.push_back(p + 1 == panes_.size() ? -1 : edge);
        }
        SendMessageW(bar_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
        // Parts may have been added just now, so every text is sent again once the parts exist.
        SetPartText(0, message_);
        for (std::size_t p = 0; p < panes_.size(); ++p)
            SetPartText(static_cast<int>(p) + 1, panes_[p].Text);
    }

    HWND bar_ = nullptr;
    std::string message_;
    std::vector<TPane> panes_;
};

// Finds the first status window directly under the frame that carries a TStatusBarControl; status
// windows made by other code lack the property and are passed over.
HWND FrameStatusBar(HWND frame) {
    for (HWND child = FindWindowExW(frame, nullptr, STATUSCLASSNAMEW, nullptr); child;
         child = FindWindowExW(frame, child, STATUSCLASSNAMEW, nullptr))
        if (TStatusBarControl::Of(child)) return child;
    return nullptr;
}

// Looks only for tabs that MakeTabs has marked. Tabs made through MakeTabsControl alone keep their
// given place, as LayOutFrameClient does not find them.
HWND FrameTabs(HWND frame) {
    for (HWND child = FindWindowExW(frame, nullptr, kTabsClass, nullptr); child;
         child = FindWindowExW(frame, child, kTabsClass, nullptr))
        if (GetPropW(child, kFrameTabsProperty)) return child;
    return nullptr;
}

}  // namespace

// On success the object belongs to the returned window and goes when that window is destroyed, so
// callers must not delete it.
HWND MakeTabsControl(HWND parent, int id, const RECT& pixels) {
    auto* tabs = new TTabsControl(parent, id, pixels);
    if (HWND handle = tabs->Host()) return handle;
    delete tabs;
    return nullptr;
}

TTabs* TabsOfControl(HWND control) {
    return TTabsControl::Of(control);
}

TTabs* MakeTabs(TWindowHandle parent) {
    RECT client{};
    GetClientRect(parent, &client);
    HWND host = MakeTabsControl(parent, 0, client);
    if (!host) return nullptr;
    // The mark has to be set before the layout call, which finds the tabs by it. The tabs start
    // out over the whole client area, and the layout then leaves room for a status bar if there is
    // one.
    SetPropW(host, kFrameTabsProperty, reinterpret_cast<HANDLE>(1));
    LayOutFrameClient(parent);
    return TTabsControl::Of(host);
}

bool ChooseTabByMnemonic(HWND window, wchar_t key) {
    struct TSearch {
        wchar_t Key;
        bool Done = false;
    } search{key};
    // The search starts at the top-level window and goes through its descendants at every depth,
    // ending at the first visible tabs control with a match. IsWindowVisible also fails when a
    // parent is hidden, so tabs nested in a page that is not showing are skipped.
    EnumChildWindows(
        GetAncestor(window, GA_ROOT),
        [](HWND child, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<TSearch*>(data);
            TTabsControl* tabs = TTabsControl::Of(child);
            if (!tabs || !IsWindowVisible(child)) return TRUE;
            const int tab = tabs->TabOfMnemonic(s.Key);
            if (tab < 0) return TRUE;
            tabs->SetCurrentTab(tab);
            // Set even when the tab was already current and SetCurrentTab did nothing: the key
            // counts as used.
            s.Done = true;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Done;
}

// A bar made this way has no size grip; StatusBarOf decides on the grip from the frame. The window
// owns the object here too.
HWND MakeStatusBarControl(HWND parent, int id) {
    auto* bar = new TStatusBarControl(parent, id, false);
    if (HWND handle = bar->Handle()) return handle;
    delete bar;
    return nullptr;
}

TStatusBar* StatusBarOfControl(HWND control) {
    return TStatusBarControl::Of(control);
}

std::string StatusBarPaneName(HWND control, int pane) {
    const TStatusBarControl* bar = TStatusBarControl::Of(control);
    return bar ? bar->PaneName(pane) : std::string();
}

// Makes the frame's status bar on the first call and gives back the same one later. The reference
// holds only as long as the bar's window lives.
TStatusBar& StatusBarOf(TWindowHandle window) {
    if (HWND bar = FrameStatusBar(window)) return *TStatusBarControl::Of(bar);
    // Only a frame the user can resize gets the grip.
    const bool grip = GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME;
    auto* bar = new TStatusBarControl(window, 0, grip);
    LayOutFrameClient(window);
    return *bar;
}

// Puts the status bar at the foot and gives the marked tabs the rest, returning the bar's height,
// or 0 without one. Both MakeTabs and StatusBarOf call it, so the two can be made in either order.
int LayOutFrameClient(HWND frame) {
    RECT client{};
    GetClientRect(frame, &client);
    int height = 0;
    if (HWND bar = FrameStatusBar(frame)) {
        SendMessageW(bar, WM_SIZE, 0, 0);  // the status window places itself at the foot
        RECT rect{};
        GetWindowRect(bar, &rect);
        height = rect.bottom - rect.top;
    }
    // In a client area 600 high with a bar of 23, the tabs get 577; a frame lower than its bar
    // gives them 0 rather than a negative height.
    if (HWND tabs = FrameTabs(frame))
        MoveWindow(tabs, 0, 0, client.right, std::max<LONG>(client.bottom - height, 0), TRUE);
    return height;
}

}  // namespace quelt
