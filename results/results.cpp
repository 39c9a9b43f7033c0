#include "results/results.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <latch>
#include <memory>
#include <system_error>
#include <vector>

#include "results/workers.h"

namespace quelt::results {

namespace {

// The bytes read per round, and a worker's share of them. Both fixed, so
// that how a file is cut never depends on the number of threads.
constexpr std::size_t kRoundBytes = std::size_t{16} << 20;
constexpr std::size_t kSegmentBytes = std::size_t{1} << 20;

// A run of rows, judged and summed on a worker while the reading goes on.
// The cells of rows in the table never move or change, so the worker reads
// them through their row views.
struct TBatch {
    std::vector<TRowCells> Cells;
    std::vector<std::uint8_t> ErrorRow;
    TVerdicts Verdicts;
    TSummaryBuilder Summary;
};

// One part of a round's bytes, read into a table of its own.
struct TSegment {
    std::size_t Begin = 0;  // where it was started, a line start
    std::size_t Stop = 0;   // where the next segment starts
    std::size_t End = 0;    // where its last row ended
    TTable Part;
};

// Reads a result file in rounds: each round's bytes are cut into segments
// at line starts and read by the workers at once, on the guess that no
// quoted cell runs across a cut; a segment is kept only where the one in
// front of it ended exactly at its start, else the rest of the round is read
// on one thread. The rows go out in runs of kSummaryRunRows to be judged and
// summed, and the runs are joined in file order, so every figure is the
// same to the last bit however many threads there are.
class TOnePass {
  public:
    explicit TOnePass(TResults& results) : results_(results), parser_(results.Table) {}

    // Takes what it can of `bytes`, all of it with `last`; gives how much.
    std::size_t Round(std::string_view bytes, bool last);
    bool Failed() const { return parser_.Failed(); }
    // The end of the input: false when it was no result file.
    bool Finish();

  private:
    std::size_t TakeSegments(std::string_view bytes, std::size_t from, bool last);
    void SendRows(std::size_t from);
    void Submit();

    TResults& results_;
    TParser parser_;
    TSummaryBuilder builder_;
    std::unique_ptr<TBatch> current_;
    std::vector<std::unique_ptr<TBatch>> batches_;
    // Last, so that its threads are done before the batches go.
    TWorkers workers_;
};

std::size_t TOnePass::Round(std::string_view bytes, bool last) {
    std::size_t from = 0;
    if (!parser_.HeaderRead()) {
        from = parser_.TakeHeaderRow(bytes, last);
        if (parser_.Failed() || !parser_.HeaderRead()) return from;
        results_.Verdicts.Start(results_.Table);
        builder_.Start(results_.Table);
        current_ = std::make_unique<TBatch>();
    }
    const std::size_t rows = results_.Table.RowCount();
    // Threads only pay for files of some size.
    if (bytes.size() - from >= 2 * kSegmentBytes) workers_.Start();
    const std::size_t end = workers_.Parallel() && bytes.size() - from >= 2 * kSegmentBytes
                                ? TakeSegments(bytes, from, last)
                                : from + parser_.TakeRows(bytes.substr(from), bytes.size(), last);
    SendRows(rows);
    return end;
}

std::size_t TOnePass::TakeSegments(std::string_view bytes, std::size_t from, bool last) {
    std::vector<TSegment> segments;
    for (std::size_t begin = from; begin < bytes.size();) {
        std::size_t stop = bytes.size();
        if (bytes.size() - begin > kSegmentBytes) {
            const std::size_t lf = bytes.find('\n', begin + kSegmentBytes);
            if (lf != std::string_view::npos) stop = lf + 1;
        }
        segments.push_back(TSegment{begin, stop, begin, TTable()});
        begin = stop;
    }
    std::latch done(static_cast<std::ptrdiff_t>(segments.size()));
    std::size_t posted = 0;
    try {
        for (TSegment& segment : segments) {
            workers_.Post([&segment, &done, bytes, last, this] {
                // Counted down also when the job throws, so that the wait ends.
                struct TCountDown {
                    std::latch& Latch;
                    ~TCountDown() { Latch.count_down(); }
                } countDown{done};
                TParser parser(segment.Part, results_.Table, parser_.Separator());
                const std::string_view rest = bytes.substr(segment.Begin);
                segment.End =
                    segment.Begin + parser.TakeRows(rest, segment.Stop - segment.Begin, last);
            });
            ++posted;
        }
    } catch (...) {
        // The jobs posted before use the segments: they must end first.
        done.count_down(static_cast<std::ptrdiff_t>(segments.size() - posted));
        done.wait();
        throw;
    }
    done.wait();
    workers_.Rethrow();
    std::size_t at = from;
    for (TSegment& segment : segments) {
        if (segment.Begin != at) {
            // The guess failed here: a row ran across the cut.
            return at + parser_.TakeRows(bytes.substr(at), bytes.size(), last);
        }
        results_.Table.Append(std::move(segment.Part));
        at = segment.End;
    }
    return at;
}

void TOnePass::SendRows(std::size_t from) {
    const TTable& table = results_.Table;
    for (std::size_t row = from; row < table.RowCount(); ++row) {
        current_->Cells.push_back(table.RowCells(row));
        current_->ErrorRow.push_back(table.IsErrorRow(row) ? 1 : 0);
        if (current_->Cells.size() == kSummaryRunRows) Submit();
    }
}

void TOnePass::Submit() {
    if (current_->Cells.empty()) return;
    TBatch* batch = current_.get();
    batches_.push_back(std::move(current_));
    current_ = std::make_unique<TBatch>();
    const TTable& table = results_.Table;
    workers_.Post([batch, &table] {
        batch->Verdicts.Start(table);
        batch->Summary.Start(table);
        for (std::size_t i = 0; i < batch->Cells.size(); ++i) {
            batch->Verdicts.AddRow(batch->Cells[i], batch->ErrorRow[i] != 0);
            batch->Summary.AddRow(batch->Cells[i], batch->ErrorRow[i] != 0);
        }
    });
}

bool TOnePass::Finish() {
    if (!parser_.HeaderRead() || parser_.Failed()) return false;
    Submit();
    workers_.WaitIdle();
    for (const auto& batch : batches_) {
        results_.Verdicts.Append(batch->Verdicts);
        builder_.Merge(batch->Summary);
    }
    batches_.clear();
    results_.Summary = builder_.Finish(results_.Table, results_.Verdicts);
    return true;
}

}  // namespace

namespace {

bool ReadAll(std::istream& in, TResults& results, TReadError& error) {
    TOnePass pass(results);
    const auto round = [&pass](std::string_view bytes, bool last) {
        return pass.Round(bytes, last);
    };
    if (!ReadResultInChunks(
            in, kRoundBytes, round, [&pass] { return pass.Failed(); }, error))
        return false;
    if (pass.Finish()) return true;
    error = TReadError{TReadFailure::NotAResult, {}};
    return false;
}

}  // namespace

bool ReadResults(const std::filesystem::path& path, TResults& results, TReadError& error) {
    results = TResults();
    std::ifstream in;
    if (!OpenResultFile(path, in, error)) return false;
    return ReadAll(in, results, error);
}

bool ReadResults(std::istream& in, TResults& results, TReadError& error) {
    results = TResults();
    error = TReadError();
    return ReadAll(in, results, error);
}

bool ParseResults(std::string_view bytes, TResults& results, TReadError& error) {
    results = TResults();
    error = TReadError();
    TOnePass pass(results);
    pass.Round(bytes, true);
    if (pass.Finish()) return true;
    error = TReadError{TReadFailure::NotAResult, {}};
    return false;
}

}  // namespace quelt::results
