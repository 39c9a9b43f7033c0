#include "results/results.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace quelt::results {

namespace {

// A run of rows, judged and summed on a worker thread while the reader
// reads on. The cells of complete rows never move or change, so the worker
// reads them through their row views.
struct TBatch {
    std::vector<TRowCells> Cells;
    std::vector<std::uint8_t> ErrorRow;
    TVerdicts Verdicts;
    TSummaryBuilder Summary;
};

// Hands the rows out in runs of kSummaryRunRows and joins the runs' figures
// in file order, so the figures do not depend on the number of threads.
class TResultsSink : public TRowSink {
  public:
    explicit TResultsSink(TResults& results) : results_(results) {}
    ~TResultsSink() override { StopWorkers(); }
    TResultsSink(const TResultsSink&) = delete;
    TResultsSink& operator=(const TResultsSink&) = delete;

    void Columns(const TTable& table) override {
        table_ = &table;
        results_.Verdicts.Start(table);
        builder_.Start(table);
        StartWorkers();
        current_ = std::make_unique<TBatch>();
    }

    void Row(const TTable& table, std::size_t row) override {
        current_->Cells.push_back(table.RowCells(row));
        current_->ErrorRow.push_back(table.IsErrorRow(row) ? 1 : 0);
        if (current_->Cells.size() == kSummaryRunRows) Submit();
    }

    void Finish() {
        if (table_ == nullptr) return;
        Submit();
        StopWorkers();
        for (const auto& batch : batches_) {
            results_.Verdicts.Append(batch->Verdicts);
            builder_.Merge(batch->Summary);
        }
        batches_.clear();
        results_.Summary = builder_.Finish(results_.Table, results_.Verdicts);
    }

  private:
    void Work(TBatch& batch) const {
        batch.Verdicts.Start(*table_);
        batch.Summary.Start(*table_);
        for (std::size_t i = 0; i < batch.Cells.size(); ++i) {
            batch.Verdicts.AddRow(batch.Cells[i], batch.ErrorRow[i] != 0);
            batch.Summary.AddRow(batch.Cells[i], batch.ErrorRow[i] != 0);
        }
    }

    void Submit() {
        if (!current_ || current_->Cells.empty()) return;
        TBatch* batch = current_.get();
        batches_.push_back(std::move(current_));
        current_ = std::make_unique<TBatch>();
        if (workers_.empty()) {
            Work(*batch);
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            pending_.push_back(batch);
        }
        wake_.notify_one();
    }

    void StartWorkers() {
        const unsigned cores = std::thread::hardware_concurrency();
        const unsigned count = cores > 1 ? std::min(cores - 1, 3u) : 0;
        try {
            for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { WorkerLoop(); });
        } catch (const std::system_error&) {
            // Fewer threads than asked for; the batches get done all the same.
        }
    }

    void WorkerLoop() {
        for (;;) {
            TBatch* batch = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
                if (pending_.empty()) return;  // stopping, and nothing left
                batch = pending_.front();
                pending_.pop_front();
            }
            Work(*batch);
        }
    }

    void StopWorkers() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
    }

    TResults& results_;
    const TTable* table_ = nullptr;
    TSummaryBuilder builder_;
    std::unique_ptr<TBatch> current_;
    std::vector<std::unique_ptr<TBatch>> batches_;

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<TBatch*> pending_;
    bool stopping_ = false;
};

}  // namespace

bool ReadResults(const std::filesystem::path& path, TResults& results, TReadError& error) {
    results = TResults();
    TResultsSink sink(results);
    const bool read = ReadResultFile(path, results.Table, error, &sink);
    if (read) sink.Finish();
    return read;
}

bool ParseResults(std::string_view bytes, TResults& results, TReadError& error) {
    results = TResults();
    TResultsSink sink(results);
    const bool read = ParseResult(bytes, results.Table, error, &sink);
    if (read) sink.Finish();
    return read;
}

}  // namespace quelt::results
