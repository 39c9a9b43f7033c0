#include "platform/win32/controls.h"

#include <commctrl.h>

#include "platform/win32/complex_controls.h"
#include "platform/win32/text.h"

namespace quelt {
namespace {

// Subclass ids of the backend's own control behaviour.
constexpr UINT_PTR kPushButtonSubclass = 1;
// The property that marks the push buttons made here.
constexpr const wchar_t* kPushButtonMark = L"quelt.pushbutton";

// Rows a drop-down list shows when it opens.
constexpr int kDropDownRows = 12;

using TMaker = HWND (*)(const TControlTemplate& c, const TControlSite& site);

HWND Create(const wchar_t* cls, const TControlTemplate& c, const TControlSite& site, DWORD style,
            DWORD exStyle = 0, const std::wstring& text = {}) {
    const RECT& r = site.Pixels;
    style |= WS_CHILD | WS_VISIBLE;
    if (c.Style & kTabStop) style |= WS_TABSTOP;
    if (c.Style & kDisabled) style |= WS_DISABLED;
    return CreateWindowExW(exStyle, cls, text.c_str(), style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, site.Parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.Id)),
                           GetModuleHandleW(nullptr), nullptr);
}

std::wstring TextOf(const TControlTemplate& c) {
    return win32::WideFromUtf8(c.Text);
}

// A static that the program fills (one with an id) shows its text as it
// is, '&' included; a label marks its mnemonic, unless kNoPrefix.
HWND MakeStatic(const TControlTemplate& c, const TControlSite& site) {
    DWORD style = (c.Style & kCentered) ? SS_CENTER : SS_LEFT;
    if ((c.Style & kNoPrefix) || c.Id != -1) style |= SS_NOPREFIX;
    return Create(WC_STATICW, c, site, style, 0, TextOf(c));
}

// An edit, and a simple combo box, whose list is never filled: a one-line
// field that always has a frame. Without auto-scroll it takes no more text
// than it can show, as a Windows edit does.
HWND MakeEdit(const TControlTemplate& c, const TControlSite& site) {
    DWORD style = ES_LEFT;
    if (c.Style & kAutoHScroll) style |= ES_AUTOHSCROLL;
    const bool frame = c.Kind == TControlKind::ComboBox || (c.Style & kBorder);
    return Create(WC_EDITW, c, site, style, frame ? WS_EX_CLIENTEDGE : 0, TextOf(c));
}

// Push buttons never become the default merely by having the focus: they
// tell the dialog manager they are no push buttons of its (it would move
// the default along with the focus), and take Enter themselves while they
// have the focus, as they take Space.
LRESULT CALLBACK PushButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR) {
    switch (message) {
        case WM_GETDLGCODE: {
            LRESULT code = DefSubclassProc(hwnd, message, wParam, lParam);
            code &= ~(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
                msg->wParam == VK_RETURN)
                code |= DLGC_WANTMESSAGE;
            return code | DLGC_BUTTON;
        }
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) {
                if (IsWindowEnabled(hwnd)) SendMessageW(hwnd, BM_CLICK, 0, 0);
                return 0;
            }
            break;
        case WM_CHAR:
            if (wParam == L'\r') return 0;
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(hwnd, PushButtonProc, kPushButtonSubclass);
            RemovePropW(hwnd, kPushButtonMark);
            break;
        default:
            break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

HWND MakePushButton(const TControlTemplate& c, const TControlSite& site) {
    const DWORD style = c.Kind == TControlKind::DefPushButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    HWND button = Create(WC_BUTTONW, c, site, style, 0, TextOf(c));
    if (!button) return button;
    SetWindowSubclass(button, PushButtonProc, kPushButtonSubclass, 0);
    SetPropW(button, kPushButtonMark, reinterpret_cast<HANDLE>(1));
    return button;
}

HWND MakeCheckBox(const TControlTemplate& c, const TControlSite& site) {
    return Create(WC_BUTTONW, c, site, BS_AUTOCHECKBOX, 0, TextOf(c));
}

HWND MakeRadioButton(const TControlTemplate& c, const TControlSite& site) {
    return Create(WC_BUTTONW, c, site, BS_AUTORADIOBUTTON, 0, TextOf(c));
}

HWND MakeGroupBox(const TControlTemplate& c, const TControlSite& site) {
    return Create(WC_BUTTONW, c, site, BS_GROUPBOX, 0, TextOf(c));
}

HWND MakeBlackFrame(const TControlTemplate& c, const TControlSite& site) {
    return Create(WC_STATICW, c, site, SS_BLACKFRAME);
}

// TABs expanded at tab stops (every 32 dialog units until SetTabStops);
// the template's order of lines is kept (kSorted is recorded only).
HWND MakeListBox(const TControlTemplate& c, const TControlSite& site) {
    DWORD style = LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
    if (c.Style & kNotify) style |= LBS_NOTIFY;
    if (c.Style & kExpandTabs) style |= LBS_USETABSTOPS;
    if (c.Style & kVScroll) style |= LBS_DISABLENOSCROLL;
    return Create(WC_LISTBOXW, c, site, style, (c.Style & kBorder) ? WS_EX_CLIENTEDGE : 0);
}

// The user's choice dispatches the control's id, as a click on a button.
// The window's height is that of the open list; the closed box takes the
// height its font needs.
HWND MakeDropDownList(const TControlTemplate& c, const TControlSite& site) {
    TControlSite open = site;
    open.Pixels.bottom += kDropDownRows * (site.Pixels.bottom - site.Pixels.top);
    return Create(WC_COMBOBOXW, c, open, CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL);
}

// The number's edit; its arrows (an up-down control) come with
// SetNumberRange's first call or at once (TControlHost::MakeControls).
HWND MakeNumberField(const TControlTemplate& c, const TControlSite& site) {
    return Create(WC_EDITW, c, site, ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
}

HWND MakeTable(const TControlTemplate& c, const TControlSite& site) {
    return MakeTableControl(site.Parent, c.Id, site.Pixels, c.Style);
}

HWND MakeTabs(const TControlTemplate& c, const TControlSite& site) {
    return MakeTabsControl(site.Parent, c.Id, site.Pixels);
}

HWND MakeStatusBar(const TControlTemplate& c, const TControlSite& site) {
    return MakeStatusBarControl(site.Parent, c.Id);
}

// Named to screen readers by the template's name until the program says
// more (SetAccessibleName).
HWND MakeCanvas(const TControlTemplate& c, const TControlSite& site) {
    return MakeCanvasControl(site.Parent, c.Id, site.Pixels,
                             c.AccessibleName.empty() ? c.Text : c.AccessibleName);
}

struct TKindRow {
    TControlKind Kind;
    TMaker Make;
};

constexpr TKindRow kKinds[] = {
    {TControlKind::Static, MakeStatic},
    {TControlKind::Edit, MakeEdit},
    {TControlKind::PushButton, MakePushButton},
    {TControlKind::DefPushButton, MakePushButton},
    {TControlKind::CheckBox, MakeCheckBox},
    {TControlKind::GroupBox, MakeGroupBox},
    {TControlKind::BlackFrame, MakeBlackFrame},
    {TControlKind::ListBox, MakeListBox},
    {TControlKind::ComboBox, MakeEdit},
    {TControlKind::Table, MakeTable},
    {TControlKind::NumberField, MakeNumberField},
    {TControlKind::Tabs, MakeTabs},
    {TControlKind::StatusBar, MakeStatusBar},
    {TControlKind::RadioButton, MakeRadioButton},
    {TControlKind::DropDownList, MakeDropDownList},
    {TControlKind::Canvas, MakeCanvas},
};

}  // namespace

HWND MakeControl(const TControlTemplate& c, const TControlSite& site) {
    HWND control = nullptr;
    for (const TKindRow& row : kKinds)
        if (row.Kind == c.Kind) control = row.Make(c, site);
    // A kind without a maker shows as an empty area rather than not at all.
    if (!control) control = Create(WC_STATICW, c, site, SS_LEFT);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(site.Font), FALSE);
    if (!c.ToolTip.empty()) SetControlToolTip(control, c.ToolTip);
    return control;
}

bool IsPushButton(HWND control) {
    return control && GetPropW(control, kPushButtonMark) != nullptr;
}

std::wstring ClassOf(HWND control) {
    wchar_t name[64] = {};
    const int length = GetClassNameW(control, name, 64);
    std::wstring cls(name, length > 0 ? static_cast<std::size_t>(length) : 0);
    CharUpperBuffW(cls.data(), static_cast<DWORD>(cls.size()));
    return cls;
}

}  // namespace quelt
