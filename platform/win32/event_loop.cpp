// The event loops on Win32: GetMessage loops, and one message-only window
// of the GUI thread that receives what is posted to the program itself
// (tasks, calls of worker threads) and the timers. Whatever loop runs (ours,
// a modal dialog's, a message box's) dispatches these messages, so posted
// tasks and timers run in nested loops too.

#include "platform/event_loop.h"

#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "platform/win32/message_loop.h"
#include "platform/win32/text.h"

namespace quelt {
namespace win32 {
namespace {

constexpr UINT kWakeMessage = WM_APP + 1;  // a queued call is waiting
constexpr wchar_t kMessageWindowClass[] = L"quelt.messages";

// The calls queued for the GUI thread, each under the number of its owner
// (a TPostedTask or a TGuiMailbox), so that an owner that goes takes its
// calls with it. One wake message stands for all of them: the queue never
// floods the thread's message queue, whatever a worker posts.
struct TCallQueue {
    std::mutex Lock;
    std::deque<std::pair<std::uint64_t, std::function<void()>>> Calls;
    bool WakePosted = false;
    HWND Window = nullptr;
};

TCallQueue& Queue() {
    static TCallQueue queue;
    return queue;
}

std::uint64_t NextOwner() {
    static std::atomic<std::uint64_t> next = 1;
    return next++;
}

void Enqueue(std::uint64_t owner, std::function<void()> call) {
    TCallQueue& queue = Queue();
    const std::lock_guard<std::mutex> lock(queue.Lock);
    queue.Calls.emplace_back(owner, std::move(call));
    if (!queue.WakePosted && queue.Window) {
        queue.WakePosted = PostMessageW(queue.Window, kWakeMessage, 0, 0) != 0;
    }
}

void DropCallsOf(std::uint64_t owner) {
    TCallQueue& queue = Queue();
    const std::lock_guard<std::mutex> lock(queue.Lock);
    std::erase_if(queue.Calls, [owner](const auto& call) { return call.first == owner; });
}

// Runs one call per wake message and posts the next wake before running
// it, so that a call that runs a modal loop (a form opened by a posted
// task) leaves the rest to that loop, and other messages come between.
void RunNextCall() {
    std::function<void()> call;
    {
        TCallQueue& queue = Queue();
        const std::lock_guard<std::mutex> lock(queue.Lock);
        queue.WakePosted = false;
        if (queue.Calls.empty()) return;
        call = std::move(queue.Calls.front().second);
        queue.Calls.pop_front();
        if (!queue.Calls.empty())
            queue.WakePosted = PostMessageW(queue.Window, kWakeMessage, 0, 0) != 0;
    }
    call();
}

// The timers of the GUI thread, by their number on the message window.
struct TTimerEntry {
    std::function<void()>* OnTimeout;
    bool* Active;
    bool SingleShot;
};

std::map<UINT_PTR, TTimerEntry>& Timers() {
    static std::map<UINT_PTR, TTimerEntry> timers;
    return timers;
}

void FireTimer(UINT_PTR id) {
    const auto it = Timers().find(id);
    if (it == Timers().end()) {
        KillTimer(GuiMessageWindow(), id);
        return;
    }
    if (it->second.SingleShot) {
        KillTimer(GuiMessageWindow(), id);
        *it->second.Active = false;
    }
    // A copy: the handler may stop, restart or destroy its timer.
    const std::function<void()> onTimeout = *it->second.OnTimeout;
    if (onTimeout) onTimeout();
}

LRESULT CALLBACK MessageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kWakeMessage:
            RunNextCall();
            return 0;
        case WM_TIMER:
            FireTimer(static_cast<UINT_PTR>(wParam));
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

std::map<HWND, TMessageFilter>& Filters() {
    static std::map<HWND, TMessageFilter> filters;
    return filters;
}

}  // namespace

HWND GuiMessageWindow() {
    TCallQueue& queue = Queue();
    {
        const std::lock_guard<std::mutex> lock(queue.Lock);
        if (queue.Window) return queue.Window;
    }
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = MessageWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kMessageWindowClass;
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, kMessageWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    const std::lock_guard<std::mutex> lock(queue.Lock);
    queue.Window = window;
    // Calls queued before the window existed.
    if (!queue.Calls.empty() && !queue.WakePosted)
        queue.WakePosted = PostMessageW(window, kWakeMessage, 0, 0) != 0;
    return window;
}

void SetMessageFilter(HWND window, TMessageFilter filter) {
    if (filter)
        Filters()[window] = std::move(filter);
    else
        Filters().erase(window);
}

bool PreTranslate(MSG& msg) {
    if (!msg.hwnd || Filters().empty()) return false;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    const auto it = Filters().find(root ? root : msg.hwnd);
    if (it == Filters().end()) return false;
    if (!IsWindow(it->first)) {
        Filters().erase(it);
        return false;
    }
    // A copy: the filter may remove itself.
    const TMessageFilter filter = it->second;
    return filter(msg);
}

bool PumpOneMessage(int& code) {
    MSG msg;
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
        code = got == 0 ? static_cast<int>(msg.wParam) : 1;
        PostQuitMessage(code);
        return false;
    }
    if (!PreTranslate(msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

void PumpWaitingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (!PreTranslate(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

}  // namespace win32

struct TEventLoop::TState {
    bool Quit = false;
    int Code = 0;
};

TEventLoop::TEventLoop() : state_(std::make_unique<TState>()) {}
TEventLoop::~TEventLoop() = default;

int TEventLoop::Run() {
    win32::GuiMessageWindow();
    state_->Quit = false;
    state_->Code = 0;
    while (!state_->Quit) {
        int code = 0;
        if (!win32::PumpOneMessage(code)) return code;
    }
    return state_->Code;
}

void TEventLoop::Quit(int code) {
    state_->Quit = true;
    state_->Code = code;
    // Wakes GetMessage, should the loop wait.
    PostMessageW(win32::GuiMessageWindow(), WM_NULL, 0, 0);
}

struct TPostedTask::TState {
    std::uint64_t Owner = win32::NextOwner();
};

TPostedTask::TPostedTask(std::function<void()> task) : state_(std::make_unique<TState>()) {
    win32::GuiMessageWindow();
    win32::Enqueue(state_->Owner, std::move(task));
}

TPostedTask::~TPostedTask() {
    win32::DropCallsOf(state_->Owner);
}

struct TTimer::TState {
    std::function<void()> OnTimeout;
    UINT_PTR Id = 0;
    int Interval = 0;
    bool SingleShot = false;
    bool Active = false;
};

namespace {
UINT_PTR NextTimerId() {
    static UINT_PTR next = 1;
    return next++;
}
}  // namespace

TTimer::TTimer(std::function<void()> onTimeout) : state_(std::make_unique<TState>()) {
    state_->OnTimeout = std::move(onTimeout);
    state_->Id = NextTimerId();
}

TTimer::~TTimer() {
    Stop();
}

void TTimer::SetInterval(int ms) {
    state_->Interval = ms < 0 ? 0 : ms;
    if (state_->Active) Start();
}

int TTimer::Interval() const {
    return state_->Interval;
}

void TTimer::SetSingleShot(bool singleShot) {
    state_->SingleShot = singleShot;
    const auto it = win32::Timers().find(state_->Id);
    if (it != win32::Timers().end()) it->second.SingleShot = singleShot;
}

void TTimer::Start() {
    win32::Timers()[state_->Id] = {&state_->OnTimeout, &state_->Active, state_->SingleShot};
    // USER_TIMER_MINIMUM is what Windows makes of a shorter interval.
    const UINT ms = static_cast<UINT>(state_->Interval < 1 ? 1 : state_->Interval);
    state_->Active = SetTimer(win32::GuiMessageWindow(), state_->Id, ms, nullptr) != 0;
}

void TTimer::Stop() {
    if (state_->Active) KillTimer(win32::GuiMessageWindow(), state_->Id);
    state_->Active = false;
    win32::Timers().erase(state_->Id);
}

bool TTimer::Active() const {
    return state_->Active;
}

struct TGuiMailbox::TState {
    std::uint64_t Owner = win32::NextOwner();
};

TGuiMailbox::TGuiMailbox() : state_(std::make_unique<TState>()) {
    win32::GuiMessageWindow();  // on the GUI thread, before any worker posts
}

TGuiMailbox::~TGuiMailbox() {
    win32::DropCallsOf(state_->Owner);
}

void TGuiMailbox::Post(std::function<void()> call) const {
    win32::Enqueue(state_->Owner, std::move(call));
}

struct TApplication::TState {
    std::vector<std::string> Arguments;
};

TApplication::TApplication(int&, char**, const std::string&) : state_(std::make_unique<TState>()) {
    // The arguments from the UTF-16 command line, so that names outside the
    // code page survive.
    int count = 0;
    if (LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) state_->Arguments.push_back(win32::Utf8FromWide(words[i]));
        LocalFree(words);
    }
    // Single-threaded COM for the file dialogs and the shell, OLE for drops.
    OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    win32::GuiMessageWindow();
}

TApplication::~TApplication() {
    OleUninitialize();
}

std::vector<std::string> TApplication::Arguments() const {
    return state_->Arguments;
}

}  // namespace quelt
