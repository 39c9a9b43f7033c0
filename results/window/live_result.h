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
// newest request winning.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include "results/window/result_data.h"

namespace quelt {

// Why a file was read.
enum class TReadCause { Open, Reload, Change };

class TLiveResult : public QObject {
    Q_OBJECT
  public:
    static constexpr int kDefaultPollMs = 2000;

    explicit TLiveResult(QObject* parent = nullptr);
    ~TLiveResult() override;  // waits for a read in progress

    void Open(const std::filesystem::path& path);
    // Reads the watched file again, changed or not.
    void Reload();

    // The file last read successfully; empty before.
    const std::filesystem::path& Path() const { return path_; }
    bool Reading() const { return reading_; }

    // For tests: the poll's period, and the watcher on or off (the poll alone
    // then notices changes).
    void SetPollInterval(int ms) { poll_.setInterval(ms); }
    void SetWatcherEnabled(bool enabled);

  signals:
    // A file has been read; `data` holds the table or the failure. A large
    // file opened gives a preview (not Complete) first.
    void Read(std::shared_ptr<const TResultData> data, TReadCause cause);
    // The figures of the table given by Read just before; the read has ended.
    void Judged(std::shared_ptr<const TResultFigures> figures, TReadCause cause);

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
    std::thread worker_;
    QFileSystemWatcher watcher_;
    bool watcherEnabled_ = true;
    bool fileReported_ = false;  // the watcher named the file itself
    QTimer settle_;              // a writer's bursts of changes become one read
    QTimer poll_;
};

}  // namespace quelt
