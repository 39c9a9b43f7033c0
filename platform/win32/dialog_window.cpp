#include "platform/win32/dialog_window.h"

#include <algorithm>

#include <commctrl.h>
#include <shellapi.h>

#include "platform/win32/control_host.h"
#include "platform/win32/controls.h"
#include "platform/win32/drop.h"
#include "platform/win32/suggestion_list.h"
#include "platform/win32/text.h"

namespace quelt {

namespace {

bool IsInside(HWND dialog, HWND hwnd) {
    return hwnd && (hwnd == dialog || IsChild(dialog, hwnd));
}

}  // namespace

INT_PTR CALLBACK TDialogWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<TDialog*>(lParam);
        auto* window = new TDialogWindow(*dialog, hwnd);
        dialog->window_ = window;
        SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(window));
        return FALSE;  // the dialog sets the first focus itself
    }
    auto* window = reinterpret_cast<TDialogWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    return window ? window->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR TDialogWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            return TRUE;
        case WM_NOTIFY: {
            LRESULT result = 0;
            win32::HostNotify(owner_, *reinterpret_cast<const NMHDR*>(lParam), result);
            SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, result);
            return TRUE;
        }
        case WM_TIMER:
            owner_.EvTimer(static_cast<int>(wParam));
            return TRUE;
        case kMsgPostedCommand:
            // Dropped once the run has ended, or when posted by an earlier run.
            if (running_ && lParam == GetWindowLongPtrW(hwnd_, GWLP_USERDATA))
                owner_.Dispatch(static_cast<int>(wParam));
            return TRUE;
        case WM_CLOSE:
            owner_.Dispatch(kIdCancel);
            return TRUE;
        case WM_DROPFILES:
            DropFiles(reinterpret_cast<HDROP>(wParam));
            return TRUE;
        case WM_MOVE:
            win32::CloseSuggestions(owner_);
            return FALSE;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) win32::CloseSuggestions(owner_);
            return FALSE;
        default:
            return FALSE;
    }
}

// Menu items and accelerators dispatch their command; the controls'
// reports go to the host (win32::HostCommand).
void TDialogWindow::Command(int id, int code, HWND control) {
    if (!control) {
        owner_.Dispatch(id);
        return;
    }
    win32::HostCommand(owner_, id, code, control);
}

// Dropped files go to the form when its CanDrop takes them (drop.h, as
// for frame windows).
void TDialogWindow::DropFiles(HDROP drop) {
    win32::HandleDropFiles(
        drop, [this](const std::vector<std::string>& paths) { return owner_.CanDrop(paths); },
        [this](const std::vector<std::string>& paths) { owner_.Drop(paths); });
}

void TDialogWindow::EnableOwner(TDialog& dialog) {
    HWND& owner = dialog.backend_->DisabledOwner;
    if (owner && IsWindow(owner)) EnableWindow(owner, TRUE);
    owner = nullptr;
}

std::vector<std::wstring> TDialogWindow::LineTips(const TDialog& dialog, int id) {
    std::vector<std::wstring> tips;
    if (const win32::THostState* state = win32::HostStateOf(dialog)) {
        const auto lines = state->ItemTips.find(id);
        if (lines != state->ItemTips.end()) tips = lines->second;
    }
    tips.resize(static_cast<std::size_t>(dialog.GetCount(id)));
    return tips;
}

const TSuggestionList* TDialogWindow::SuggestionsOf(const TDialog& dialog, int id) {
    const win32::THostState* state = win32::HostStateOf(dialog);
    if (!state) return nullptr;
    const auto list = state->Suggestions.find(id);
    return list == state->Suggestions.end() ? nullptr : list->second.get();
}

bool TDialogWindow::TakesDrop(const TDialog& dialog, const std::vector<std::string>& paths) {
    return !paths.empty() && dialog.CanDrop(paths);
}

// The next (or previous) control of the TAB order that is enabled and shown;
// from a control outside the order, the first (or last).
void TDialogWindow::MoveFocus(HWND from, bool back) {
    const std::vector<int> order = TabOrderOf(owner_.template_);
    if (order.empty()) return;
    const int n = static_cast<int>(order.size());
    const auto at = std::find(order.begin(), order.end(), win32::HostIdOf(owner_, from));
    int index = at == order.end() ? (back ? 0 : -1) : static_cast<int>(at - order.begin());
    for (int step = 0; step < n; ++step) {
        index = ((back ? index - 1 : index + 1) % n + n) % n;
        HWND next = owner_.Control(order[static_cast<std::size_t>(index)]);
        if (next && IsWindowEnabled(next) && IsWindowVisible(next)) {
            SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
            return;
        }
    }
}

bool TDialogWindow::PreTranslate(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !IsInside(hwnd_, msg.hwnd)) return false;
    win32::THostState* host = win32::HostStateOf(owner_);
    if (!host) return false;
    win32::THostState& state = *host;
    HWND focus = msg.hwnd;
    for (auto& entry : state.Suggestions)
        if (entry.second->Edit() == focus && entry.second->Key(msg.wParam)) return true;
    const bool ctrlOrAlt = GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
    if (ctrlOrAlt) return false;
    const auto wants = [&](LRESULT codes) {
        const LRESULT code =
            SendMessageW(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
        return (code & codes) != 0;
    };
    switch (msg.wParam) {
        case VK_RETURN: {
            if (wants(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
            const int id = win32::HostIdOf(owner_, focus);
            if (std::find(state.SearchFields.begin(), state.SearchFields.end(), id) !=
                state.SearchFields.end()) {
                MoveFocus(focus, false);
                return true;
            }
            HWND button = owner_.Control(state.DefaultId);
            if (button && IsWindowEnabled(button) && IsWindowVisible(button))
                SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(state.DefaultId, BN_CLICKED),
                             reinterpret_cast<LPARAM>(button));
            return true;
        }
        case VK_ESCAPE:
            if (wants(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
            owner_.Dispatch(kIdCancel);
            return true;
        case VK_TAB:
            if (wants(DLGC_WANTTAB | DLGC_WANTALLKEYS)) return false;
            MoveFocus(focus, GetKeyState(VK_SHIFT) < 0);
            return true;
        default:
            return false;
    }
}

}  // namespace quelt
