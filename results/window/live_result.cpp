#include "results/window/live_result.h"

#include <utility>

namespace quelt {

namespace {

constexpr int kSettleMs = 150;

}  // namespace

TLiveResult::TLiveResult()
    : settle_([this] { CheckForChange(); }), poll_([this] { CheckForChange(); }) {
    settle_.SetSingleShot(true);
    settle_.SetInterval(kSettleMs);
    poll_.SetInterval(kDefaultPollMs);
    watcher_.SetOnFileChanged([this] {
        fileReported_ = true;
        settle_.Start();
    });
    watcher_.SetOnFolderChanged([this] { settle_.Start(); });
}

TLiveResult::~TLiveResult() {
    // The read's answer, posted to this object, goes with it.
    if (worker_.joinable()) worker_.join();
}

void TLiveResult::Open(const std::filesystem::path& path) {
    ++generation_;
    Request({path, TReadCause::Open});
}

void TLiveResult::Reload() {
    if (!path_.empty()) Request({path_, TReadCause::Reload});
}

void TLiveResult::SetWatcherEnabled(bool enabled) {
    watcherEnabled_ = enabled;
    Watch();
}

void TLiveResult::Request(TRequest request) {
    if (!reading_) return Start(std::move(request));
    // An Open waiting is not given up for a change of the file shown now.
    if (pending_ && pending_->Cause == TReadCause::Open && request.Cause != TReadCause::Open)
        return;
    pending_ = std::move(request);
}

void TLiveResult::Start(TRequest request) {
    if (worker_.joinable()) worker_.join();
    reading_ = true;
    worker_ = std::thread([this, request = std::move(request), generation = generation_.load()] {
        const TReadCause cause = request.Cause;
        // A file read again is shown whole, with its figures, in one go.
        if (cause == TReadCause::Open)
            if (std::shared_ptr<const TResultData> preview = ReadPreview(request.Path))
                mailbox_.Post(
                    [this, preview, cause, generation] { TableRead(preview, cause, generation); });
        std::shared_ptr<const TResultData> data = ReadResult(request.Path);
        mailbox_.Post([this, data, cause, generation] { TableRead(data, cause, generation); });
        std::shared_ptr<const TResultFigures> figures;
        if (data->Ok() && generation == generation_.load()) figures = FiguresOf(data);
        mailbox_.Post([this, figures = std::move(figures), cause, generation] {
            Finished(figures, cause, generation);
        });
    });
}

void TLiveResult::TableRead(std::shared_ptr<const TResultData> data, TReadCause cause,
                            std::uint64_t generation) {
    // A read overtaken by a later Open is of no interest any more.
    if (generation != generation_) return;
    if (!data->Complete) {
        // A preview: the file is watched once it is read whole.
    } else if (data->Ok()) {
        const bool moved = data->Path != path_;
        path_ = data->Path;
        stamp_ = data->Stamp;
        if (moved || cause == TReadCause::Open) Watch();
    } else if (cause != TReadCause::Open) {
        // Unreadable for now: the next change or poll tries again.
        stamp_ = data->Stamp;
    }
    for (const TReadListener& listener : onRead_) listener(data, cause);
}

void TLiveResult::Finished(std::shared_ptr<const TResultFigures> figures, TReadCause cause,
                           std::uint64_t generation) {
    worker_.join();
    reading_ = false;
    if (figures && generation == generation_)
        for (const TJudgedListener& listener : onJudged_) listener(figures, cause);
    if (!pending_) return;
    TRequest next = std::move(*pending_);
    pending_.reset();
    if (next.Cause == TReadCause::Change) return CheckForChange();
    Start(std::move(next));
}

void TLiveResult::Watch() {
    watcher_.Clear();
    if (path_.empty()) return;
    if (watcherEnabled_) {
        // The folder too: a file saved by renaming a new one over it is a
        // new file, which the watch of the old one never reports.
        watcher_.Add(path_);
        watcher_.Add(path_.parent_path());
    }
    poll_.Start();
}

void TLiveResult::CheckForChange() {
    if (path_.empty()) return;
    if (watcherEnabled_ && !watcher_.Watches(path_))
        watcher_.Add(path_);  // back after being replaced or removed
    if (reading_) {
        if (!pending_) pending_ = TRequest{path_, TReadCause::Change};
        return;
    }
    const bool reported = std::exchange(fileReported_, false);
    if (!reported && StampOf(path_) == stamp_) return;
    Start({path_, TReadCause::Change});
}

}  // namespace quelt
