// Cost of the results core on a result file of 20,000 rows of 600 value
// columns (result_gen.h, about 70 MB): reading it into a table, judging every
// row and feature, the statistics, and all of it from the file as
// quelt-report does. The goal for reading and summarising is 300 MB/s.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "result_gen.h"
#include "results/reader.h"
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

// The file read from the page cache, judged and summarised.
void BM_ReadAndSummarise(benchmark::State& state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "quelt-results-bench.txt";
    std::ofstream(path, std::ios::binary) << ResultText();
    for (auto _ : state) {
        TTable table;
        TReadError error;
        if (!ReadResultFile(path, table, error)) state.SkipWithError("read failed");
        const TVerdicts verdicts(table);
        benchmark::DoNotOptimize(Summarize(table, verdicts).OutTotal);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ResultText().size()));
}
BENCHMARK(BM_ReadAndSummarise)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
