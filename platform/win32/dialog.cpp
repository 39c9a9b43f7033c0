#include "platform/dialog.h"

#include <algorithm>
#include <cwchar>

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>

#include "platform/win32/complex_controls.h"
#include "platform/win32/controls.h"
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
    RECT units{0, 0, 4, 8};
    MapDialogRect(hwnd, &units);
    backend_->BaseX = std::max<LONG>(1, units.right);
    backend_->BaseY = std::max<LONG>(1, units.bottom);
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
    HWND hwnd = client;
    const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    const std::vector<int> tabOrder = TabOrderOf(template_);
    bool afterRadio = false;
    for (std::size_t i = 0; i < template_.Controls.size(); ++i) {
        const TControlTemplate& c = template_.Controls[i];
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
            backend_->UpDowns[c.Id] = arrows;
            backend_->Numbers[c.Id] = TNumberFormat{};
            SetNumber(c.Id, 0);
        }
        if (c.Kind == TControlKind::DefPushButton) {
            backend_->DefaultId = c.Id;
            SendMessageW(hwnd, DM_SETDEFID, static_cast<WPARAM>(c.Id), 0);
        }
        if (c.Id != -1) controls_[c.Id] = control;
        ordered_.push_back(control);
        // A static is named by the text it shows; a field by its label, which
        // the system finds before it in Z order (template order), unless it
        // has a name of its own.
        if (c.Kind != TControlKind::Static && !c.AccessibleName.empty())
            Annotate(control, PROPID_ACC_NAME, c.AccessibleName);
        const std::string_view description = AccessibleDescriptionOf(template_, i);
        if (!description.empty()) Annotate(control, PROPID_ACC_DESCRIPTION, description);
    }
    // One default push button: the last the template names, as when each
    // was made the default in turn.
    for (HWND control : ordered_)
        if (IsPushButton(control) && GetDlgCtrlID(control) != backend_->DefaultId)
            SendMessageW(control, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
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
    backend_->Suggestions.clear();
    HWND hwnd = window->Hwnd();
    controls_.clear();
    ordered_.clear();
    backend_->Numbers.clear();
    backend_->UpDowns.clear();
    backend_->SearchFields.clear();
    backend_->ItemTips.clear();
    backend_->ItemTipWindows.clear();
    backend_->DefaultId = 0;
    backend_->Menu = nullptr;  // destroyed with the window
    // Commands still queued for the window are dropped with it.
    if (IsWindow(hwnd)) {
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        DestroyWindow(hwnd);
    }
    delete window;
}

void TDialog::Bind(int command, THandler handler) {
    commands_.Bind(command, std::move(handler));
}

TCommandTable& TDialog::Notifications(TNotify code) {
    return notifications_[static_cast<std::size_t>(code)];
}

void TDialog::BindNotify(int id, TNotify code, THandler handler) {
    Notifications(code).Bind(id, std::move(handler));
}

bool TDialog::Dispatch(int command) {
    if (commands_.Dispatch(command)) return true;
    if (command == kIdOk || command == kIdCancel) {
        CloseWindow(command);
        return true;
    }
    return false;
}

void TDialog::DispatchNotify(int id, TNotify code) {
    Notifications(code).Dispatch(id);
}

void TDialog::PostCommand(int command) {
    if (!window_) return;
    HWND hwnd = window_->Hwnd();
    PostMessageW(hwnd, kMsgPostedCommand, static_cast<WPARAM>(command),
                 GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void TDialog::PostClose() {
    PostCommand(kIdCancel);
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

TWindowHandle TDialog::Control(int id) const {
    if (id == -1) return nullptr;
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

TWindowHandle TDialog::ControlAt(std::size_t index) const {
    return index < ordered_.size() ? ordered_[index] : nullptr;
}

int TDialog::FocusedId() const {
    if (!window_) return 0;
    HWND hwnd = window_->Hwnd();
    HWND focus = GetFocus();
    // A control's inner window (a table's header, say): the control it
    // belongs to.
    while (focus && focus != hwnd) {
        HWND parent = GetParent(focus);
        if (parent == hwnd) {
            for (std::size_t i = 0; i < ordered_.size(); ++i)
                if (ordered_[i] == focus) return template_.Controls[i].Id;
            const auto up = std::find_if(backend_->UpDowns.begin(), backend_->UpDowns.end(),
                                         [&](const auto& entry) { return entry.second == focus; });
            return up != backend_->UpDowns.end() ? up->first : 0;
        }
        focus = parent;
    }
    return 0;
}

namespace {

const TControlTemplate* TemplateOf(const TDialogTemplate& t, int id) {
    if (id == -1) return nullptr;
    for (const TControlTemplate& c : t.Controls)
        if (c.Id == id) return &c;
    return nullptr;
}

}  // namespace

std::string TDialog::GetText(int id) const {
    HWND control = Control(id);
    return control ? win32::Utf8FromWide(win32::WindowTextOf(control)) : std::string();
}

void TDialog::SetText(int id, std::string_view text, TCaret caret) {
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

std::string TDialog::GetPathText(int id) const {
    HWND control = Control(id);
    return control ? win32::PathFromWide(win32::WindowTextOf(control)) : std::string();
}

void TDialog::SetPathText(int id, std::string_view path) {
    HWND control = Control(id);
    if (!control) return;
    win32::SetWindowTextWide(control, win32::WideFromPath(path));
    if (ClassOf(control) == L"EDIT") SendMessageW(control, EM_SETSEL, 0, 0);
}

void TDialog::Enable(int id, bool enabled) {
    HWND control = Control(id);
    if (!control) return;
    EnableWindow(control, enabled);
    if (auto up = backend_->UpDowns.find(id); up != backend_->UpDowns.end())
        EnableWindow(up->second, enabled);
}

bool TDialog::IsEnabled(int id) const {
    HWND control = Control(id);
    return control && IsWindowEnabled(control);
}

bool TDialog::IsChecked(int id) const {
    const TControlTemplate* c = TemplateOf(template_, id);
    HWND control = Control(id);
    return c && control && IsButtonKind(c->Kind) &&
           SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A radio button checked by the program unchecks the dialog's others, as
// the user's click does.
void TDialog::SetCheck(int id, bool checked) {
    const TControlTemplate* c = TemplateOf(template_, id);
    HWND control = Control(id);
    if (!c || !control || !IsButtonKind(c->Kind)) return;
    SendMessageW(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (c->Kind != TControlKind::RadioButton || !checked) return;
    for (std::size_t i = 0; i < ordered_.size(); ++i)
        if (template_.Controls[i].Kind == TControlKind::RadioButton && ordered_[i] != control)
            SendMessageW(ordered_[i], BM_SETCHECK, BST_UNCHECKED, 0);
}

// The first item is chosen once there are items, as a list the user picks
// from always shows one.
void TDialog::SetItems(int id, const std::vector<std::string>& items) {
    HWND control = Control(id);
    if (!control || ClassOf(control) != L"COMBOBOX") return;
    SendMessageW(control, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items) {
        const std::wstring text = win32::WideFromUtf8(item);
        SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    if (!items.empty()) SendMessageW(control, CB_SETCURSEL, 0, 0);
}

int TDialog::GetSelIndex(int id) const {
    HWND control = Control(id);
    if (!control) return -1;
    const std::wstring cls = ClassOf(control);
    LRESULT index = -1;
    if (cls == L"COMBOBOX") index = SendMessageW(control, CB_GETCURSEL, 0, 0);
    if (cls == L"LISTBOX") index = SendMessageW(control, LB_GETCURSEL, 0, 0);
    return index < 0 ? -1 : static_cast<int>(index);
}

void TDialog::SetSelIndex(int id, int index) {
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

void TDialog::AddString(int id, std::string_view text) {
    InsertString(id, -1, text);
}

void TDialog::InsertString(int id, int index, std::string_view text) {
    HWND list = ListBox(Control(id));
    if (!list) return;
    const int count = GetCount(id);
    if (index < 0 || index > count) index = count;
    const std::wstring wide = win32::WideFromContent(text);
    SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(wide.c_str()));
    if (auto tips = backend_->ItemTips.find(id); tips != backend_->ItemTips.end()) {
        std::vector<std::wstring>& lines = tips->second;
        if (static_cast<int>(lines.size()) >= index)
            lines.insert(lines.begin() + index, std::wstring());
    }
}

void TDialog::DeleteString(int id, int index) {
    HWND list = ListBox(Control(id));
    if (!list || index < 0) return;
    SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    if (auto tips = backend_->ItemTips.find(id); tips != backend_->ItemTips.end()) {
        std::vector<std::wstring>& lines = tips->second;
        if (index < static_cast<int>(lines.size())) lines.erase(lines.begin() + index);
    }
}

void TDialog::ClearList(int id) {
    HWND list = ListBox(Control(id));
    if (!list) return;
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    backend_->ItemTips.erase(id);
}

int TDialog::GetCount(int id) const {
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
void TDialog::SetItemToolTip(int id, int index, std::string_view text) {
    HWND list = ListBox(Control(id));
    const int count = GetCount(id);
    if (!list || index < 0 || index >= count) return;
    std::vector<std::wstring>& lines = backend_->ItemTips[id];
    if (static_cast<int>(lines.size()) < count) lines.resize(static_cast<std::size_t>(count));
    lines[static_cast<std::size_t>(index)] = win32::WideFromContent(text);
    HWND& tip = backend_->ItemTipWindows[id];
    if (tip) return;
    tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, window_->Hwnd(), nullptr,
                          GetModuleHandleW(nullptr), nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_->Hwnd();
    tool.uId = reinterpret_cast<UINT_PTR>(list);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 600);
    SetWindowSubclass(list, ItemTipListProc, kItemTipSubclass, reinterpret_cast<DWORD_PTR>(tip));
}

INT_PTR TDialogWindow::ItemTipText(const NMHDR& header) {
    auto& info = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
    const auto list = reinterpret_cast<HWND>(header.idFrom);
    const int id = IdOf(list);
    auto lines = owner_.backend_->ItemTips.find(id);
    if (lines == owner_.backend_->ItemTips.end() || owner_.Control(id) != list) return 0;
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(list, &cursor);
    const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(cursor.x, cursor.y));
    static const wchar_t kNone[] = L"";
    info.lpszText = const_cast<wchar_t*>(kNone);
    if (HIWORD(hit) == 0 && LOWORD(hit) < lines->second.size())
        info.lpszText = const_cast<wchar_t*>(lines->second[LOWORD(hit)].c_str());
    return 0;
}

// TAB stops in dialog units from the list's client edge, which is where the
// list box counts them from.
void TDialog::SetTabStops(int id, std::vector<int> dialogX) {
    HWND list = ListBox(Control(id));
    if (!list || !HasStyle(list, LBS_USETABSTOPS)) return;
    POINT origin{0, 0};
    MapWindowPoints(list, window_->Hwnd(), &origin, 1);
    std::vector<INT> stops;
    for (int x : dialogX) {
        const int pixels = MulDiv(x, backend_->BaseX, 4) - origin.x;
        // Two pixels of the list's own margin before the text.
        const int units = MulDiv(pixels - 2, 4, backend_->BaseX);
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
void TDialog::SetElidedPathText(int id, std::string_view path) {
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

void TDialog::SetAccessibleDescription(int id, std::string_view text) {
    Annotate(Control(id), PROPID_ACC_DESCRIPTION, text);
}

void TDialog::SetToolTip(int id, std::string_view text) {
    if (HWND control = Control(id)) SetControlToolTip(control, text);
}

void TDialog::SetFocus(int id) {
    if (HWND control = Control(id)) ::SetFocus(control);
}

// The style the button shows and the dialog's default id go together; the
// dialog manager moves neither with the focus (controls.cpp).
void TDialog::SetButtonStyle(int id, TButtonStyle style) {
    HWND button = Control(id);
    if (!button || !IsPushButton(button)) return;
    if (style == TButtonStyle::DefPush) {
        for (HWND other : ordered_)
            if (other != button && IsPushButton(other) && IsDefaultButton(GetDlgCtrlID(other)))
                SendMessageW(other, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        backend_->DefaultId = id;
        SendMessageW(window_->Hwnd(), DM_SETDEFID, static_cast<WPARAM>(id), 0);
    } else {
        SendMessageW(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (backend_->DefaultId == id) backend_->DefaultId = 0;
    }
}

bool TDialog::IsDefaultButton(int id) const {
    HWND button = Control(id);
    return button && IsPushButton(button) &&
           (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

void TDialog::SetCompletions(int id, const std::vector<std::string>& values) {
    HWND edit = Control(id);
    if (!edit || ClassOf(edit) != L"EDIT") return;
    std::vector<std::wstring> texts;
    for (const std::string& value : values) texts.push_back(win32::WideFromPath(value));
    std::unique_ptr<TSuggestionList>& list = backend_->Suggestions[id];
    if (!list) list = std::make_unique<TSuggestionList>(edit);
    list->SetValues(std::move(texts));
}

void TDialog::SetSubmenu(int command, const std::vector<TMenuEntry>& entries) {
    if (!window_ || !backend_->Menu) return;
    win32::SetSubmenuItems(backend_->Menu, command, entries);
    DrawMenuBar(window_->Hwnd());
}

TTable* TDialog::TableOf(int id) const {
    HWND control = Control(id);
    return control ? TableOfControl(control) : nullptr;
}

TTabs* TDialog::TabsOf(int id) const {
    HWND control = Control(id);
    return control ? TabsOfControl(control) : nullptr;
}

TStatusBar* TDialog::StatusBarOf(int id) const {
    HWND control = Control(id);
    return control ? StatusBarOfControl(control) : nullptr;
}

TAnswer TDialog::MessageBox(const std::string& text, const std::string& caption, TButtons buttons,
                            TIcon icon) {
    return services_.MessageBox(Window(), text, caption, buttons, icon);
}

void TDialog::ShowHelp(int context, int helpButton, int defaultButton) {
    ShowHelpFile(services_, Window(), THelpCommand::Context, context);
    SetButtonStyle(helpButton, TButtonStyle::Push);
    SetButtonStyle(defaultButton, TButtonStyle::DefPush);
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
