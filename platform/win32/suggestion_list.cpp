/*
 * Offers completions under an edit field while the keyboard focus stays in the edit. A subclass on
 * the edit compares its text before and after an editing message and passes a changed text to
 * Offer, which fills a pop-up list box with the matching values and opens it. From there Key moves
 * through the rows and a click takes one, both writing the chosen value back into the edit. The
 * list box's own visibility is the open state, and typed_ keeps what the user wrote so that
 * stepping above the first row restores it.
 */
#include "platform/win32/suggestion_list.h"

#include <algorithm>

#include <commctrl.h>

#include "platform/win32/text.h"

namespace quelt {
namespace {

// A subclass is identified by its procedure and id together, so adding and removing must use the
// same pair. Both ids also differ from the 0x5346 that search_field.cpp puts on its edit.
constexpr UINT_PTR kEditSubclass = 0x5347;
constexpr UINT_PTR kListSubclass = 0x5348;
// Rows shown at once; more scroll.
constexpr int kVisibleRows = 10;

// Works on its own copy, so the values keep their case for display. Offer folds both sides of the
// comparison; folding only one would miss matches.
std::wstring Folded(std::wstring text) {
    CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

// The list and both subclasses hold this object's address, so it must stay in place until the
// destructor has removed them.
TSuggestionList::TSuggestionList(HWND edit) : edit_(edit) {
    // A pop-up owned by the dialog that is never activated, so the dialog
    // keeps the focus and the keyboard.
    list_ = CreateWindowExW(
        WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, WC_LISTBOXW, L"",
        WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 0,
        0, 10, 10, GetAncestor(edit, GA_ROOT), nullptr, GetModuleHandleW(nullptr), nullptr);
    // The list borrows the edit's font, as it was at this moment, and doesn't own it.
    SendMessageW(list_, WM_SETFONT, SendMessageW(edit, WM_GETFONT, 0, 0), FALSE);
    SetWindowSubclass(edit_, EditProc, kEditSubclass, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(list_, ListProc, kListSubclass, reinterpret_cast<DWORD_PTR>(this));
}

// Either window may be gone already, since the system destroys an owned pop-up with its owner;
// hence the checks. The subclass goes before DestroyWindow so that no message of the destruction
// reaches ListProc.
TSuggestionList::~TSuggestionList() {
    if (IsWindow(edit_)) RemoveWindowSubclass(edit_, EditProc, kEditSubclass);
    if (IsWindow(list_)) {
        RemoveWindowSubclass(list_, ListProc, kListSubclass);
        DestroyWindow(list_);
    }
}

// Closes because the rows on show were matched against the old values. The new ones appear at the
// next Offer.
void TSuggestionList::SetValues(std::vector<std::wstring> values) {
    values_ = std::move(values);
    Close();
}

bool TSuggestionList::IsOpen() const {
    return IsWindowVisible(list_);
}

// Reads the rows back from the list box and yields nothing while it is hidden, so callers that
// need the texts must ask before Close.
std::vector<std::wstring> TSuggestionList::Shown() const {
    std::vector<std::wstring> shown;
    if (!IsOpen()) return shown;
    const int count = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        const auto length = SendMessageW(list_, LB_GETTEXTLEN, row, 0);
        // One place more than the text for the terminator that LB_GETTEXT writes, cut off again
        // below. A failed length (LB_ERR, -1) counts as 0.
        std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
        SendMessageW(list_, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
        shown.push_back(std::move(text));
    }
    return shown;
}

void TSuggestionList::Offer(const std::wstring& typed) {
    typed_ = typed;
    std::vector<const std::wstring*> shown;
    // An empty needle would be found in every value, so an empty field closes the list instead of
    // offering everything.
    if (!typed.empty()) {
        const std::wstring needle = Folded(typed);
        for (const std::wstring& value : values_)
            if (Folded(value).find(needle) != std::wstring::npos) shown.push_back(&value);
    }
    if (shown.empty()) return Close();
    // Drawing is held back while the rows are replaced, so the list doesn't flicker at each
    // keystroke.
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    for (const std::wstring* value : shown)
        SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(value->c_str()));
    // No row starts selected: the edit still holds the typed text, and the first Down goes to row
    // 0.
    SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    Open();
}

void TSuggestionList::Open() {
    Place();
    ShowWindow(list_, SW_SHOWNOACTIVATE);
    InvalidateRect(list_, nullptr, TRUE);
}

void TSuggestionList::Close() {
    if (IsWindow(list_)) ShowWindow(list_, SW_HIDE);
}

// True means the key was used up here, false that the caller should handle it as usual. Arrows
// with Ctrl, Alt or Shift are left to the edit, where they select or move by words.
bool TSuggestionList::Key(WPARAM key) {
    if (!IsOpen()) return false;
    const bool plain =
        GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_SHIFT) >= 0;
    // A page is 9 of the 10 visible rows, so one row stays in view as a landmark.
    constexpr int kPage = std::max(1, kVisibleRows - 1);
    switch (key) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
            if (!plain) return false;
            Step(key == VK_UP ? -1 : key == VK_DOWN ? 1 : key == VK_PRIOR ? -kPage : kPage);
            return true;
        case VK_TAB:
        case VK_RETURN:
        case VK_ESCAPE:
            // Goes on as without the list.
            Close();
            return false;
        default:
            return false;
    }
}

// Needs an open list, as Shown() is empty otherwise and the row lookup would run past its end.
void TSuggestionList::Step(int rows) {
    // Row -1 stands for the text as typed.
    const int count = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
    const int current = static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0));
    // Stops at both ends without wrapping. With 4 rows and none selected, Page Down gives -1 + 9 =
    // 8, clamped to row 3; Up from row 0 gives -1, the typed text.
    const int row = std::clamp((current < 0 ? -1 : current) + rows, -1, count - 1);
    SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    const std::vector<std::wstring> shown = Shown();
    const std::wstring& text = row >= 0 ? shown[static_cast<std::size_t>(row)] : typed_;
    // Setting the text isn't among the messages EditProc watches, so the list isn't filtered anew
    // by the value just stepped to.
    win32::SetWindowTextWide(edit_, text);
    const auto end = static_cast<WPARAM>(text.size());
    // An empty selection at the end puts the caret after the value, ready for more typing.
    SendMessageW(edit_, EM_SETSEL, end, static_cast<LPARAM>(end));
}

void TSuggestionList::Take(int row) {
    // A copy, so the text stays valid after the list closes.
    const std::vector<std::wstring> shown = Shown();
    if (row < 0 || row >= static_cast<int>(shown.size())) return;
    const std::wstring& text = shown[static_cast<std::size_t>(row)];
    win32::SetWindowTextWide(edit_, text);
    const auto end = static_cast<WPARAM>(text.size());
    SendMessageW(edit_, EM_SETSEL, end, static_cast<LPARAM>(end));
    Close();
}

// Under the field (above it when the screen has no room below), as wide as
// the longest value needs, at least as wide as the field, within the screen.
void TSuggestionList::Place() {
    RECT field{};
    GetWindowRect(edit_, &field);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(edit_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& room = monitor.rcWork;
    const int count = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
    const int rows = std::min(count, kVisibleRows);
    const int rowHeight = static_cast<int>(SendMessageW(list_, LB_GETITEMHEIGHT, 0, 0));
    const int frame = 2 * GetSystemMetrics(SM_CXBORDER);

    HDC dc = GetDC(list_);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list_, WM_GETFONT, 0, 0)));
    int widest = 0;
    for (const std::wstring& value : Shown()) {
        SIZE size{};
        GetTextExtentPoint32W(dc, value.c_str(), static_cast<int>(value.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    SelectObject(dc, old);
    ReleaseDC(list_, dc);
    int width = widest + 8 + frame;
    if (count > rows) width += GetSystemMetrics(SM_CXVSCROLL);
    width = std::min(std::max(width, static_cast<int>(field.right - field.left)),
                     static_cast<int>(room.right - room.left));
    // With 25 matches, rows 16 high and a frame of 2, the height is 10 * 16 + 2 = 162, and the
    // other 15 are reached by scrolling.
    const int height = std::min(rows * rowHeight + frame, static_cast<int>(room.bottom - room.top));
    // Shifts left rather than running off the right edge: a field at 1800 with a width of 300 and
    // a work area ending at 1920 gives 1620.
    const int x = std::max(room.left, std::min(field.left, room.right - width));
    int y = field.bottom;
    // If neither side has room, the list sits on the bottom edge of the work area, even over the
    // field.
    if (y + height > room.bottom)
        y = field.top - height >= room.top ? field.top - height : room.bottom - height;
    SetWindowPos(list_, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
}

// Sees what the user types (not the program's SetText): the text after a
// key, a paste, a cut or an undo that changed it is offered.
LRESULT CALLBACK TSuggestionList::EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR self) {
    auto* list = reinterpret_cast<TSuggestionList*>(self);
    switch (message) {
        case WM_CHAR:
        case WM_PASTE:
        case WM_CUT:
        case WM_CLEAR:
        case WM_UNDO:
        case WM_KEYDOWN: {
            // Other keys change the text through WM_CHAR; Delete produces no such message, so it
            // is caught here.
            if (message == WM_KEYDOWN && wParam != VK_DELETE) break;
            // The edit must process the message between the two readings. Comparing them keeps
            // input that changes nothing from reopening a closed list.
            const std::wstring before = win32::WindowTextOf(hwnd);
            const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
            const std::wstring after = win32::WindowTextOf(hwnd);
            if (after != before) list->Offer(after);
            return result;
        }
        case WM_KILLFOCUS:
            list->Close();
            break;
        default:
            break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// Clicks choose a value without activating the list.
LRESULT CALLBACK TSuggestionList::ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR self) {
    auto* list = reinterpret_cast<TSuggestionList*>(self);
    switch (message) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        // Swallowed so that the list box doesn't take the focus or capture the mouse; the choice
        // is made on release.
        case WM_LBUTTONDOWN:
            return 0;
        case WM_LBUTTONUP: {
            const LRESULT hit = SendMessageW(hwnd, LB_ITEMFROMPOINT, 0, lParam);
            // The high word is nonzero when the point lies outside the client area, so releasing
            // there chooses nothing.
            if (HIWORD(hit) == 0) list->Take(LOWORD(hit));
            return 0;
        }
        default:
            break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace quelt
