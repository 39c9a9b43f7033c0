#include "results/results.h"

namespace quelt::results {

namespace {

// Judges and counts each row as the reader completes it.
class TResultsSink : public TRowSink {
  public:
    explicit TResultsSink(TResults& results) : results_(results) {}

    void Columns(const TTable& table) override {
        results_.Verdicts.Start(table);
        builder_.Start(table);
    }
    void Row(const TTable& table, std::size_t row) override {
        results_.Verdicts.AddRow(table, row);
        builder_.AddRow(table, row);
    }
    void Finish() { results_.Summary = builder_.Finish(results_.Table, results_.Verdicts); }

  private:
    TResults& results_;
    TSummaryBuilder builder_;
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
