// The driver's part that is the same on every backend: waiting, scripts
// run from a dialog's own loop, and the modal watchdog, all on top of the
// backend's primitives (platform/<backend>/testing/).
#include "platform/testing/gui_test.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/event_loop.h"

namespace quelt::testing {

namespace {
// Read from the steady clock, so setting the system time cannot stretch or cut a wait. Its zero
// point is arbitrary: only differences between two readings mean anything.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const std::int64_t end = NowMs() + timeoutMs;
    while (!done()) {
        // The condition is asked once more at the deadline, so one that has just come true still
        // counts.
        if (NowMs() >= end) return done();
        ProcessPendingEvents();
    }
    return true;
}

int ExecuteWith(TDialog& dialog, std::function<void()> script) {
    // Queued before Execute() because that call blocks; the event loop inside it then runs the
    // script. The dialog is held by reference and must outlive the queued call.
    After(0, [&dialog, script = std::move(script)] {
        if (!dialog.IsOpen()) {
            ADD_FAILURE() << "the dialog is not open when its script starts";
            return;
        }
        script();
        // A script that ended the dialog itself keeps its own result.
        if (dialog.IsOpen()) dialog.EndDialog(kIdCancel);
    });
    return dialog.Execute();
}

namespace {
// Looks for a new modal window every 10 ms until one opens or the time is up.
void PollForModal(TWindowHandle before, std::int64_t end, int timeoutMs,
                  std::function<void(TWindowHandle)> action) {
    // Each look queues the next one, handing the action along; mutable lets it be moved out of the
    // lambda.
    After(10, [=, action = std::move(action)]() mutable {
        TWindowHandle modal = ActiveModal();
        if (modal && modal != before && IsShown(modal)) {
            action(modal);
        } else if (NowMs() > end) {
            ADD_FAILURE() << "no modal window opened within " << timeoutMs << " ms";
        } else {
            PollForModal(before, end, timeoutMs, std::move(action));
        }
    });
}
}  // namespace

void WhenModalOpens(std::function<void(TWindowHandle modal)> action, int timeoutMs) {
    // The modal open now is remembered as not the awaited one, so call this before opening the new
    // window.
    PollForModal(ActiveModal(), NowMs() + timeoutMs, timeoutMs, std::move(action));
}

struct TModalWatchdog::TState {
    explicit TState(std::function<void()> check) : Timer(std::move(check)) {}
    TTimer Timer;
};

TModalWatchdog::TModalWatchdog(int limitMs)
    : state_(std::make_unique<TState>([this] { Check(); })), limitMs_(limitMs) {
    state_->Timer.SetInterval(100);
}

TModalWatchdog::~TModalWatchdog() = default;

void TModalWatchdog::Start() {
    watched_ = nullptr;
    state_->Timer.Start();
}

void TModalWatchdog::Stop() {
    state_->Timer.Stop();
    watched_ = nullptr;
}

void TModalWatchdog::Check() {
    TWindowHandle modal = ActiveModal();
    const std::int64_t now = NowMs();
    // Any change of the front modal restarts the count, so a window uncovered again after a nested
    // one closes gets the full limit anew.
    if (modal != watched_) {
        watched_ = modal;
        since_ = now;
        return;
    }
    if (!modal || now - since_ < limitMs_) return;
    ADD_FAILURE() << "modal window left open for " << limitMs_
                  << " ms, closed: " << DescribeWindow(modal);
    // Forgotten first, so a window that stays open is timed afresh instead of failing at the next
    // tick.
    watched_ = nullptr;
    CloseModal(modal);
}

}  // namespace quelt::testing
