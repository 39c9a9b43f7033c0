#pragma once
// Rows of a sheet on their way to the file: the writer works out each row's
// cells on the caller's thread (verdicts, number or text, UTF-8, comments)
// and hands them to a thread of their own that turns them into XML and
// deflates it, which takes most of the time. So the extraction of the next
// data files goes on meanwhile. At most kQueued rows wait, so memory does
// not grow with the rows.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace quelt::workbook {

// One cell of a row, ready for the sheet.
struct TJobCell {
    static constexpr std::uint32_t kNone = UINT32_MAX;
    std::uint32_t Column = 0;
    bool IsNumber = false;
    bool Out = false;  // out of tolerance: red fill
    int Decimals = 0;
    double Number = 0;              // a number's value; the header: the column width
    std::uint32_t Text = kNone;     // a text's place in TJob::Texts, NUL-ended UTF-8
    std::uint32_t Comment = kNone;  // the comment's place in TJob::Texts
};

struct TJob {
    bool Header = false;
    std::uint32_t Row = 0;
    std::vector<TJobCell> Cells;
    std::string Texts;

    std::uint32_t AddText(std::string_view utf8) {
        const auto at = static_cast<std::uint32_t>(Texts.size());
        Texts.append(utf8);
        Texts.push_back('\0');
        return at;
    }
    const char* TextAt(std::uint32_t at) const { return Texts.c_str() + at; }
};

class TRowPipe {
  public:
    using TWork = std::function<void(TJob&)>;
    static constexpr std::size_t kQueued = 64;

    // Starts the thread that runs `work` on each job in turn; where no
    // thread can be started, Push runs it at once.
    explicit TRowPipe(TWork work) : work_(std::move(work)) {
        try {
            thread_ = std::thread([this] { Loop(); });
        } catch (const std::system_error&) {
        }
    }
    ~TRowPipe() { Stop(); }
    TRowPipe(const TRowPipe&) = delete;
    TRowPipe& operator=(const TRowPipe&) = delete;

    // An empty job to fill, one done before where there is one.
    std::unique_ptr<TJob> Spare() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (spare_.empty()) return std::make_unique<TJob>();
        std::unique_ptr<TJob> job = std::move(spare_.back());
        spare_.pop_back();
        return job;
    }

    // Queues the job, waiting while kQueued others wait.
    void Push(std::unique_ptr<TJob> job) {
        if (!thread_.joinable()) {
            work_(*job);
            Recycle(std::move(job));
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [this] { return queue_.size() < kQueued; });
        queue_.push_back(std::move(job));
        lock.unlock();
        ready_.notify_one();
    }

    // Returns once every job pushed is done; the thread ends.
    void Stop() {
        if (!thread_.joinable()) return;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_one();
        thread_.join();
    }

  private:
    void Loop() {
        for (;;) {
            std::unique_ptr<TJob> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;  // stopping, and all done
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            room_.notify_one();
            work_(*job);
            Recycle(std::move(job));
        }
    }

    void Recycle(std::unique_ptr<TJob> job) {
        job->Header = false;
        job->Row = 0;
        job->Cells.clear();
        job->Texts.clear();
        const std::lock_guard<std::mutex> lock(mutex_);
        if (spare_.size() < kQueued) spare_.push_back(std::move(job));
    }

    TWork work_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::deque<std::unique_ptr<TJob>> queue_;
    std::vector<std::unique_ptr<TJob>> spare_;
    bool stopping_ = false;
    std::thread thread_;  // last: started once the rest is set up
};

}  // namespace quelt::workbook
