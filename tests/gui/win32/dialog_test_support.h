#pragma once
// A dialog of a small template for the Win32 backend's dialog tests: the
// test's script runs inside the dialog's own modal loop (a command the
// dialog posts to itself once it is open), and keys reach the controls as
// messages through that loop, as the keyboard's would.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/win32/message_loop.h"

namespace quelt::win32::testing {

inline constexpr int kCmScript = 9001;
inline constexpr int kWatchdogTimer = 9002;

class TScriptedDialog : public TDialog {
  public:
    TScriptedDialog(TServices& services, const TDialogTemplate& tmpl, HWND parent = nullptr)
        : TDialog(services, parent, tmpl) {
        Bind(kCmScript, [this] {
            if (Script) Script();
        });
    }

    // Runs once the dialog is open, from its modal loop.
    std::function<void()> Script;
    std::function<void()> Setup;
    std::function<bool()> MayClose;
    std::function<void(int)> OnTimer;
    std::function<bool(const std::vector<std::string>&)> Takes;
    std::vector<std::vector<std::string>> Dropped;

  protected:
    void SetupWindow() override {
        if (Setup) Setup();
        PostCommand(kCmScript);
        // A script that never ends the run fails instead of hanging.
        TDialog::SetTimer(kWatchdogTimer, 20000);
    }
    bool CanClose() override { return MayClose ? MayClose() : true; }
    void EvTimer(int id) override {
        if (id == kWatchdogTimer) {
            ADD_FAILURE() << "the dialog was still open after 20 s";
            EndDialog(-2);
        } else if (OnTimer) {
            OnTimer(id);
        }
    }
    bool CanDrop(const std::vector<std::string>& paths) const override {
        return Takes && Takes(paths);
    }
    void Drop(const std::vector<std::string>& paths) override { Dropped.push_back(paths); }
};

// Dispatches what is waiting, through the filters of the open dialogs.
inline void Pump() {
    for (int i = 0; i < 3; ++i) {
        PumpWaitingMessages();
        Sleep(1);
    }
}

// A key pressed and released on `target` (the focused control), with the
// modifiers held as given, through the loop's key handling.
inline void Key(HWND target, WPARAM key, bool shift = false) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
    Pump();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

inline void KeyOnFocus(WPARAM key, bool shift = false) {
    Key(GetFocus(), key, shift);
}

// `text` typed into `edit` character by character.
inline void Type(HWND edit, const std::wstring& text) {
    for (wchar_t c : text) PostMessageW(edit, WM_CHAR, c, 1);
    Pump();
}

}  // namespace quelt::win32::testing
