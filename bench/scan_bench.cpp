// Cost of scanning one data file of 400 feature lines with a small and with a
// large entry table. The table is looked up by address and SY, so the cost
// per line must hardly grow with the number of entries.
//
// The data row itself has one cell per wanted value, so writing it grows with
// the table whatever the scan does. The cost per line is therefore taken as
// the difference between a file with 400 feature lines and one with none
// (the same header, the same row written), divided by 400.
//
// Prints the ratio of the costs per line at the end; the goal is at most 1.5.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "extract/extract.h"
#include "formats/csv.h"
#include "io/text_stream.h"

namespace {

#ifdef _WIN32
constexpr const char* kNullDevice = "NUL";
#else
constexpr const char* kNullDevice = "/dev/null";
#endif

constexpr int kFeatureLines = 400;
constexpr const char* kSY[] = {"X ", "Y ", "Z ", "D "};

std::string RightJustified(int n) {
    std::string text = std::to_string(n);
    return std::string(4 - text.size(), ' ') + text;
}

// 400 feature lines: addresses 1 to 100, each with four SYs, the address
// written on the first line of each group and left blank on the others.
std::string DataFile(int lines) {
    std::string data =
        "MACHINE 4 PROGRAM 17\r\nPART 0042\r\n"
        "ADR| NAME               SY ACT        NOM        UTOL    LTOL    DEV     EXC\r\n";
    for (int i = 0; i < lines; ++i) {
        const int address = 1 + i / 4;
        std::string line = i % 4 == 0 ? RightJustified(address) : std::string("    ");
        line += " CIRCLE             ";
        line += kSY[i % 4];
        line += "   12.3456    12.3400  0.0100 -0.0100  0.0056  0.0000\r\n";
        data += line;
    }
    return data;
}

// `entries` entries: the first 60 hit the data file (addresses 1 to 15, four
// SYs each); the rest lie at addresses the file does not hold, in address
// order as the Configuration form writes them.
std::string ConfigFile(int entries) {
    std::string config = "bench\r\n" + std::to_string(entries) + "\r\n";
    for (int i = 0; i < entries; ++i) {
        const int address = i < 60 ? 1 + i / 4 : 1000 + (i - 60) / 4;
        const std::string sy(1, kSY[i % 4][0]);
        config += RightJustified(address) + "\t" + sy +
                  (i % 2 ? "\tX\t \t \t \tX\t \r\n" : "\tX\t \t \t \t \t \r\n");
    }
    return config;
}

// Engine, streams and the two data files of one table size.
struct Setup {
    explicit Setup(int entries) : full(DataFile(kFeatureLines)), empty(DataFile(0)) {
        quelt::TInStream config;
        config.OpenText(ConfigFile(entries));
        ok = engine.LoadEntries(config) && engine.EntryCount() == entries && result.Open(kNullDevice);
    }
    void Scan(const std::string& data) {
        in.OpenText(data);
        if (engine.FindHeader(in)) engine.ScanFile(in, "part-0001.dat", result);
    }
    quelt::TExtract engine;
    quelt::TInStream in;
    quelt::TCsvWriter result;
    std::string full;
    std::string empty;
    bool ok = false;
};

// One whole data file: read, header search, scan, row.
void BM_ScanFile(benchmark::State& state) {
    Setup setup(static_cast<int>(state.range(0)));
    if (!setup.ok) {
        state.SkipWithError("setup failed");
        return;
    }
    const std::string& data = state.range(1) == 0 ? setup.empty : setup.full;
    for (auto _ : state) setup.Scan(data);
}

BENCHMARK(BM_ScanFile)
    ->ArgNames({"entries", "lines"})
    ->Args({60, 0})
    ->Args({60, kFeatureLines})
    ->Args({5000, 0})
    ->Args({5000, kFeatureLines});

// Cost of the 400 feature lines: each iteration scans the file of 400 lines
// and the one without feature lines back to back and counts the difference,
// so the row and any drift of the machine cancel out.
void BM_ScanPerLine(benchmark::State& state) {
    Setup setup(static_cast<int>(state.range(0)));
    if (!setup.ok) {
        state.SkipWithError("setup failed");
        return;
    }
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        setup.Scan(setup.full);
        const auto t1 = Clock::now();
        setup.Scan(setup.empty);
        const auto t2 = Clock::now();
        const std::chrono::duration<double> lines = (t1 - t0) - (t2 - t1);
        state.SetIterationTime(std::max(lines.count(), 0.0));
    }
}

BENCHMARK(BM_ScanPerLine)
    ->ArgName("entries")
    ->Arg(60)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Keeps the median cost per line of each table size for the ratio.
class PerLineReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate ||
                run.aggregate_name != "median" || run.run_name.function_name != "BM_ScanPerLine")
                continue;
            nanoseconds_[run.run_name.args] = run.GetAdjustedRealTime() /
                                              benchmark::GetTimeUnitMultiplier(run.time_unit) *
                                              1e9 / kFeatureLines;
        }
    }

    // Nanoseconds per feature line for a table of `entries`; negative when
    // that run was filtered out.
    double PerLine(int entries) const {
        const auto it = nanoseconds_.find("entries:" + std::to_string(entries));
        return it == nanoseconds_.end() ? -1 : it->second;
    }

  private:
    std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PerLineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double small = reporter.PerLine(60);
    const double large = reporter.PerLine(5000);
    if (small > 0 && large > 0) {
        std::printf("scan cost per line: %.1f ns with 60 entries, %.1f ns with 5000 entries\n",
                    small, large);
        std::printf("ratio 5000/60: %.2f (goal: at most 1.50)\n", large / small);
    }
    return 0;
}
