// The by-id calls of TControlHost on Win32, for dialogs and pages alike, and
// the controls of a template made into a host's window. What a host keeps
// besides its controls (number fields, search fields, suggestion lists, the
// tips of list-box lines) lives in its THostState while the controls exist.
#include "platform/control_host.h"

#include <algorithm>
#include <cwchar>
#include <unordered_map>

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include "platform/win32/complex_controls.h"
#include "platform/win32/control_host.h"
#include "platform/win32/controls.h"
#include "platform/win32/suggestion_list.h"
#include "platform/win32/text.h"

namespace quelt {

namespace win32 {

THostState::THostState() = default;
THostState::~THostState() = default;

namespace {

std::unordered_map<const TControlHost*, std::unique_ptr<THostState>>& States() {
    static std::unordered_map<const TControlHost*, std::unique_ptr<THostState>> states;
    return states;
}

}  // namespace

THostState* HostStateOf(const TControlHost& host) {
    auto it = States().find(&host);
    return it == States().end() ? nullptr : it->second.get();
}

const TControlTemplate* ControlTemplateOf(const TDialogTemplate& tmpl, int id) {
    if (id == -1) return nullptr;
    for (const TControlTemplate& c : tmpl.Controls)
        if (c.Id == id) return &c;
    return nullptr;
}

}  // namespace win32

namespace {

using win32::THostState;

// ---- Screen readers ---------------------------------------------------------

// Names and descriptions for screen readers through dynamic annotation;
// nullptr where the system has none (then the standard controls' own
// names stand).
IAccPropServices* Annotations() {
    static IAccPropServices* services = [] {
        IAccPropServices* s = nullptr;
        const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (FAILED(init) && init != RPC_E_CHANGED_MODE) return s;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IAccPropServices, reinterpret_cast<void**>(&s))))
            s = nullptr;
        return s;
    }();
    return services;
}

void Annotate(HWND control, const MSAAPROPID& property, std::string_view text) {
    IAccPropServices* services = Annotations();
    if (!services || !control) return;
    if (text.empty()) {
        MSAAPROPID props[] = {property};
        services->ClearHwndProps(control, OBJID_CLIENT, CHILDID_SELF, props, 1);
        return;
    }
    const std::wstring wide = win32::WideFromUtf8(text);
    services->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, property, wide.c_str());
}

bool HasStyle(HWND hwnd, DWORD style) {
    return (static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & style) == style;
}

bool IsButtonKind(TControlKind kind) {
    return kind == TControlKind::CheckBox || kind == TControlKind::RadioButton;
}

}  // namespace

TControlHost::~TControlHost() {
    win32::States().erase(this);
}

// Each control in template order, so that Z order is template order: a
// field's label, the static before it, names it to screen readers.
void TControlHost::MakeControls(const TDialogTemplate& tmpl, TWindowHandle parent) {
    HWND hwnd = parent;
    auto owned = std::make_unique<THostState>();
    THostState& state = *owned;
    win32::States()[this] = std::move(owned);
    state.Template = &tmpl;
    state.Window = hwnd;
    state.Command = [this](int id) { ControlCommand(id); };
    state.Notify = [this](int id, TNotify code) { ControlNotify(id, code); };
    RECT units{0, 0, 4, 8};
    MapDialogRect(hwnd, &units);
    state.BaseX = std::max<LONG>(1, units.right);
    state.BaseY = std::max<LONG>(1, units.bottom);

    const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    const std::vector<int> tabOrder = TabOrderOf(tmpl);
    bool afterRadio = false;
    for (std::size_t i = 0; i < tmpl.Controls.size(); ++i) {
        const TControlTemplate& c = tmpl.Controls[i];
        // Edges are converted, not sizes, so that controls that meet in
        // dialog units meet in pixels too.
        RECT pixels{c.Rect.X, c.Rect.Y, c.Rect.X + c.Rect.W, c.Rect.Y + c.Rect.H};
        MapDialogRect(hwnd, &pixels);
        TControlTemplate made = c;
        if (c.Id != -1 && std::find(tabOrder.begin(), tabOrder.end(), c.Id) != tabOrder.end())
            made.Style |= kTabStop;
        HWND control = MakeControl(made, {hwnd, pixels, font});
        // Each control starts a group but radio buttons that follow one
        // another: arrows move within such a run, and automatic radio
        // buttons exclude each other in it.
        const bool radio = c.Kind == TControlKind::RadioButton;
        if (!(radio && afterRadio))
            SetWindowLongPtrW(control, GWL_STYLE, GetWindowLongPtrW(control, GWL_STYLE) | WS_GROUP);
        afterRadio = radio;
        if (c.Kind == TControlKind::NumberField) {
            HWND arrows = CreateWindowExW(
                0, UPDOWN_CLASSW, L"",
                WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS |
                    UDS_HOTTRACK | ((c.Style & kDisabled) ? WS_DISABLED : 0),
                0, 0, 0, 0, hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
            SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(control), 0);
            SendMessageW(arrows, UDM_SETRANGE32, static_cast<WPARAM>(-1000000), 1000000);
            state.UpDowns[c.Id] = arrows;
            state.Numbers[c.Id] = TNumberFormat{};
        }
        if (c.Kind == TControlKind::DefPushButton) {
            state.DefaultId = c.Id;
            SendMessageW(hwnd, DM_SETDEFID, static_cast<WPARAM>(c.Id), 0);
        }
        if (c.Id != -1) controls_[c.Id] = control;
        ordered_.push_back(control);
        if (c.Kind == TControlKind::NumberField) SetNumber(c.Id, 0);
        // A static is named by the text it shows; a field by its label, which
        // the system finds before it in Z order (template order), unless it
        // has a name of its own.
        if (c.Kind != TControlKind::Static && !c.AccessibleName.empty())
            Annotate(control, PROPID_ACC_NAME, c.AccessibleName);
        const std::string_view description = AccessibleDescriptionOf(tmpl, i);
        if (!description.empty()) Annotate(control, PROPID_ACC_DESCRIPTION, description);
    }
    // One default push button: the last the template names, as when each
    // was made the default in turn.
    for (HWND control : ordered_)
        if (IsPushButton(control) && GetDlgCtrlID(control) != state.DefaultId)
            SendMessageW(control, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

void TControlHost::ForgetControls() {
    controls_.clear();
    ordered_.clear();
    win32::States().erase(this);
}

std::string TControlHost::GetText(int id) const {
    HWND control = Control(id);
    return control ? win32::Utf8FromWide(win32::WindowTextOf(control)) : std::string();
}

void TControlHost::SetText(int id, std::string_view text, TCaret caret) {
    HWND control = Control(id);
    if (!control) return;
    const std::wstring wide = win32::WideFromContent(text);
    // A static's text is its name to a screen reader; the system tells it
    // of every change, so an unchanged text is not set again.
    if (win32::WindowTextOf(control) == wide && ClassOf(control) != L"EDIT") return;
    win32::SetWindowTextWide(control, wide);
    if (ClassOf(control) == L"EDIT") {
        const auto at = caret == TCaret::End ? static_cast<WPARAM>(wide.size()) : 0;
        SendMessageW(control, EM_SETSEL, at, static_cast<LPARAM>(at));
        SendMessageW(control, EM_SCROLLCARET, 0, 0);
    }
}

std::string TControlHost::GetPathText(int id) const {
    HWND control = Control(id);
    return control ? win32::PathFromWide(win32::WindowTextOf(control)) : std::string();
}

void TControlHost::SetPathText(int id, std::string_view path) {
    HWND control = Control(id);
    if (!control) return;
    win32::SetWindowTextWide(control, win32::WideFromPath(path));
    if (ClassOf(control) == L"EDIT") SendMessageW(control, EM_SETSEL, 0, 0);
}

void TControlHost::Enable(int id, bool enabled) {
    HWND control = Control(id);
    if (!control) return;
    EnableWindow(control, enabled);
    if (THostState* state = win32::HostStateOf(*this))
        if (auto up = state->UpDowns.find(id); up != state->UpDowns.end())
            EnableWindow(up->second, enabled);
}

bool TControlHost::IsEnabled(int id) const {
    HWND control = Control(id);
    return control && IsWindowEnabled(control);
}

bool TControlHost::IsChecked(int id) const {
    const THostState* state = win32::HostStateOf(*this);
    const TControlTemplate* c = state ? win32::ControlTemplateOf(*state->Template, id) : nullptr;
    HWND control = Control(id);
    return c && control && IsButtonKind(c->Kind) &&
           SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A radio button checked by the program unchecks the host's others, as
// the user's click does.
void TControlHost::SetCheck(int id, bool checked) {
    const THostState* state = win32::HostStateOf(*this);
    const TControlTemplate* c = state ? win32::ControlTemplateOf(*state->Template, id) : nullptr;
    HWND control = Control(id);
    if (!c || !control || !IsButtonKind(c->Kind)) return;
    SendMessageW(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (c->Kind != TControlKind::RadioButton || !checked) return;
    for (std::size_t i = 0; i < ordered_.size(); ++i)
        if (state->Template->Controls[i].Kind == TControlKind::RadioButton &&
            ordered_[i] != control)
            SendMessageW(ordered_[i], BM_SETCHECK, BST_UNCHECKED, 0);
}

// The first item is chosen once there are items, as a list the user picks
// from always shows one.
void TControlHost::SetItems(int id, const std::vector<std::string>& items) {
    HWND control = Control(id);
    if (!control || ClassOf(control) != L"COMBOBOX") return;
    SendMessageW(control, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items) {
        const std::wstring text = win32::WideFromUtf8(item);
        SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    if (!items.empty()) SendMessageW(control, CB_SETCURSEL, 0, 0);
}

int TControlHost::GetSelIndex(int id) const {
    HWND control = Control(id);
    if (!control) return -1;
    const std::wstring cls = ClassOf(control);
    LRESULT index = -1;
    if (cls == L"COMBOBOX") index = SendMessageW(control, CB_GETCURSEL, 0, 0);
    if (cls == L"LISTBOX") index = SendMessageW(control, LB_GETCURSEL, 0, 0);
    return index < 0 ? -1 : static_cast<int>(index);
}

void TControlHost::SetSelIndex(int id, int index) {
    HWND control = Control(id);
    if (!control) return;
    const std::wstring cls = ClassOf(control);
    if (cls == L"COMBOBOX") SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (cls == L"LISTBOX") SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {

HWND ListBox(HWND control) {
    return control && ClassOf(control) == L"LISTBOX" ? control : nullptr;
}

}  // namespace

void TControlHost::AddString(int id, std::string_view text) {
    InsertString(id, -1, text);
}

void TControlHost::InsertString(int id, int index, std::string_view text) {
    HWND list = ListBox(Control(id));
    if (!list) return;
    const int count = GetCount(id);
    if (index < 0 || index > count) index = count;
    const std::wstring wide = win32::WideFromContent(text);
    SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(wide.c_str()));
    THostState* state = win32::HostStateOf(*this);
    if (auto tips = state->ItemTips.find(id); tips != state->ItemTips.end()) {
        std::vector<std::wstring>& lines = tips->second;
        if (static_cast<int>(lines.size()) >= index)
            lines.insert(lines.begin() + index, std::wstring());
    }
}

void TControlHost::DeleteString(int id, int index) {
    HWND list = ListBox(Control(id));
    if (!list || index < 0) return;
    SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    THostState* state = win32::HostStateOf(*this);
    if (auto tips = state->ItemTips.find(id); tips != state->ItemTips.end()) {
        std::vector<std::wstring>& lines = tips->second;
        if (index < static_cast<int>(lines.size())) lines.erase(lines.begin() + index);
    }
}

void TControlHost::ClearList(int id) {
    HWND list = ListBox(Control(id));
    if (!list) return;
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    win32::HostStateOf(*this)->ItemTips.erase(id);
}

int TControlHost::GetCount(int id) const {
    HWND list = ListBox(Control(id));
    const LRESULT count = list ? SendMessageW(list, LB_GETCOUNT, 0, 0) : 0;
    return count < 0 ? 0 : static_cast<int>(count);
}

namespace {

constexpr UINT_PTR kItemTipSubclass = 0x4954;

// The line under the pointer changes: the tip shown goes, and the next
// one is asked for (TTN_GETDISPINFO) when the pointer rests again.
LRESULT CALLBACK ItemTipListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR tip) {
    if (message == WM_MOUSEMOVE) {
        const LRESULT hit = SendMessageW(hwnd, LB_ITEMFROMPOINT, 0, lParam);
        const auto line = static_cast<LONG_PTR>(HIWORD(hit) ? -1 : LOWORD(hit));
        if (GetWindowLongPtrW(hwnd, GWLP_USERDATA) != line + 1) {
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, line + 1);
            SendMessageW(reinterpret_cast<HWND>(tip), TTM_POP, 0, 0);
        }
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, ItemTipListProc, kItemTipSubclass);
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

// One tooltip control per list box with line tips, asking the dialog for
// the text of the line under the pointer.
void TControlHost::SetItemToolTip(int id, int index, std::string_view text) {
    HWND list = ListBox(Control(id));
    const int count = GetCount(id);
    if (!list || index < 0 || index >= count) return;
    THostState& state = *win32::HostStateOf(*this);
    std::vector<std::wstring>& lines = state.ItemTips[id];
    if (static_cast<int>(lines.size()) < count) lines.resize(static_cast<std::size_t>(count));
    lines[static_cast<std::size_t>(index)] = win32::WideFromContent(text);
    HWND& tip = state.ItemTipWindows[id];
    if (tip) return;
    tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, state.Window, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = state.Window;
    tool.uId = reinterpret_cast<UINT_PTR>(list);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 600);
    SetWindowSubclass(list, ItemTipListProc, kItemTipSubclass, reinterpret_cast<DWORD_PTR>(tip));
}

// TAB stops in dialog units from the list's client edge, which is where the
// list box counts them from.
void TControlHost::SetTabStops(int id, std::vector<int> dialogX) {
    HWND list = ListBox(Control(id));
    if (!list || !HasStyle(list, LBS_USETABSTOPS)) return;
    const THostState& state = *win32::HostStateOf(*this);
    POINT origin{0, 0};
    MapWindowPoints(list, state.Window, &origin, 1);
    std::vector<INT> stops;
    for (int x : dialogX) {
        const int pixels = MulDiv(x, state.BaseX, 4) - origin.x;
        // Two pixels of the list's own margin before the text.
        const int units = MulDiv(pixels - 2, 4, state.BaseX);
        if (units > 0) stops.push_back(units);
    }
    std::sort(stops.begin(), stops.end());
    SendMessageW(list, LB_SETTABSTOPS, stops.size(),
                 reinterpret_cast<LPARAM>(stops.empty() ? nullptr : stops.data()));
    InvalidateRect(list, nullptr, TRUE);
}

namespace {

// `text` with its middle left out (an ellipsis in its place) so that it
// fits `width` pixels in `font`; whole when it fits.
std::wstring ElidedMiddle(HWND w, const std::wstring& text, int width) {
    HDC dc = GetDC(w);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(w, WM_GETFONT, 0, 0)));
    const auto fits = [&](const std::wstring& s) {
        SIZE size{};
        GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &size);
        return size.cx <= width;
    };
    const auto cut = [&](std::size_t kept) {
        const std::size_t left = (kept + 1) / 2;
        return text.substr(0, left) + L"\u2026" + text.substr(text.size() - kept / 2);
    };
    std::wstring shown = text;
    if (!fits(text)) {
        std::size_t low = 0, high = text.size() - 1;  // the most characters kept that fit
        while (low < high) {
            const std::size_t mid = (low + high + 1) / 2;
            if (fits(cut(mid)))
                low = mid;
            else
                high = mid - 1;
        }
        shown = cut(low);
    }
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return shown;
}

}  // namespace

// One line, the path's middle left out when it does not fit; the form
// names the whole path to a screen reader (SetAccessibleDescription).
void TControlHost::SetElidedPathText(int id, std::string_view path) {
    HWND label = Control(id);
    if (!label || ClassOf(label) != L"STATIC") return;
    LONG_PTR style = GetWindowLongPtrW(label, GWL_STYLE);
    style = (style & ~static_cast<LONG_PTR>(SS_TYPEMASK | SS_ELLIPSISMASK)) | SS_LEFTNOWORDWRAP |
            SS_NOPREFIX;
    SetWindowLongPtrW(label, GWL_STYLE, style);
    RECT client{};
    GetClientRect(label, &client);
    const std::wstring shown = ElidedMiddle(label, win32::WideFromPath(path), client.right);
    if (win32::WindowTextOf(label) != shown) win32::SetWindowTextWide(label, shown);
    InvalidateRect(label, nullptr, TRUE);
}

void TControlHost::SetAccessibleDescription(int id, std::string_view text) {
    Annotate(Control(id), PROPID_ACC_DESCRIPTION, text);
}

void TControlHost::SetToolTip(int id, std::string_view text) {
    if (HWND control = Control(id)) SetControlToolTip(control, text);
}

void TControlHost::SetFocus(int id) {
    if (HWND control = Control(id)) ::SetFocus(control);
}

// The style the button shows and the dialog's default id go together; the
// dialog manager moves neither with the focus (controls.cpp).
void TControlHost::SetButtonStyle(int id, TButtonStyle style) {
    HWND button = Control(id);
    if (!button || !IsPushButton(button)) return;
    THostState& state = *win32::HostStateOf(*this);
    if (style == TButtonStyle::DefPush) {
        for (HWND other : ordered_)
            if (other != button && IsPushButton(other) && IsDefaultButton(GetDlgCtrlID(other)))
                SendMessageW(other, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        state.DefaultId = id;
        SendMessageW(state.Window, DM_SETDEFID, static_cast<WPARAM>(id), 0);
    } else {
        SendMessageW(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (state.DefaultId == id) state.DefaultId = 0;
    }
}

bool TControlHost::IsDefaultButton(int id) const {
    HWND button = Control(id);
    return button && IsPushButton(button) &&
           (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

void TControlHost::SetCompletions(int id, const std::vector<std::string>& values) {
    HWND edit = Control(id);
    if (!edit || ClassOf(edit) != L"EDIT") return;
    std::vector<std::wstring> texts;
    for (const std::string& value : values) texts.push_back(win32::WideFromPath(value));
    std::unique_ptr<TSuggestionList>& list = win32::HostStateOf(*this)->Suggestions[id];
    if (!list) list = std::make_unique<TSuggestionList>(edit);
    list->SetValues(std::move(texts));
}

TTable* TControlHost::TableOf(int id) const {
    HWND control = Control(id);
    return control ? TableOfControl(control) : nullptr;
}

TTabs* TControlHost::TabsOf(int id) const {
    HWND control = Control(id);
    return control ? TabsOfControl(control) : nullptr;
}

TStatusBar* TControlHost::StatusBarOf(int id) const {
    HWND control = Control(id);
    return control ? StatusBarOfControl(control) : nullptr;
}

TCanvasControl TControlHost::CanvasOf(int id) const {
    HWND control = Control(id);
    platform::TCanvasView* view = control ? CanvasOfControl(control) : nullptr;
    return view ? TCanvasControl{view, control} : TCanvasControl{};
}

namespace win32 {

int HostIdOf(const TControlHost& host, HWND window) {
    const THostState* state = HostStateOf(host);
    if (!state) return 0;
    for (HWND w = window; w && w != state->Window; w = GetParent(w)) {
        if (GetParent(w) != state->Window) continue;
        for (std::size_t i = 0; i < state->Template->Controls.size(); ++i)
            if (host.ControlAt(i) == w) return state->Template->Controls[i].Id;
        for (const auto& [id, arrows] : state->UpDowns)
            if (arrows == w) return id;
    }
    return 0;
}

bool HostCommand(TControlHost& host, int id, int code, HWND control) {
    THostState* state = HostStateOf(host);
    const TControlTemplate* c = state ? ControlTemplateOf(*state->Template, id) : nullptr;
    if (!c || host.Control(id) != control) return false;
    switch (c->Kind) {
        case TControlKind::PushButton:
        case TControlKind::DefPushButton:
        case TControlKind::CheckBox:
        case TControlKind::RadioButton:
            // (A disabled button sends nothing, whoever clicks it.)
            if (code == BN_CLICKED && IsWindowEnabled(control)) state->Command(id);
            break;
        case TControlKind::Edit:
        case TControlKind::ComboBox:
            if (code == EN_CHANGE) {
                ShowClearButton(host, id);
                state->Notify(id, TNotify::Change);
            }
            break;
        case TControlKind::NumberField:
            if (code == EN_KILLFOCUS) host.SetNumber(id, host.GetNumber(id));
            break;
        case TControlKind::ListBox:
            if (code == LBN_SELCHANGE) state->Notify(id, TNotify::SelChange);
            if (code == LBN_DBLCLK) state->Notify(id, TNotify::DoubleClick);
            break;
        case TControlKind::DropDownList: {
            // The user's choice: from the open list (CBN_SELENDOK while it is
            // still open), or by keys on the closed box (CBN_SELCHANGE; the
            // CBN_SELENDOK that may come with it is no choice of its own).
            const bool open = SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0) != 0;
            if ((code == CBN_SELENDOK && open) || (code == CBN_SELCHANGE && !open))
                state->Command(id);
            break;
        }
        default:
            break;
    }
    return true;
}

namespace {

// The tip of the list-box line under the pointer (SetItemToolTip).
void ItemTipText(const TControlHost& host, THostState& state, NMTTDISPINFOW& info) {
    const auto list = reinterpret_cast<HWND>(info.hdr.idFrom);
    const int id = HostIdOf(host, list);
    auto lines = state.ItemTips.find(id);
    if (lines == state.ItemTips.end() || host.Control(id) != list) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(list, &cursor);
    const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(cursor.x, cursor.y));
    static const wchar_t kNone[] = L"";
    info.lpszText = const_cast<wchar_t*>(kNone);
    if (HIWORD(hit) == 0 && LOWORD(hit) < lines->second.size())
        info.lpszText = const_cast<wchar_t*>(lines->second[LOWORD(hit)].c_str());
}

}  // namespace

bool HostNotify(TControlHost& host, const NMHDR& header, LRESULT& result) {
    THostState* state = HostStateOf(host);
    if (!state) return false;
    if (header.code == UDN_DELTAPOS) {
        for (const auto& [id, arrows] : state->UpDowns) {
            if (arrows != header.hwndFrom) continue;
            const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
            const double step = state->Numbers[id].Step;
            host.SetNumber(id, host.GetNumber(id) + change.iDelta * step);
            result = TRUE;  // the field shows the value; the arrows keep no position
            return true;
        }
    }
    if (header.code == TTN_GETDISPINFOW) {
        for (const auto& entry : state->ItemTipWindows)
            if (entry.second == header.hwndFrom) {
                ItemTipText(
                    host, *state,
                    const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header)));
                result = 0;
                return true;
            }
    }
    return false;
}

void CloseSuggestions(const TControlHost& host) {
    if (const THostState* state = HostStateOf(host))
        for (const auto& entry : state->Suggestions) entry.second->Close();
}

}  // namespace win32

}  // namespace quelt
