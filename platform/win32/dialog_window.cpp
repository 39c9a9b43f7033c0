#include "platform/win32/dialog_window.h"

#include <algorithm>

#include <commctrl.h>
#include <shellapi.h>

#include "platform/win32/controls.h"
#include "platform/win32/drop.h"
#include "platform/win32/suggestion_list.h"
#include "platform/win32/text.h"

namespace quelt {

namespace {

bool IsInside(HWND dialog, HWND hwnd) {
    return hwnd && (hwnd == dialog || IsChild(dialog, hwnd));
}

const TControlTemplate* TemplateOf(const TDialogTemplate& t, int id) {
    if (id == -1) return nullptr;
    for (const TControlTemplate& c : t.Controls)
        if (c.Id == id) return &c;
    return nullptr;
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
    TDialog::TBackendState& state = *owner_.backend_;
    switch (message) {
        case WM_COMMAND:
            Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            return TRUE;
        case WM_NOTIFY: {
            const INT_PTR result = Notify(*reinterpret_cast<const NMHDR*>(lParam));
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
            for (auto& entry : state.Suggestions) entry.second->Close();
            return FALSE;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE)
                for (auto& entry : state.Suggestions) entry.second->Close();
            return FALSE;
        default:
            return FALSE;
    }
}

// What a control reports: button clicks dispatch the button's id, menu
// items and accelerators their command; edits and list boxes notify.
void TDialogWindow::Command(int id, int code, HWND control) {
    if (!control) {
        owner_.Dispatch(id);
        return;
    }
    const TControlTemplate* c = TemplateOf(owner_.template_, id);
    if (!c || owner_.Control(id) != control) return;
    switch (c->Kind) {
        case TControlKind::PushButton:
        case TControlKind::DefPushButton:
        case TControlKind::CheckBox:
        case TControlKind::RadioButton:
            // (A disabled button sends nothing, whoever clicks it.)
            if (code == BN_CLICKED && IsWindowEnabled(control)) owner_.Dispatch(id);
            break;
        case TControlKind::Edit:
        case TControlKind::ComboBox:
            if (code == EN_CHANGE) {
                ShowClearButton(id);
                owner_.DispatchNotify(id, TNotify::Change);
            }
            break;
        case TControlKind::NumberField:
            if (code == EN_KILLFOCUS) owner_.SetNumber(id, owner_.GetNumber(id));
            break;
        case TControlKind::ListBox:
            if (code == LBN_SELCHANGE) owner_.DispatchNotify(id, TNotify::SelChange);
            if (code == LBN_DBLCLK) owner_.DispatchNotify(id, TNotify::DoubleClick);
            break;
        case TControlKind::DropDownList: {
            // The user's choice: from the open list (CBN_SELENDOK while it is
            // still open), or by keys on the closed box (CBN_SELCHANGE; the
            // CBN_SELENDOK that may come with it is no choice of its own).
            const bool open = SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0) != 0;
            if ((code == CBN_SELENDOK && open) || (code == CBN_SELCHANGE && !open))
                owner_.Dispatch(id);
            break;
        }
        default:
            break;
    }
}

INT_PTR TDialogWindow::Notify(const NMHDR& header) {
    TDialog::TBackendState& state = *owner_.backend_;
    if (header.code == UDN_DELTAPOS) {
        for (const auto& [id, arrows] : state.UpDowns) {
            if (arrows != header.hwndFrom) continue;
            const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
            const TNumberFormat& format = state.Numbers[id];
            owner_.SetNumber(id, owner_.GetNumber(id) + change.iDelta * format.Step);
            return TRUE;  // the field shows the value; the arrows keep no position
        }
    }
    if (header.code == TTN_GETDISPINFOW) return ItemTipText(header);
    return 0;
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
    const auto lines = dialog.backend_->ItemTips.find(id);
    if (lines != dialog.backend_->ItemTips.end()) tips = lines->second;
    tips.resize(static_cast<std::size_t>(dialog.GetCount(id)));
    return tips;
}

const TSuggestionList* TDialogWindow::SuggestionsOf(const TDialog& dialog, int id) {
    const auto list = dialog.backend_->Suggestions.find(id);
    return list == dialog.backend_->Suggestions.end() ? nullptr : list->second.get();
}

bool TDialogWindow::TakesDrop(const TDialog& dialog, const std::vector<std::string>& paths) {
    return !paths.empty() && dialog.CanDrop(paths);
}

int TDialogWindow::IdOf(HWND control) const {
    for (HWND w = control; w && w != hwnd_; w = GetParent(w)) {
        if (GetParent(w) != hwnd_) continue;
        for (std::size_t i = 0; i < owner_.ordered_.size(); ++i)
            if (owner_.ordered_[i] == w) return owner_.template_.Controls[i].Id;
        for (const auto& [id, arrows] : owner_.backend_->UpDowns)
            if (arrows == w) return id;
    }
    return 0;
}

// The next (or previous) control of the TAB order that is enabled and shown;
// from a control outside the order, the first (or last).
void TDialogWindow::MoveFocus(HWND from, bool back) {
    const std::vector<int> order = TabOrderOf(owner_.template_);
    if (order.empty()) return;
    const int n = static_cast<int>(order.size());
    const auto at = std::find(order.begin(), order.end(), IdOf(from));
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
    TDialog::TBackendState& state = *owner_.backend_;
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
            const int id = IdOf(focus);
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
