#pragma once
// TLiveResult: the result file a Results window shows, read off the GUI
// thread and read again whenever it changes on disk. A file watcher reports
// most changes at once; a poll of size and modification time every few
// seconds catches those a watcher never hears of (network shares).
//
// Each read gives the table first (Read), then its figures (Judged). Open
// reads another file; until that read succeeds, the file read before stays
// the watched one, so a bad choice in File / Open leaves the window as it
// was. Reads never overlap: a request made during one runs after it, the
// newest request winning. The reads run on a thread of their own and come
// back to the GUI thread through the platform layer's mailbox; the watcher
// and the timers are the layer's too.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/event_loop.h"
#include "platform/file_watcher.h"
#include "results/window/result_data.h"

namespace quelt {

// Why a file was read.
enum class TReadCause { Open, Reload, Change };

class TLiveResult {
  public:
    static constexpr int kDefaultPollMs = 2000;

    // A file has been read; `data` holds the table or the failure. A large
    // file opened gives a preview (not Complete) first.
    using TReadListener =
        std::function<void(std::shared_ptr<const TResultData> data, TReadCause cause)>;
    // The figures of the table given by Read just before; the read has ended.
    using TJudgedListener =
        std::function<void(std::shared_ptr<const TResultFigures> figures, TReadCause cause)>;

    TLiveResult();
    ~TLiveResult();  // waits for a read in progress
    TLiveResult(const TLiveResult&) = delete;
    TLiveResult& operator=(const TLiveResult&) = delete;

    // Listeners are told in the order they were added.
    void AddReadListener(TReadListener listener) { onRead_.push_back(std::move(listener)); }
    void AddJudgedListener(TJudgedListener listener) { onJudged_.push_back(std::move(listener)); }

    void Open(const std::filesystem::path& path);
    // Reads the watched file again, changed or not.
    void Reload();

    // The file last read successfully; empty before.
    const std::filesystem::path& Path() const { return path_; }
    bool Reading() const { return reading_; }

    // For tests: the poll's period, and the watcher on or off (the poll alone
    // then notices changes).
    void SetPollInterval(int ms) { poll_.SetInterval(ms); }
    void SetWatcherEnabled(bool enabled);

  private:
    struct TRequest {
        std::filesystem::path Path;
        TReadCause Cause = TReadCause::Open;
    };

    void Request(TRequest request);
    void Start(TRequest request);
    void TableRead(std::shared_ptr<const TResultData> data, TReadCause cause,
                   std::uint64_t generation);
    void Finished(std::shared_ptr<const TResultFigures> figures, TReadCause cause,
                  std::uint64_t generation);
    void Watch();
    // A change reported or polled: reads the file again if the watcher said
    // the file itself changed, or if its stamp moved (two writes of the same
    // size within one tick of the file system's clock look alike).
    void CheckForChange();

    std::filesystem::path path_;
    TFileStamp stamp_;  // of the file as last read
    bool reading_ = false;
    std::optional<TRequest> pending_;
    // Every Open makes the reads before it stale; the worker reads it too,
    // to skip the figures of a stale table.
    std::atomic<std::uint64_t> generation_ = 0;
    std::vector<TReadListener> onRead_;
    std::vector<TJudgedListener> onJudged_;
    TFileWatcher watcher_;
    bool watcherEnabled_ = true;
    bool fileReported_ = false;  // the watcher named the file itself
    TTimer settle_;              // a writer's bursts of changes become one read
    TTimer poll_;
    TGuiMailbox mailbox_;  // outlives the worker, which is joined first
    std::thread worker_;
};

}  // namespace quelt
