#pragma once
// TWatchRunner: a folder watch (extract/watch.h) on a worker thread of its
// own, for a window. The watch's outlets come back to the window's thread as
// queued calls, each with a copy of the watch's state, so the window never
// touches the watch itself; the window stops it through the stop flag alone.
// The queued calls go through the platform layer's mailbox of the GUI thread.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "extract/watch.h"
#include "platform/event_loop.h"

namespace quelt {

class TWatchRunner {
  public:
    TWatchRunner() = default;
    ~TWatchRunner();  // stops and joins
    TWatchRunner(const TWatchRunner&) = delete;
    TWatchRunner& operator=(const TWatchRunner&) = delete;

    // The state changed (a row, a folder gone or back, a message).
    void SetOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }
    // The watch ended; State().End says why.
    void SetOnEnded(std::function<void()> onEnded) { onEnded_ = std::move(onEnded); }

    // Starts a watch with `settings`; a watch already running is stopped
    // first. The paths should be whole: the program's current folder may
    // move while the watch runs.
    void Start(TWatchSettings settings);
    // Asks the watch to end; it ends between two data files or within one
    // wait slice (100 ms), then Ended comes. Returns at once.
    void RequestStop();
    // RequestStop, then waits for the thread (at most one step of the watch).
    void Stop();

    // A watch has been started and has not ended.
    bool Running() const { return thread_.joinable() && !ended_; }
    // Asked to end and not ended yet.
    bool Stopping() const { return Running() && stop_.load(); }
    // The watch's first look has passed and the watch goes on: the result
    // file is there.
    bool Started() const { return started_ && state_.End == TWatchEnd::Watching; }
    // The state as last reported by the watch.
    const TWatchState& State() const { return state_; }
    const TWatchSettings& Settings() const { return settings_; }

  private:
    class TOutlets;
    void Report(TWatchState state, bool ended);
    void Join();

    TWatchSettings settings_;
    TWatchState state_;
    std::atomic<bool> stop_{false};
    bool ended_ = true;
    bool started_ = false;
    unsigned generation_ = 0;  // of the watch whose reports are taken
    std::function<void()> onChanged_, onEnded_;
    TGuiMailbox mailbox_;  // outlives the thread, which is joined first
    std::thread thread_;
};

}  // namespace quelt
