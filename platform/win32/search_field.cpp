// TControlHost::SetSearchField on Win32: the cue text (EM_SETCUEBANNER), a clear
// button inside the edit's right edge while it holds text, and Enter that
// moves on rather than pressing the default button
// (TDialogWindow::PreTranslate, TPage's window).

#include <algorithm>

#include <windows.h>

#include <commctrl.h>

#include "platform/control_host.h"
#include "platform/win32/control_host.h"
#include "platform/win32/text.h"

namespace quelt {
namespace {

constexpr UINT_PTR kSearchSubclass = 0x5346;
constexpr int kClearButtonId = 1;

// The edit's clear button, nullptr for none.
HWND ClearButtonOf(HWND edit) {
    HWND button = GetDlgItem(edit, kClearButtonId);
    return button && GetWindowLongPtrW(button, GWLP_USERDATA) == kSearchSubclass ? button : nullptr;
}

// The clear button's click reaches the edit, its parent: the text goes and
// the edit keeps the focus.
LRESULT CALLBACK SearchEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR) {
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == kClearButtonId && HIWORD(wParam) == BN_CLICKED) {
                SetWindowTextW(hwnd, L"");
                ::SetFocus(hwnd);
                return 0;
            }
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(hwnd, SearchEditProc, kSearchSubclass);
            break;
        default:
            break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

void TControlHost::SetSearchField(int id, std::string_view cue) {
    HWND edit = Control(id);
    if (!edit) return;
    const std::wstring text = win32::WideFromUtf8(cue);
    SendMessageW(edit, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    win32::THostState* state = win32::HostStateOf(*this);
    if (!state) return;
    std::vector<int>& fields = state->SearchFields;
    if (std::find(fields.begin(), fields.end(), id) != fields.end()) return;
    fields.push_back(id);

    RECT client{};
    GetClientRect(edit, &client);
    const int side = std::max<LONG>(client.bottom - client.top, 8);
    HWND button = CreateWindowExW(0, WC_BUTTONW, L"\u00D7", WS_CHILD | BS_PUSHBUTTON | BS_FLAT,
                                  client.right - side, 0, side, side, edit,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kClearButtonId)),
                                  GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(button, GWLP_USERDATA, kSearchSubclass);
    SendMessageW(button, WM_SETFONT, SendMessageW(edit, WM_GETFONT, 0, 0), FALSE);
    SendMessageW(edit, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, side));
    SetWindowSubclass(edit, SearchEditProc, kSearchSubclass, 0);
    win32::ShowClearButton(*this, id);
}

void win32::ShowClearButton(const TControlHost& host, int id) {
    HWND edit = host.Control(id);
    HWND button = edit ? ClearButtonOf(edit) : nullptr;
    if (button) ShowWindow(button, GetWindowTextLengthW(edit) > 0 ? SW_SHOWNA : SW_HIDE);
}

}  // namespace quelt
