// Cost of the results core on a result file of 20,000 rows of 600 value
// columns (result_gen.h, about 70 MB): reading it into a table alone, judging
// every row and feature and the statistics afterwards on one thread, and the
// one pass that quelt-report makes (judged and summed on worker threads as it
// reads), from memory and from the file. The goal for reading and
// summarising is 300 MB/s.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "result_gen.h"
#include "results/reader.h"
#include "results/results.h"
#include "results/summary.h"
#include "results/verdict.h"

namespace {

using namespace quelt::results;

constexpr long kRows = 20000;
constexpr long kColumns = 600;

const std::string& ResultText() {
    static const std::string text = [] {
        quelt::bench::TResultGenerator generator(kColumns);
        std::string out;
        generator.AppendHeader(out);
        for (long r = 0; r < kRows; ++r) generator.AppendRow(out, r);
        return out;
    }();
    return text;
}

const TTable& Table() {
    static const TTable table = [] {
        TTable t;
        TReadError error;
        if (!ParseResult(ResultText(), t, error)) std::abort();
        return t;
    }();
    return table;
}

void BM_Parse(benchmark::State& state) {
    const std::string& text = ResultText();
    for (auto _ : state) {
        TTable table;
        TReadError error;
        benchmark::DoNotOptimize(ParseResult(text, table, error));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

void BM_Verdicts(benchmark::State& state) {
    const TTable& table = Table();
    for (auto _ : state) {
        const TVerdicts verdicts(table);
        benchmark::DoNotOptimize(verdicts.OutTotal());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ResultText().size()));
}
BENCHMARK(BM_Verdicts)->Unit(benchmark::kMillisecond);

void BM_Summarize(benchmark::State& state) {
    const TTable& table = Table();
    const TVerdicts verdicts(table);
    for (auto _ : state) benchmark::DoNotOptimize(Summarize(table, verdicts).OutTotal);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ResultText().size()));
}
BENCHMARK(BM_Summarize)->Unit(benchmark::kMillisecond);

void BM_OnePass(benchmark::State& state) {
    const std::string& text = ResultText();
    for (auto _ : state) {
        TResults results;
        TReadError error;
        benchmark::DoNotOptimize(ParseResults(text, results, error));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_OnePass)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file read from the page cache, judged and summarised, as quelt-report
// does it.
void BM_ReadAndSummarise(benchmark::State& state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "quelt-results-bench.txt";
    std::ofstream(path, std::ios::binary) << ResultText();
    for (auto _ : state) {
        TResults results;
        TReadError error;
        if (!ReadResults(path, results, error)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(results.Summary.OutTotal);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ResultText().size()));
}
BENCHMARK(BM_ReadAndSummarise)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
