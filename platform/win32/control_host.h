#pragma once
// What the Win32 backend keeps of a TControlHost while its controls exist
// (a dialog's run, a page's life), and the part of a host window's procedure
// that its controls need: their commands and notifications, the number
// fields' arrows, the tips of list-box lines, the search fields' clear
// buttons. A dialog's window and a page's window both hand their
// WM_COMMAND and WM_NOTIFY to HostCommand and HostNotify.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/control_host.h"
#include "platform/dialog_template.h"

namespace quelt {

class TSuggestionList;

// A number field's range and the way it shows its value.
struct TNumberFormat {
    double Least = 0;
    double Most = 99.99;
    int Decimals = 2;
    double Step = 1;
    std::wstring Suffix;
};

namespace win32 {

struct THostState {
    const TDialogTemplate* Template = nullptr;
    // The window that holds the controls (a dialog's, a page's).
    HWND Window = nullptr;
    // What the window's font measures: pixels per 4 dialog units across
    // and per 8 down.
    int BaseX = 1;
    int BaseY = 1;
    // The default push button's id, 0 for none.
    int DefaultId = 0;
    std::map<int, TNumberFormat> Numbers;
    std::map<int, HWND> UpDowns;  // number field id to its arrows
    std::vector<int> SearchFields;
    std::map<int, std::unique_ptr<TSuggestionList>> Suggestions;
    std::map<int, std::vector<std::wstring>> ItemTips;  // list box id to its lines' tips
    std::map<int, HWND> ItemTipWindows;
    // The host's ControlCommand and ControlNotify.
    std::function<void(int)> Command;
    std::function<void(int, TNotify)> Notify;

    THostState();
    ~THostState();
};

// The state of `host` while its controls exist; nullptr before and after.
THostState* HostStateOf(const TControlHost& host);

// The template entry of control `id`, nullptr for none (and for -1).
const TControlTemplate* ControlTemplateOf(const TDialogTemplate& tmpl, int id);

// The id of the host's control that `window` is or lies inside (a number
// field's arrows count as the field); 0 for none.
int HostIdOf(const TControlHost& host, HWND window);

// What a control of `host` reported through WM_COMMAND: clicks dispatch
// the control's id, edits and list boxes notify. False when `control` is
// none of the host's.
bool HostCommand(TControlHost& host, int id, int code, HWND control);
// WM_NOTIFY of the host's window: the number fields' arrows, the tips of
// list-box lines. True (with `result`) when it was one of those.
bool HostNotify(TControlHost& host, const NMHDR& header, LRESULT& result);

// A search field's clear button shows while the field holds text.
void ShowClearButton(const TControlHost& host, int id);

// Closes the open suggestion lists of `host` (its window moved or went
// inactive).
void CloseSuggestions(const TControlHost& host);

}  // namespace win32
}  // namespace quelt
