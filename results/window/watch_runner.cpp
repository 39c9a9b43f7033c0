#include "results/window/watch_runner.h"

#include <utility>

namespace quelt {

namespace {

std::string FolderGoneText(std::string_view folder) {
    return "Data folder gone, watching for its return: " + std::string(folder);
}

}  // namespace

// Runs on the watch's thread: each outlet sends a copy of the state on.
class TWatchRunner::TOutlets : public TWatchOutlets {
  public:
    TOutlets(TWatchRunner& runner, unsigned generation)
        : runner_(runner), generation_(generation) {}
    void Bind(const TWatch& watch) { watch_ = &watch; }
    void SetStarted(bool started) { started_ = started; }

    void RowWritten(std::string_view, bool) override { Send(false); }
    void FolderGone(std::string_view folder) override {
        lastError_ = FolderGoneText(folder);
        Send(false);
    }
    void FolderBack(std::string_view folder) override {
        if (lastError_ == FolderGoneText(folder)) lastError_.clear();
        Send(false);
    }
    void Message(TBatchMessage message, std::string_view text) override {
        // A note is no error. An error says why, where that is known.
        const bool note = message == TBatchMessage::CutUnfinishedRow ||
                          message == TBatchMessage::RowReplaced ||
                          message == TBatchMessage::TakenUnended;
        if (!note) {
            lastError_ = text;
            const std::string& reason = watch_->State().Reason;
            if (!reason.empty()) lastError_ += ": " + reason;
        }
        Send(false);
    }

    void Send(bool ended) {
        TWatchState state = watch_->State();
        state.LastError = lastError_;
        TWatchRunner* runner = &runner_;
        const unsigned generation = generation_;
        const bool started = started_;
        // Dropped should the runner be gone; the runner joins this thread
        // before it goes, so `runner` is valid whenever the call runs.
        runner->mailbox_.Post(
            [runner, generation, state = std::move(state), ended, started]() mutable {
                if (generation != runner->generation_) return;
                runner->started_ = started;
                runner->Report(std::move(state), ended);
            });
    }

  private:
    TWatchRunner& runner_;
    unsigned generation_;
    const TWatch* watch_ = nullptr;
    std::string lastError_;
    bool started_ = false;
};

TWatchRunner::~TWatchRunner() {
    // Whoever listens may be halfway gone.
    onChanged_ = nullptr;
    onEnded_ = nullptr;
    Stop();
}

void TWatchRunner::Start(TWatchSettings settings) {
    Stop();
    settings_ = settings;
    state_ = {};
    started_ = false;
    ended_ = false;
    stop_ = false;
    const unsigned generation = ++generation_;
    thread_ = std::thread([this, generation, settings = std::move(settings)]() mutable {
        TOutlets outlets(*this, generation);
        TWatch watch(std::move(settings), outlets);
        outlets.Bind(watch);
        // The first look makes the result file (or finds it of other
        // columns); the window opens it once told so, before the first rows.
        outlets.SetStarted(watch.Start());
        outlets.Send(false);
        watch.RunUntilStopped(stop_);  // goes on from the first look
        outlets.Send(true);
    });
}

void TWatchRunner::RequestStop() {
    stop_ = true;
}

void TWatchRunner::Stop() {
    RequestStop();
    Join();
}

void TWatchRunner::Join() {
    if (thread_.joinable()) thread_.join();
    if (!ended_) {
        // The thread's last report may still be queued: the end is known now.
        ended_ = true;
        ++generation_;
        if (state_.End == TWatchEnd::Watching) state_.End = TWatchEnd::Stopped;
        if (onEnded_) onEnded_();
    }
}

void TWatchRunner::Report(TWatchState state, bool ended) {
    state_ = std::move(state);
    if (!ended) {
        if (onChanged_) onChanged_();
        return;
    }
    Join();  // the thread is at its end
}

}  // namespace quelt
