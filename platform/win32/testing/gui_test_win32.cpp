// The test driver on Win32 (platform/testing/gui_test.h): keys, characters
// and clicks as the messages the window system would deliver, sent to the
// controls' windows or through the dialog's own loop, and what the
// controls show, read back from them.

#include "platform/testing/gui_test.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/event_loop.h"
#include "platform/frame_window.h"
#include "platform/win32/complex_controls.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialog_window.h"
#include "platform/win32/drop.h"
#include "platform/win32/menu.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/suggestion_list.h"
#include "platform/win32/table_control.h"
#include "platform/win32/text.h"

namespace quelt::testing {

namespace {

using win32::Utf8FromWide;
using win32::WideFromUtf8;

// A virtual key with what its messages need besides: Shift is put into the key state while the key
// is delivered, Extended into bit 24 of the lParam. So Backtab is VK_TAB with Shift, and the
// keypad's Enter is VK_RETURN with the extended bit, which is all that tells it from Return.
struct TWinKey {
    WPARAM Key;
    bool Shift;
    bool Extended;
};

TWinKey ToWin(TKey key) {
    switch (key) {
        case TKey::Return:
            return {VK_RETURN, false, false};
        case TKey::Enter:
            return {VK_RETURN, false, true};
        case TKey::Escape:
            return {VK_ESCAPE, false, false};
        case TKey::Tab:
            return {VK_TAB, false, false};
        case TKey::Backtab:
            return {VK_TAB, true, false};
        // The arrows of the main keyboard are extended keys; without the flag they would read as
        // the arrows of the numeric keypad.
        case TKey::Up:
            return {VK_UP, false, true};
        case TKey::Down:
            return {VK_DOWN, false, true};
        case TKey::Space:
            return {VK_SPACE, false, false};
        case TKey::Backspace:
            return {VK_BACK, false, false};
    }
    // Reached by a value without a case above: key 0, which names no virtual key.
    return {0, false, false};
}

// Holds a modifier key down for the life of the object, as GetKeyState
// reads it.
class THeldKeys {
  public:
    // Saves the thread's whole key table and writes a copy back in which Shift and Control alone
    // differ. The high bit, 0x80, means down. Both are set either way, so a Shift really held on
    // the keyboard does not count when the caller asked for none.
    THeldKeys(bool shift, bool control) {
        GetKeyboardState(keys_);
        BYTE held[256];
        std::copy(std::begin(keys_), std::end(keys_), held);
        held[VK_SHIFT] = shift ? 0x80 : 0;
        held[VK_CONTROL] = control ? 0x80 : 0;
        SetKeyboardState(held);
    }
    // Puts the saved table back whole, so objects that overlap must end in the reverse order of
    // their making, as locals do.
    ~THeldKeys() { SetKeyboardState(keys_); }
    THeldKeys(const THeldKeys&) = delete;
    THeldKeys& operator=(const THeldKeys&) = delete;

  private:
    BYTE keys_[256];
};

// The key and character messages waiting, through the loops' key handling
// (the dialog's Enter, Escape and Tab), and nothing else: what they post
// (commands) waits for the loop, as after a real key.
void DeliverKeys() {
    MSG msg;
    // The null window takes in all windows of this thread. The WM_CHAR that TranslateMessage posts
    // for a key press falls into the same range, so a later round of this loop delivers it too.
    while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        // A message that PreTranslate has taken must not be dispatched as well, or the control
        // would handle the same key a second time.
        if (win32::PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A key pressed and released on `target`, delivered at once.
void SendKey(HWND target, TKey key) {
    if (!target) return;
    const TWinKey k = ToWin(key);
    // Must outlive DeliverKeys below: the handlers ask for the Shift state while the messages are
    // handled, not when they are posted.
    const THeldKeys held(k.Shift, false);
    const LPARAM extended = k.Extended ? (1 << 24) : 0;
    // The lParam's low word is the repeat count, 1 here; the scan code bits stay 0.
    PostMessageW(target, WM_KEYDOWN, k.Key, 1 | extended);
    // 0xC0000001 is a repeat count of 1 with bits 30 and 31 set: the key was down before and is
    // now being released, as every WM_KEYUP says.
    PostMessageW(target, WM_KEYUP, k.Key, static_cast<LPARAM>(0xC0000001u) | extended);
    DeliverKeys();
}

// Posts characters without their key presses, so the keyboard layout plays no part and a handler
// of WM_KEYDOWN sees nothing. Each UTF-16 unit is a message of its own: a character beyond the
// basic plane arrives as two, its surrogates in order. WM_CHAR lies within the range DeliverKeys
// empties.
void SendText(HWND target, std::string_view text) {
    if (!target) return;
    for (wchar_t c : WideFromUtf8(text)) PostMessageW(target, WM_CHAR, c, 1);
    DeliverKeys();
}

// A left click at `at` (client coordinates of `w`), as the mouse gives it;
// a disabled control takes none.
void ClickAt(HWND w, POINT at, WPARAM modifiers = 0) {
    // The window system keeps the mouse from a disabled window, but a sent message would reach it
    // all the same, hence the check here.
    if (!IsWindowEnabled(w)) return;
    // A control may learn of Shift and Control from the message's wParam or from the key state;
    // both are made to agree.
    const THeldKeys held(modifiers & MK_SHIFT, modifiers & MK_CONTROL);
    const LPARAM where = MAKELPARAM(at.x, at.y);
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON | modifiers, where);
    // The button is already up in this message, so MK_LBUTTON is left out while the modifiers
    // stay.
    SendMessageW(w, WM_LBUTTONUP, modifiers, where);
}

// A client rectangle starts at 0,0, so the result is in client coordinates, rounded down: 80 by 21
// gives 40,10.
POINT Middle(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return {(r.right - r.left) / 2, (r.bottom - r.top) / 2};
}

// The window that a key typed by the user would reach, as long as the focus is in this dialog.
// With the focus elsewhere or nowhere, the dialog's own window stands in, so that keys do not end
// up in another window.
HWND FocusIn(const TDialog& dialog) {
    HWND window = dialog.Window();
    HWND focus = GetFocus();
    return focus && (focus == window || IsChild(window, focus)) ? focus : window;
}

// Forms share their window class with the system's message boxes, so the dialog procedure is what
// tells them apart.
bool IsDialogWindow(HWND window) {
    return window && GetWindowLongPtrW(window, DWLP_DLGPROC) ==
                         reinterpret_cast<LONG_PTR>(&TDialogWindow::Proc);
}

// The class name as registered, in its own case, cut at 63 characters; empty when the call fails.
// Comparisons with it are case-sensitive.
std::wstring ClassName(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Has to match the class name frame windows are registered with: IsFrameWindow goes by this alone.
constexpr wchar_t kFrameClass[] = L"quelt.frame";

// The calls After() holds until their thread timers fire.
std::map<UINT_PTR, std::function<void()>>& PendingCalls() {
    // Keyed by the id SetTimer returned, which is the one thing RunPendingCall gets to find its
    // call by.
    static std::map<UINT_PTR, std::function<void()>> calls;
    return calls;
}

void CALLBACK RunPendingCall(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer set with SetTimer repeats until it is killed, and the call may pump messages for a
    // long time; killed first, it cannot fire again meanwhile.
    KillTimer(nullptr, id);
    auto it = PendingCalls().find(id);
    if (it == PendingCalls().end()) return;
    // Moved out and erased before it runs, because the call may itself use After() or open a modal
    // window whose loop fires other timers, and both change the map.
    std::function<void()> call = std::move(it->second);
    PendingCalls().erase(it);
    call();
}

}  // namespace

// ---- The event loop ----------------------------------------------------------------

void PumpEvents(int ms) {
    // The loop checks the time after each pass, so even 0 or a negative ms handles the waiting
    // messages once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        ProcessPendingEvents();
    } while (std::chrono::steady_clock::now() < end);
}

// Between the two passes it waits up to 1 ms for something new, which catches messages that arrive
// just after the first pass and keeps PumpEvents from spinning without a pause.
void ProcessPendingEvents() {
    win32::PumpWaitingMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    win32::PumpWaitingMessages();
}

// The timer belongs to the thread, not to a window, so whichever loop is running delivers it, a
// modal one included. That is how a test acts on a modal window: it sets the call first, then
// makes the call that opens the window and blocks. A negative ms counts as 0, and the system
// raises very short times to its own minimum.
void After(int ms, std::function<void()> call) {
    const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(std::max(ms, 0)), RunPendingCall);
    if (id) PendingCalls()[id] = std::move(call);
}

// False at once for a null window. IsWindowVisible looks at the parents too, so a control is not
// shown before the window around it is.
bool WaitUntilShown(TWindowHandle window, int timeoutMs) {
    return window && PumpUntil([&] { return IsWindowVisible(window) != FALSE; }, timeoutMs);
}

bool WaitUntilActive(TWindowHandle window, int timeoutMs) {
    if (!window) return false;
    // The system may refuse to bring a window to the foreground. SetActiveWindow works within the
    // thread regardless, and GetActiveWindow below asks about this thread, so the wait does not
    // depend on the foreground.
    SetForegroundWindow(window);
    SetActiveWindow(window);
    return PumpUntil([&] { return GetActiveWindow() == window; }, timeoutMs);
}

// ---- Windows -------------------------------------------------------------------------

// The modal window in front: the active dialog-class window of this thread
// (a form, a message box, a file dialog), else one of its shown, enabled
// dialog windows: the outer ones of nested runs are disabled.
TWindowHandle ActiveModal() {
    // The active window wins if it is a dialog that takes input; #32770 is the system's class for
    // dialogs and message boxes.
    HWND active = GetActiveWindow();
    if (active && IsWindowVisible(active) && IsWindowEnabled(active) &&
        ClassName(active) == L"#32770")
        return active;
    HWND found = nullptr;
    // Goes through the top-level windows of this thread. The lambda cannot capture, since it is a
    // plain callback, so the address of `found` travels as its LPARAM.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM out) -> BOOL {
            if (IsWindowVisible(w) && IsWindowEnabled(w) && ClassName(w) == L"#32770") {
                *reinterpret_cast<HWND*>(out) = w;
                // Ends the enumeration at the first match; without a match `found` stays null.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TDialog* DialogOf(TWindowHandle window) {
    return DialogOfWindow(window);
}

void CloseModal(TWindowHandle window) {
    if (!window) return;
    // A form is ended through its own EndDialog with the cancel result, whether or not it has a
    // Cancel button.
    if (TDialog* dialog = DialogOfWindow(window)) {
        dialog->EndDialog(kIdCancel);
        return;
    }
    // A system box: its Cancel, else its No (a question without Cancel), as
    // its close button or Escape answers.
    for (int answer : {IDCANCEL, IDNO, IDOK}) {
        if (HWND button = GetDlgItem(window, answer)) {
            // Posted rather than sent: the box's own loop handles it, and this function returns
            // before the box is gone. A caller that needs it closed has to pump messages first.
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                         reinterpret_cast<LPARAM>(button));
            return;
        }
    }
    // None of the three buttons is there, so the window is asked to close as by its title bar.
    PostMessageW(window, WM_CLOSE, 0, 0);
}

std::string WindowTitle(TWindowHandle window) {
    return window ? Utf8FromWide(win32::WindowTextOf(window)) : std::string();
}

bool IsShown(TWindowHandle window) {
    return window && IsWindowVisible(window);
}

// Gives the kind, the title in quotes and, if there is one, the message: a system box titled Quit
// that asks Save? reads as #32770 "Quit": Save?, and a form as form "Title".
std::string DescribeWindow(TWindowHandle window) {
    if (!window) return "no window";
    std::string what = DialogOfWindow(window)  ? "form"
                       : IsFrameWindow(window) ? "frame window"
                                               : Utf8FromWide(ClassName(window));
    what += " \"" + WindowTitle(window) + "\"";
    // A message box's text is its static 0xFFFF.
    if (HWND text = GetDlgItem(window, 0xFFFF))
        what += ": " + Utf8FromWide(win32::WindowTextOf(text));
    return what;
}

TWindowHandle OwnerOf(TWindowHandle window) {
    if (!window) return nullptr;
    // A child has a parent, a top-level window an owner. GetParent would miss the owner of a
    // top-level window that is not a pop-up, so that case asks for GW_OWNER.
    if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) return GetParent(window);
    return GetWindow(window, GW_OWNER);
}

bool IsFrameWindow(TWindowHandle window) {
    return window && ClassName(window) == kFrameClass;
}

// The distinct widths of the window's small and big icons in rising order: 16 and 32 give both,
// two icons of 32 give a single 32. A kind without an icon is left out.
std::vector<int> WindowIconSizes(TWindowHandle window) {
    std::vector<int> sizes;
    if (!window) return sizes;
    for (WPARAM kind : {ICON_SMALL, ICON_BIG}) {
        // The icon still belongs to the window and is not destroyed here, unlike the bitmaps
        // GetIconInfo makes.
        auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, kind, 0));
        ICONINFO info{};
        if (!icon || !GetIconInfo(icon, &info)) continue;
        BITMAP bitmap{};
        // An icon in black and white has no colour bitmap; its mask holds two images one above the
        // other, so the width is right in both cases while the height would not be.
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
        // GetIconInfo hands out copies that the caller has to delete, or each call would leak two
        // bitmaps.
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        const int size = static_cast<int>(bitmap.bmWidth);
        if (size > 0 && std::find(sizes.begin(), sizes.end(), size) == sizes.end())
            sizes.push_back(size);
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// False for a window that is not a frame. A hidden child counts as content too, since GW_CHILD
// does not look at visibility.
bool HasEmptyClientArea(TWindowHandle window) {
    return IsFrameWindow(window) && GetWindow(window, GW_CHILD) == nullptr;
}

// Shows and hides of the layer's top-level windows, heard by a hook on the
// thread's window procedures.
struct TWindowWatch::TState {
    // Watches() keeps the address of this member, so the state lives on the heap and must not move
    // while the watch exists.
    std::function<void(TWindowHandle, bool)> Heard;
    HHOOK Hook = nullptr;
};

namespace {
using THeard = std::function<void(TWindowHandle, bool)>;
// Pointers the list does not own: each TWindowWatch adds its own in the constructor and takes it
// out in the destructor.
std::vector<THeard*>& Watches() {
    static std::vector<THeard*> watches;
    return watches;
}

// Runs after a window procedure has handled a message that was sent, so the window is already
// shown or hidden when the callbacks hear of it.
LRESULT CALLBACK WatchHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto& call = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (call.message == WM_WINDOWPOSCHANGED &&
            (IsDialogWindow(call.hwnd) || IsFrameWindow(call.hwnd))) {
            const auto& pos = *reinterpret_cast<const WINDOWPOS*>(call.lParam);
            // The same message reports moves and changes of size or order; the two flags pick out
            // the ones that change visibility.
            if (pos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) {
                const bool shown = (pos.flags & SWP_SHOWWINDOW) != 0;
                // Goes through a copy, because a callback that makes a watch of its own would
                // change the list in the middle of the loop.
                for (THeard* heard : std::vector(Watches())) (*heard)(call.hwnd, shown);
            }
        }
    }
    // Passed on for every code and message, or other hooks of the thread would hear nothing.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace

TWindowWatch::TWindowWatch(std::function<void(TWindowHandle, bool)> heard)
    : state_(std::make_unique<TState>()) {
    // Stored before the hook is set, so that the callback is in place by the time the list points
    // to it.
    state_->Heard = std::move(heard);
    // The hook covers this thread alone, and its procedure lies in this process, so no module is
    // given.
    state_->Hook = SetWindowsHookExW(WH_CALLWNDPROCRET, WatchHook, nullptr, GetCurrentThreadId());
    Watches().push_back(&state_->Heard);
}

TWindowWatch::~TWindowWatch() {
    // Taken from the list while state_ is still alive; a pointer left behind would be called after
    // the state is freed.
    std::erase(Watches(), &state_->Heard);
    if (state_->Hook) UnhookWindowsHookEx(state_->Hook);
}

// ---- Controls, by id -----------------------------------------------------------------

void Click(const TDialog& dialog, int id) {
    HWND w = dialog.Control(id);
    if (!w) return;
    if (ClassOf(w) == L"BUTTON") {
        // BM_CLICK makes the button press and release itself and notify its parent before it
        // returns. A button that opens a modal window therefore keeps this call waiting until that
        // window closes; what should happen inside has to be set with After() beforehand.
        if (IsWindowEnabled(w)) SendMessageW(w, BM_CLICK, 0, 0);
    } else {
        ClickAt(w, Middle(w));
    }
}

// The key goes straight to the control with this id, and the focus is not moved there first;
// PressKeyInWindow is the one that follows the focus.
void PressKey(const TDialog& dialog, int id, TKey key) {
    SendKey(dialog.Control(id), key);
}

void Type(const TDialog& dialog, int id, std::string_view text) {
    SendText(dialog.Control(id), text);
}

// Replaces the whole text in one step, without key or character messages, so handlers of typing
// are not run as they are by Type. A control that is not an edit is left as it is.
void SetEditText(const TDialog& dialog, int id, std::string_view text) {
    HWND edit = dialog.Control(id);
    if (edit && ClassOf(edit) == L"EDIT") win32::SetWindowTextWide(edit, WideFromUtf8(text));
}

void PressKeyInWindow(const TDialog& dialog, TKey key) {
    if (dialog.Window()) SendKey(FocusIn(dialog), key);
}

void TypeInWindow(const TDialog& dialog, std::string_view text) {
    if (dialog.Window()) SendText(FocusIn(dialog), text);
}

// Sends mouse messages to a button as well, where Click would use BM_CLICK.
void ClickInWindow(const TDialog& dialog, int id) {
    if (HWND w = dialog.Control(id)) ClickAt(w, Middle(w));
}

namespace {
// What a static draws of its text: a path cut in its middle when it holds
// SS_PATHELLIPSIS and does not fit.
std::wstring DrawnText(HWND w) {
    std::wstring text = win32::WindowTextOf(w);
    const auto style = GetWindowLongPtrW(w, GWL_STYLE);
    // The ellipsis styles are values of a shared field, not single bits: the word style contains
    // the bit of the path style. Hence the comparison under the mask.
    if (ClassOf(w) != L"STATIC" || (style & SS_ELLIPSISMASK) != SS_PATHELLIPSIS) return text;
    RECT r{};
    GetClientRect(w, &r);
    HDC dc = GetDC(w);
    // The text must be measured in the control's own font; a fresh device context has the system's
    // default one selected.
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(w, WM_GETFONT, 0, 0)));
    // Room for the ellipsis: DT_MODIFYSTRING may write a few characters more than the text had. A
    // text of 20 characters gets a buffer of 28, the rest zeros.
    text.resize(text.size() + 8);
    // Draws nothing because of DT_CALCRECT; DT_MODIFYSTRING writes the shortened path back into
    // the buffer. DT_NOPREFIX keeps an ampersand in a path from being taken for a mnemonic.
    DrawTextW(dc, text.data(), -1, &r,
              DT_CALCRECT | DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_SINGLELINE | DT_NOPREFIX);
    // The control's font has to be out of the context before the context is released.
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    // Drops the zeros after the text, which would otherwise count towards its size and be
    // converted and measured with it.
    text.resize(wcslen(text.c_str()));
    return text;
}
}  // namespace

// The text as it appears, a path possibly cut; ControlText gives the full text behind it.
std::string ShownText(const TDialog& dialog, int id) {
    HWND w = dialog.Control(id);
    return w ? Utf8FromWide(DrawnText(w)) : std::string();
}

std::string ControlText(TWindowHandle control) {
    return control ? Utf8FromWide(win32::WindowTextOf(control)) : std::string();
}

// The end of the selection, which is the caret when nothing is selected, counted in UTF-16 units
// and not in UTF-8 bytes; -1 if the control is missing or no edit. The position is read through
// pointers because the message's return value has just 16 bits for each end.
int CaretPosition(const TDialog& dialog, int id) {
    HWND edit = dialog.Control(id);
    if (!edit || ClassOf(edit) != L"EDIT") return -1;
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(end);
}

// Measures what DrawnText gives, so a path that was cut to fit is judged by its cut form. The text
// is taken as a single line.
bool ShownTextFits(const TDialog& dialog, int id) {
    HWND w = dialog.Control(id);
    if (!w || ClassOf(w) != L"STATIC") return false;
    const std::wstring text = DrawnText(w);
    RECT r{};
    GetClientRect(w, &r);
    HDC dc = GetDC(w);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(w, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    // A text exactly as wide as the control fits: 100 pixels in 100 pass, 101 do not.
    return size.cx <= r.right - r.left;
}

std::string ToolTipOf(const TDialog& dialog, int id) {
    HWND w = dialog.Control(id);
    return w ? ControlToolTip(w) : std::string();
}

void ClickTab(const TDialog& dialog, int id, int tab) {
    HWND control = dialog.Control(id);
    // The id may name the tab control itself or a window that holds it as a direct child.
    HWND tabs =
        control && ClassOf(control) == L"SYSTABCONTROL32"
            ? control
            : (control ? FindWindowExW(control, nullptr, WC_TABCONTROLW, nullptr) : nullptr);
    if (!tabs || !TabsOfControl(control))
        throw std::logic_error("no tabs control " + std::to_string(id));
    RECT r{};
    // The message fails for an index without a tab. Throwing here makes a wrong index visible
    // instead of clicking at 0,0.
    if (!SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(tab),
                      reinterpret_cast<LPARAM>(&r)))
        throw std::logic_error("no tab " + std::to_string(tab));
    ClickAt(tabs, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// A child without size and not yet visible. Being a child, it is destroyed along with its parent.
TWindowHandle BlankPage(TWindowHandle parent) {
    return CreateWindowExW(0, WC_STATICW, L"", WS_CHILD, 0, 0, 0, 0, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// ---- List boxes ----------------------------------------------------------------------

namespace {
// Throws on a wrong id or another kind of control, so that a mistaken id cannot pass for an empty
// list.
HWND ListOf(const TDialog& dialog, int id) {
    HWND list = dialog.Control(id);
    if (!list || ClassOf(list) != L"LISTBOX")
        throw std::logic_error("no list box " + std::to_string(id));
    return list;
}

POINT LinePoint(HWND list, int row) {
    // Brings the row into sight, since a click outside the client area would hit no line. Near the
    // end of the list the row cannot reach the top, which is why its rectangle is read after the
    // scrolling and not assumed.
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
    RECT r{};
    if (SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&r)) == LB_ERR)
        throw std::logic_error("no line " + std::to_string(row));
    return {r.left + 4, (r.top + r.bottom) / 2};
}

std::wstring LineText(HWND list, int row) {
    const auto length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length < 0) return {};
    // The length leaves out the closing null that LB_GETTEXT also writes: a line of 5 characters
    // needs a buffer of 6, cut back to 5 afterwards.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}
}  // namespace

std::vector<std::string> ListLines(const TDialog& dialog, int id) {
    HWND list = ListOf(dialog, id);
    std::vector<std::string> lines;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) lines.push_back(Utf8FromWide(LineText(list, i)));
    return lines;
}

std::vector<std::string> ListLineToolTips(const TDialog& dialog, int id) {
    // Called for its check alone: it throws if the id names no list box.
    ListOf(dialog, id);
    std::vector<std::string> tips;
    for (const std::wstring& tip : TDialogWindow::LineTips(dialog, id))
        tips.push_back(Utf8FromWide(tip));
    return tips;
}

void ClickLine(const TDialog& dialog, int id, int row, TModifier modifier) {
    HWND list = ListOf(dialog, id);
    const WPARAM held = modifier == TModifier::Control ? MK_CONTROL
                        : modifier == TModifier::Shift ? MK_SHIFT
                                                       : 0;
    ClickAt(list, LinePoint(list, row), held);
}

void DoubleClickLine(const TDialog& dialog, int id, int row) {
    HWND list = ListOf(dialog, id);
    const POINT at = LinePoint(list, row);
    // A real double click is four messages: press, release, then the double click in place of a
    // second press, and its release. The first pair selects the line before the double click acts
    // on it.
    ClickAt(list, at);
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

void DoubleClickBelowLines(const TDialog& dialog, int id) {
    HWND list = ListOf(dialog, id);
    RECT r{};
    GetClientRect(list, &r);
    // 3 pixels above the lower edge: y is 97 in a client area 100 high. The lines must leave that
    // strip free, or the click lands on one of them.
    const LPARAM at = MAKELPARAM(5, r.bottom - 3);
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
}

// A list box of one selection has its current line where its selection is.
int CurrentLine(const TDialog& dialog, int id) {
    // LB_ERR, which is negative, means no selection and becomes -1.
    const LRESULT selected = SendMessageW(ListOf(dialog, id), LB_GETCURSEL, 0, 0);
    return selected < 0 ? -1 : static_cast<int>(selected);
}

std::vector<int> SelectedLines(const TDialog& dialog, int id) {
    const int line = CurrentLine(dialog, id);
    return line < 0 ? std::vector<int>{} : std::vector<int>{line};
}

// ---- Completions ---------------------------------------------------------------------

namespace {
std::vector<std::string> Utf8List(const std::vector<std::wstring>& list) {
    std::vector<std::string> out;
    for (const std::wstring& s : list) out.push_back(Utf8FromWide(s));
    return out;
}
}  // namespace

// Takes all values of the suggestion list, whether or not it is open; ShownCompletions takes the
// ones it shows. Both are empty for a control without suggestions.
std::vector<std::string> Completions(const TDialog& dialog, int id) {
    const TSuggestionList* list = TDialogWindow::SuggestionsOf(dialog, id);
    return list ? Utf8List(list->Values()) : std::vector<std::string>{};
}

std::vector<std::string> ShownCompletions(const TDialog& dialog, int id) {
    const TSuggestionList* list = TDialogWindow::SuggestionsOf(dialog, id);
    return list ? Utf8List(list->Shown()) : std::vector<std::string>{};
}

bool CompletionsOpen(const TDialog& dialog, int id) {
    const TSuggestionList* list = TDialogWindow::SuggestionsOf(dialog, id);
    return list && list->IsOpen();
}

void ClickCompletion(const TDialog& dialog, int id, int row) {
    const TSuggestionList* list = TDialogWindow::SuggestionsOf(dialog, id);
    // The list's pop-up answers list box messages, so the row can be checked against its count and
    // found by LinePoint. A closed list throws, as a row out of range does.
    if (!list || !list->IsOpen() || row < 0 ||
        row >= static_cast<int>(SendMessageW(list->Popup(), LB_GETCOUNT, 0, 0)))
        throw std::logic_error("no completion " + std::to_string(row) + " of control " +
                               std::to_string(id));
    ClickAt(list->Popup(), LinePoint(list->Popup(), row));
}

// ---- Tables --------------------------------------------------------------------------

namespace {
// Callers use Model() without a check of their own, so a table that has no model yet throws here
// as well.
TTable& TableOfId(const TDialog& dialog, int id) {
    TTable* table = dialog.TableOf(id);
    if (!table || !table->Model()) throw std::logic_error("no table control " + std::to_string(id));
    return *table;
}

// The list view may sit inside the control or be the control itself; with no child of that class
// the control is returned, null if there is none.
HWND TableList(const TDialog& dialog, int id) {
    HWND control = dialog.Control(id);
    HWND list = control ? FindWindowExW(control, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
    return list ? list : control;
}
}  // namespace

// The table draws what its model gives for each cell in sight; the model's
// answer is what it shows.
TTableCell TableCell(const TDialog& dialog, int id, int row, int column) {
    return TableOfId(dialog, id).Model()->Cell(row, column);
}

std::string TableCellToolTip(const TDialog& dialog, int id, int row, int column) {
    return TableOfId(dialog, id).Model()->CellToolTip(row, column);
}

TTableColumn TableCaption(const TDialog& dialog, int id, int column) {
    return TableOfId(dialog, id).Model()->Column(column);
}

int TableRows(const TDialog& dialog, int id) {
    return TableOfId(dialog, id).Model()->RowCount();
}

int TableColumns(const TDialog& dialog, int id) {
    return TableOfId(dialog, id).Model()->ColumnCount();
}

void ClickTableCaption(const TDialog& dialog, int id, int column) {
    TableOfId(dialog, id);
    HWND list = TableList(dialog, id);
    HWND header = list ? ListView_GetHeader(list) : nullptr;
    if (!header) throw std::logic_error("no captions in table " + std::to_string(id));
    // The header's items may include columns of its own before the table's.
    const int items = Header_GetItemCount(header);
    // Skips the header's own leading items: with 4 items for 3 columns, column 0 is item 1 and
    // column 2 is item 3. The upper bound keeps a column too large on the last item.
    const int index = std::min(column + (items - TableColumns(dialog, id)), items - 1);
    RECT r{};
    Header_GetItemRect(header, index, &r);
    // The item's rectangle is in the header's client coordinates, so the messages go to the header
    // and not to the list.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header, WM_LBUTTONUP, 0, at);
}

void ClickTableCheck(const TDialog& dialog, int id, int row, int column) {
    TTable& table = TableOfId(dialog, id);
    auto* control = dynamic_cast<TTableControl*>(&table);
    if (!control) throw std::logic_error("no table control " + std::to_string(id));
    // Passes true for the check box, where ClickTableCell passes false for a click on the cell
    // itself.
    control->ClickCell(row, column, true, 0);
}

void TableKey(const TDialog& dialog, int id, TKey key) {
    TableOfId(dialog, id);
    HWND list = TableList(dialog, id);
    ::SetFocus(list);
    // Sent after the list has taken the focus, unlike PressKey, which leaves the focus alone.
    SendKey(list, key);
}

void AddTableRowToSelection(const TDialog& dialog, int id, int row) {
    auto* control = dynamic_cast<TTableControl*>(&TableOfId(dialog, id));
    if (!control) throw std::logic_error("no table control " + std::to_string(id));
    // The row joins the selection; the current cell stays.
    ListView_SetItemState(control->ListView(), row, LVIS_SELECTED, LVIS_SELECTED);
}

// ---- Menus ---------------------------------------------------------------------------

namespace {
HMENU BarOf(TWindowHandle window) {
    HMENU bar = window ? GetMenu(window) : nullptr;
    if (!bar) throw std::logic_error("a window without a menu bar");
    return bar;
}

// `item` is a position or a command, as byPosition says. Positions are needed to walk a menu, as
// separators have no command to be found by.
TMenuItemView ViewOf(HMENU menu, UINT item, bool byPosition) {
    wchar_t text[256] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING | MIIM_SUBMENU;
    info.dwTypeData = text;
    // One less than the buffer, so the closing null has room; a longer text is cut.
    info.cch = 255;
    if (!GetMenuItemInfoW(menu, item, byPosition, &info))
        throw std::logic_error("no menu item " + std::to_string(item));
    TMenuItemView view;
    // A separator gives just its dash; the other fields keep the view's initial values.
    if (info.fType & MFT_SEPARATOR) {
        view.Text = "-";
        return view;
    }
    view.Command = static_cast<int>(info.wID);
    view.Text = Utf8FromWide(text);
    view.Enabled = !(info.fState & (MFS_DISABLED | MFS_GRAYED));
    view.Checked = (info.fState & MFS_CHECKED) != 0;
    return view;
}

std::vector<TMenuItemView> ItemsOf(HMENU menu) {
    std::vector<TMenuItemView> items;
    // A null menu counts as one without items. SubmenuItems relies on this when SubmenuOf finds no
    // submenu.
    const int count = menu ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) items.push_back(ViewOf(menu, static_cast<UINT>(i), true));
    return items;
}

std::vector<std::string> TextsOf(HMENU menu) {
    std::vector<std::string> texts;
    for (const TMenuItemView& item : ItemsOf(menu)) texts.push_back(item.Text);
    return texts;
}

// Throws for an index out of range and for an item of the bar that opens no pop-up.
HMENU PopupOf(TWindowHandle window, int index) {
    HMENU popup = GetSubMenu(BarOf(window), index);
    if (!popup) throw std::logic_error("no pop-up " + std::to_string(index));
    return popup;
}

const TMenuTemplate* MenuTemplateOf(TWindowHandle window) {
    TDialog* dialog = DialogOfWindow(window);
    return dialog ? dialog->Template()->Menu : win32::FrameMenuTemplate(window);
}
}  // namespace

std::vector<std::string> MenuBarTexts(TWindowHandle window) {
    return TextsOf(BarOf(window));
}

std::vector<std::string> PopupTexts(TWindowHandle window, int index) {
    return TextsOf(PopupOf(window, index));
}

bool HasMenuItem(TWindowHandle window, int command) {
    return win32::MenuHolding(BarOf(window), command) != nullptr;
}

// Finds the menu that holds the command first, then reads the item there. Throws for an unknown
// command; several functions below call it for that check alone.
TMenuItemView MenuItem(TWindowHandle window, int command) {
    HMENU holder = win32::MenuHolding(BarOf(window), command);
    if (!holder) throw std::logic_error("no menu item " + std::to_string(command));
    return ViewOf(holder, static_cast<UINT>(command), false);
}

std::string MenuItemStatusTip(TWindowHandle window, int command) {
    MenuItem(window, command);
    const TMenuTemplate* menu = MenuTemplateOf(window);
    return menu ? std::string(win32::MenuHintOf(*menu, command)) : std::string();
}

void TriggerMenuItem(TWindowHandle window, int command) {
    // A disabled item does nothing, as in the menu; an unknown one throws from MenuItem.
    if (!MenuItem(window, command).Enabled) return;
    // Sent, so the command's handler has finished on return. A command that opens a modal window
    // keeps this call waiting until the window closes.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

std::vector<TMenuItemView> SubmenuItems(TWindowHandle window, int command) {
    MenuItem(window, command);
    return ItemsOf(win32::SubmenuOf(BarOf(window), command));
}

void TriggerSubmenuItem(TWindowHandle window, int command, int index) {
    MenuItem(window, command);
    HMENU submenu = win32::SubmenuOf(BarOf(window), command);
    // The index counts separators too, as it is a position in the submenu.
    if (!submenu || index < 0 || index >= GetMenuItemCount(submenu))
        throw std::logic_error("no item " + std::to_string(index) + " in submenu " +
                               std::to_string(command));
    const TMenuItemView item = ViewOf(submenu, static_cast<UINT>(index), true);
    if (!item.Enabled || item.Command == 0) return;
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(item.Command, 0), 0);
}

namespace {
// Set by ClosePopup, cleared and read by OpenPopupByKey. Timer callbacks run on the thread that
// set the timer, so it needs no lock.
bool popupSeen = false;
void CALLBACK ClosePopup(HWND, UINT, UINT_PTR id, DWORD) {
    // #32768 is the system's class for the windows of pop-up menus. Until one is visible the timer
    // keeps firing and looks again.
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (menu && IsWindowVisible(menu)) {
        popupSeen = true;
        KillTimer(nullptr, id);
        EndMenu();
    }
}
}  // namespace

// Alt and the mnemonic open the pop-up in the menu's own modal loop; a
// timer sees it shown and ends that loop.
bool OpenPopupByKey(TWindowHandle window, int index, char mnemonic) {
    // Just makes sure the pop-up exists; which one opens is decided by the mnemonic below.
    PopupOf(window, index);
    popupSeen = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, ClosePopup);
    // The way out if no pop-up appears, as when the mnemonic matches nothing and the menu bar
    // waits for a key: after 2 seconds the menu loop is ended and popupSeen stays false.
    const UINT_PTR giveUp = SetTimer(nullptr, 0, 2000, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        EndMenu();
    });
    // Does not return before the menu's loop has ended, so both timers must be running by now;
    // that loop delivers them. The cast to unsigned char is needed because tolower takes no
    // negative values.
    SendMessageW(window, WM_SYSCOMMAND, SC_KEYMENU,
                 static_cast<LPARAM>(std::tolower(static_cast<unsigned char>(mnemonic))));
    // Both are killed whichever fired, or the one left over would end a menu opened later.
    KillTimer(nullptr, timer);
    KillTimer(nullptr, giveUp);
    ProcessPendingEvents();
    return popupSeen;
}

// ---- Dropped files -------------------------------------------------------------------

// A drop goes to the top-level window that takes files (WM_DROPFILES), for
// a control of it as well; a form decides by CanDrop. The shell shows no
// refusal while dragging onto a window that takes files at all, so the
// cursor's answer is the form's.
bool DragFiles(TWindowHandle target, const std::vector<std::string>& paths) {
    HWND top = target ? GetAncestor(target, GA_ROOT) : nullptr;
    TDialog* dialog = DialogOfWindow(top);
    if (dialog) return TDialogWindow::TakesDrop(*dialog, paths);
    // A window that is not a form takes files if it has the extended style, with no say about
    // which; an empty list is refused.
    return top && (GetWindowLongPtrW(top, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) && !paths.empty();
}

bool DropFiles(TWindowHandle target, const std::vector<std::string>& paths) {
    HWND top = target ? GetAncestor(target, GA_ROOT) : nullptr;
    if (!top) return false;
    // Asked before the drop, because the handler may change what the window accepts. The message
    // below goes out whatever the answer is, so a refusal by the form's own handling is exercised
    // too.
    const bool taken = DragFiles(target, paths);
    POINT at = Middle(target);
    // The drop point is the middle of the target, but the message goes to the top-level window and
    // needs its client coordinates.
    MapWindowPoints(target, top, &at, 1);
    // Whoever handles WM_DROPFILES releases the handle with DragFinish, so it is not freed here.
    SendMessageW(top, WM_DROPFILES, reinterpret_cast<WPARAM>(win32::MakeDropFiles(paths, at)), 0);
    return taken;
}

// ---- Windows of their own: controls anywhere, status panes, canvases ----------------

TWindowHandle FindControl(TWindowHandle window, int id) {
    struct TSearch {
        int Id;
        HWND Found;
    } search{id, nullptr};
    // -1 is the usual id of statics nobody refers to, so it would match an arbitrary one. A null
    // window has to stop here too, as the enumeration would then go through top-level windows
    // instead of children.
    if (!window || id == -1) return nullptr;
    // Goes through children at every depth, not just the direct ones, and stops at the first with
    // the id.
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<TSearch*>(data);
            if (GetDlgCtrlID(child) != s.Id) return TRUE;
            s.Found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

void ClickControl(TWindowHandle control) {
    if (!control) return;
    if (ClassOf(control) == L"BUTTON") {
        if (IsWindowEnabled(control)) SendMessageW(control, BM_CLICK, 0, 0);
    } else {
        ClickAt(control, Middle(control));
    }
    // What the click posted is handled before the return, which Click leaves to the caller.
    ProcessPendingEvents();
}

bool IsControlChecked(TWindowHandle control) {
    return control && ClassOf(control) == L"BUTTON" &&
           SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::string StatusPaneText(TWindowHandle window, std::string_view pane) {
    // Looks at each status bar that is a direct child of the window, and passes over those without
    // a TStatusBar behind them.
    for (HWND bar = FindWindowExW(window, nullptr, STATUSCLASSNAMEW, nullptr); bar;
         bar = FindWindowExW(window, bar, STATUSCLASSNAMEW, nullptr)) {
        TStatusBar* status = StatusBarOfControl(bar);
        if (!status) continue;
        for (int i = 0;; ++i) {
            const std::string name = StatusBarPaneName(bar, i);
            // An empty name marks the end of a bar's panes; the search then goes on with the next
            // bar.
            if (name.empty()) break;
            if (name == pane) return status->PaneText(i);
        }
    }
    throw std::logic_error("no status pane " + std::string(pane));
}

// The pointer's move reaches the canvas, which asks its drawing and hands
// the text to its tooltip; the tooltip's text for the canvas is read back.
std::string CanvasToolTipAt(TWindowHandle canvas, int x, int y) {
    if (!canvas) return {};
    // Sent, so the canvas has handled the move before the tooltip is read. The coordinates are
    // those of its client area.
    SendMessageW(canvas, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    struct TSearch {
        HWND Canvas;
        std::wstring Text;
    } search{canvas, {}};
    // Tooltips are top-level windows, not children of the canvas, so the thread's windows are
    // searched.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<TSearch*>(data);
            if (ClassOf(window) != L"TOOLTIPS_CLASS32") return TRUE;
            wchar_t text[1024] = {};
            TTTOOLINFOW info{};
            // The size without the last, reserved field, which older versions of the common
            // controls accept as well; they reject the full size.
            info.cbSize = TTTOOLINFOW_V2_SIZE;
            info.hwnd = s.Canvas;
            // The window and this number together name the tool, and have to match those the
            // canvas registered.
            info.uId = 1;
            info.lpszText = text;
            SendMessageW(window, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&info));
            // This tooltip has no text for the canvas; another one of the thread may.
            if (text[0] == 0) return TRUE;
            s.Text = text;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return win32::Utf8FromWide(search.Text);
}

// ---- Tables a window hands out -------------------------------------------------------

namespace {
// Tests hold the table as const, but clicking and reading it go through the control's non-const
// side, hence the cast. Throws for a table of another kind or without a model, so callers may use
// Model() directly.
TTableControl& ControlOf(const TTable& table) {
    auto* control = dynamic_cast<TTableControl*>(const_cast<TTable*>(&table));
    if (!control || !control->Model()) throw std::logic_error("no table control with a model");
    return *control;
}
}  // namespace

TTableCell TableCell(const TTable& table, int row, int column) {
    return ControlOf(table).Model()->Cell(row, column);
}

std::string TableCellToolTip(const TTable& table, int row, int column) {
    return ControlOf(table).Model()->CellToolTip(row, column);
}

TTableColumn TableCaption(const TTable& table, int column) {
    return ControlOf(table).Model()->Column(column);
}

// Rows are counted from 0 and captions from 1: row 0 is captioned 1. Empty if the table shows no
// row numbers.
std::string TableRowCaption(const TTable& table, int row) {
    return ControlOf(table).HasRowNumbers() ? std::to_string(row + 1) : std::string();
}

int TableRows(const TTable& table) {
    return ControlOf(table).Model()->RowCount();
}

int TableColumns(const TTable& table) {
    return ControlOf(table).Model()->ColumnCount();
}

void ClickTableCell(const TTable& table, int row, int column) {
    ControlOf(table).ClickCell(row, column, false, 0);
    ProcessPendingEvents();
}

void DoubleClickTableCell(const TTable& table, int row, int column) {
    TTableControl& control = ControlOf(table);
    control.ClickCell(row, column, false, 0);
    // Read after the first click, which may have scrolled the table.
    const RECT cell = control.CellRect(row, column);
    const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    SendMessageW(control.ListView(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(control.ListView(), WM_LBUTTONUP, 0, at);
    ProcessPendingEvents();
}

// The Win32 table selects whole rows: the rows of the range, each with every
// cell of it; a table of cells (no kTableRowSelect) keeps one, the last.
void SelectTableCells(const TTable& table, int top, int, int bottom, int) {
    HWND list = ControlOf(table).ListView();
    // Row -1 stands for all rows: the old selection is cleared before the range is added.
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    // Both ends belong to the range: 2 to 4 selects three rows. If top is greater than bottom
    // nothing stays selected.
    for (int row = top; row <= bottom; ++row)
        ListView_SetItemState(list, row, LVIS_SELECTED, LVIS_SELECTED);
    ProcessPendingEvents();
}

// The column has no name because it makes no difference: a row is selected as a whole.
bool IsTableCellSelected(const TTable& table, int row, int) {
    return (ListView_GetItemState(ControlOf(table).ListView(), row, LVIS_SELECTED) &
            LVIS_SELECTED) != 0;
}

void ScrollTableTo(const TTable& table, int row, int column) {
    TTableControl& control = ControlOf(table);
    HWND list = control.ListView();
    // FALSE asks for the whole row, not just a part of it. The rows are scrolled first, so that
    // the cell's rectangle below is already the final one vertically.
    ListView_EnsureVisible(list, row, FALSE);
    RECT client{};
    GetClientRect(list, &client);
    const RECT cell = control.CellRect(row, column);
    // Scrolls by just what is missing: a cell ending at 360 in a view 300 wide moves by 60, one
    // starting at -40 by -40. A cell that sticks out on both sides is lined up at its right edge.
    if (cell.right > client.right)
        ListView_Scroll(list, cell.right - client.right, 0);
    else if (cell.left < 0)
        ListView_Scroll(list, cell.left, 0);
    ProcessPendingEvents();
}

TScrollPosition TableScrollPosition(const TTable& table) {
    HWND list = ControlOf(table).ListView();
    return {GetScrollPos(list, SB_HORZ), GetScrollPos(list, SB_VERT)};
}

// ---- More of menus ---------------------------------------------------------------------

std::vector<TMenuItemView> PopupItems(TWindowHandle window, int index) {
    return ItemsOf(PopupOf(window, index));
}

std::string MenuItemShortcut(TWindowHandle window, int command) {
    const std::string text = MenuItem(window, command).Text;
    // Menu texts carry the shortcut after a tab: from Save, a tab and Ctrl+S comes Ctrl+S. Without
    // a tab there is no shortcut and the result is empty.
    const std::size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

}  // namespace quelt::testing
