#pragma once
// The Win32 window behind one run of a TDialog, and what the backend keeps
// of the dialog between runs (the owner) and during one (the menu bar); the
// controls' own state is the host's (platform/win32/control_host.h).

#include <string>
#include <vector>

#include <windows.h>

#include <shellapi.h>
#undef MessageBox  // the layer's own (platform/win32/text.h)

#include "platform/dialog.h"
#include "platform/win32/text.h"

namespace quelt {

class TSuggestionList;

// Messages the dialog posts to itself.
inline constexpr UINT kMsgPostedCommand = WM_APP + 1;

class TDialogWindow {
  public:
    TDialogWindow(TDialog& owner, HWND hwnd) : owner_(owner), hwnd_(hwnd) {}

    TDialog& Owner() const { return owner_; }
    HWND Hwnd() const { return hwnd_; }
    // True from construction until EndDialog ends the run.
    bool Running() const { return running_; }
    int Result() const { return result_; }
    void End(int result) {
        running_ = false;
        result_ = result;
    }

    // Keys before the dialog manager sees them: Enter presses the default
    // push button (or moves on from a search field), Escape dispatches
    // kIdCancel, Tab follows the template's TAB order, and an open
    // suggestion list takes its keys. True when the key was taken.
    bool PreTranslate(const MSG& msg);

    // The dialog procedure of every TDialog window.
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Command(int id, int code, HWND control);
    void DropFiles(HDROP drop);
    void MoveFocus(HWND from, bool back);

  public:
    // Enables the owner that `dialog`'s run disabled.
    static void EnableOwner(TDialog& dialog);

    // For the test driver: the tips of list box `id`'s lines, the
    // suggestion list of edit `id` (nullptr for none), whether the dialog
    // takes files dropped on it.
    static std::vector<std::wstring> LineTips(const TDialog& dialog, int id);
    static const TSuggestionList* SuggestionsOf(const TDialog& dialog, int id);
    static bool TakesDrop(const TDialog& dialog, const std::vector<std::string>& paths);

  private:
    TDialog& owner_;
    HWND hwnd_;
    bool running_ = true;
    int result_ = kIdCancel;
};

struct TDialog::TBackendState {
    HWND Parent = nullptr;
    // The owner this run disabled, to enable again when it ends.
    HWND DisabledOwner = nullptr;
    HMENU Menu = nullptr;

    ~TBackendState();
};

// The dialog whose window `hwnd` is, nullptr for any other window.
TDialog* DialogOfWindow(HWND hwnd);

}  // namespace quelt
