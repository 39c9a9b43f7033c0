#pragma once
// The GUI thread's plumbing on Win32: the hidden message-only window that
// posted tasks, timers and the mailbox of worker threads are delivered to,
// and the keyboard filters (accelerators, dialog keys) that every message
// loop of the program offers a message to before dispatching it.

#include <windows.h>

#include <functional>

namespace quelt::win32 {

// The message-only window of the GUI thread, made on the first call, which
// must come from the GUI thread (TApplication's constructor makes it).
HWND GuiMessageWindow();

// Runs `filter` for every message bound for `window` or one of its
// children, before the message is translated and dispatched; a filter that
// returns true has handled the message. An empty filter removes it. The
// window's own thread only; a destroyed window's filter is dropped.
using TMessageFilter = std::function<bool(MSG&)>;
void SetMessageFilter(HWND window, TMessageFilter filter);

// Offers `msg` to the filter of its top-level window; true when taken.
// Every message loop calls this before TranslateMessage/DispatchMessageW.
bool PreTranslate(MSG& msg);

// Takes and dispatches one message, waiting for it; false on WM_QUIT, which
// is posted again so that the outer loops end as well, with `code` its exit
// code.
bool PumpOneMessage(int& code);

// Dispatches the messages waiting now, without waiting for more.
void PumpWaitingMessages();

}  // namespace quelt::win32
