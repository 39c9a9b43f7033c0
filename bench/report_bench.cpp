// Cost of the summary report of a wide result file: 10 rows of 25,000 to
// 200,000 value columns (result_gen.h), read once; then the text report and
// the JSON report built from it. Both grow with the columns alone: the JSON
// report of 200,000 columns takes about as long as the text report.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "result_gen.h"
#include "results/report.h"
#include "results/results.h"

namespace {

using namespace quelt::results;

constexpr long kRows = 10;

const TResults& Wide(long columns) {
    static std::map<long, std::unique_ptr<TResults>> read;
    std::unique_ptr<TResults>& results = read[columns];
    if (!results) {
        quelt::bench::TResultGenerator generator(columns);
        std::string text;
        generator.AppendHeader(text);
        for (long r = 0; r < kRows; ++r) generator.AppendRow(text, r);
        results = std::make_unique<TResults>();
        TReadError error;
        if (!ParseResults(text, *results, error)) std::abort();
    }
    return *results;
}

void Report(benchmark::State& state, TFormat format) {
    const TResults& results = Wide(state.range(0));
    const TReportSource source{results.Table, results.Verdicts, results.Summary, "wide.txt"};
    for (auto _ : state) {
        std::string out;
        AppendSummary(out, source, format);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetComplexityN(state.range(0));
}

void BM_SummaryText(benchmark::State& state) {
    Report(state, TFormat::Text);
}
void BM_SummaryJson(benchmark::State& state) {
    Report(state, TFormat::Json);
}
BENCHMARK(BM_SummaryText)
    ->RangeMultiplier(2)
    ->Range(25000, 200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_SummaryJson)
    ->RangeMultiplier(2)
    ->Range(25000, 200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
