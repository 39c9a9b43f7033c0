#pragma once
// Helpers of the Win32 backend's own tests: pumping the GUI thread's
// messages, and acting on a modal window (a message box, a file dialog)
// from within its own loop once it has opened.

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/event_loop.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/text.h"

namespace quelt::win32::testing {

// Dispatches messages until `done` holds or `timeoutMs` passed; `done()`.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        PumpWaitingMessages();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

inline void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
}

// The visible top-level window of this thread with the caption `caption`,
// or nullptr.
inline HWND ThreadWindowNamed(const std::wstring& caption) {
    struct TSearch {
        const std::wstring* Caption;
        HWND Found;
    } search{&caption, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<TSearch*>(data);
            if (IsWindowVisible(window) && WindowTextOf(window) == *s->Caption) {
                s->Found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// Calls `action` with the window captioned `caption` once it shows, from
// whatever loop runs then (the window's own modal loop); gives up after
// `timeoutMs`. The object must live until the window has come and gone.
class TWhenOpens {
  public:
    TWhenOpens(const std::string& caption, std::function<void(HWND)> action, int timeoutMs = 10000)
        : caption_(WideFromUtf8(caption)),
          action_(std::move(action)),
          deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)),
          timer_([this] { Look(); }) {
        timer_.SetInterval(20);
        timer_.Start();
    }
    bool Ran() const { return ran_; }

  private:
    void Look() {
        if (HWND window = ThreadWindowNamed(caption_)) {
            timer_.Stop();
            ran_ = true;
            action_(window);
        } else if (std::chrono::steady_clock::now() > deadline_) {
            timer_.Stop();
        }
    }
    std::wstring caption_;
    std::function<void(HWND)> action_;
    std::chrono::steady_clock::time_point deadline_;
    bool ran_ = false;
    TTimer timer_;
};

// Presses the button `id` of a dialog as a click does.
inline void PressButton(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

}  // namespace quelt::win32::testing
