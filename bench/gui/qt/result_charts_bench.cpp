// The Results window's charts over a result of 20,000 rows: drawing both
// charts of one column, from its numbers to the painted picture, as when
// the Charts tab is shown or another column picked (the goal: no pause the
// user sees, 0.1 s at most); and painting them again, as on a resize or
// when a window above them goes away. On the machine they were written on
// (offscreen, Release): 17 ms a column and 11 ms a repaint, where the
// charts drawn before quelt had its own took 103 ms and 29 ms.
//
//   result_charts_bench [--rows=N] [benchmark options]

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "results/window/result_charts.h"
#include "results/window/result_data.h"

namespace {

namespace fs = std::filesystem;

constexpr double kDrawGoal = 0.1;  // seconds

std::shared_ptr<const quelt::TResultFigures> gFigures;
double gWorstDraw = 0;

// Two features of ACT, NOM, UTOL, LTOL and DEV; about one ACT in 30 out of
// tolerance, every 997th row an error row.
void WriteResult(const fs::path& path, int rows) {
    std::ofstream out(path, std::ios::binary);
    out << "File Name";
    for (int f = 1; f <= 2; ++f)
        for (const char* kind : {"ACT", "NOM", "UTOL", "LTOL", "DEV"})
            out << ",ADR:" << f * 10 << " SY:X " << kind;
    out << "\r\n";
    std::uint32_t state = 12345;
    char cell[96];
    for (int r = 0; r < rows; ++r) {
        const std::string name = "part-" + std::to_string(r + 1) + ".dat";
        if (r % 997 == 500) {
            out << "Error in processing header for " << name << "\r\n";
            continue;
        }
        out << name;
        for (int f = 1; f <= 2; ++f) {
            state = state * 1664525u + 1013904223u;
            const int dev = static_cast<int>(state >> 20) % 63 - 31;  // thousandths
            const double nominal = 10.0 * f;
            std::snprintf(cell, sizeof cell, ",%.3f,%.3f,0.030,-0.030,%.3f", nominal + dev / 1000.0,
                          nominal, dev / 1000.0);
            out << cell;
        }
        out << "\r\n";
    }
}

void BM_DrawColumn(benchmark::State& state) {
    QWidget host;
    quelt::TResultCharts charts(&host);
    charts.ViewHandle()->resize(980, 560);
    charts.SetData(gFigures);
    charts.SetActive(true);
    int column = 0;
    for (auto _ : state) {
        column = column == 0 ? 5 : 0;  // the ACT columns of both features
        const auto start = std::chrono::steady_clock::now();
        charts.SetColumn(column);
        QPixmap picture = charts.ViewHandle()->grab();
        benchmark::DoNotOptimize(picture);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gWorstDraw = std::max(gWorstDraw, seconds);
        state.SetIterationTime(seconds);
    }
}

void BM_Repaint(benchmark::State& state) {
    QWidget host;
    quelt::TResultCharts charts(&host);
    charts.ViewHandle()->resize(980, 560);
    charts.SetData(gFigures);
    charts.SetColumn(0);
    charts.SetActive(true);
    for (auto _ : state) {
        QPixmap picture = charts.ViewHandle()->grab();
        benchmark::DoNotOptimize(picture);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int rows = 20000;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).substr(0, 7) == "--rows=") rows = std::atoi(argv[i] + 7);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const fs::path result =
        fs::temp_directory_path() /
        ("quelt-charts-bench-" + std::to_string(QCoreApplication::applicationPid()) + ".txt");
    WriteResult(result, rows);
    gFigures = quelt::FiguresOf(quelt::ReadResult(result));
    std::error_code ec;
    fs::remove(result, ec);
    if (!gFigures) {
        std::fprintf(stderr, "result_charts_bench: the result could not be read\n");
        return 2;
    }
    std::printf("result: %d rows\n", rows);
    benchmark::RegisterBenchmark("BM_DrawColumn", BM_DrawColumn)
        ->Iterations(10)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Repaint", BM_Repaint)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("Charts: a column drawn in %.3f s at worst (goal <= %.1f s)\n", gWorstDraw,
                kDrawGoal);
    return gWorstDraw <= kDrawGoal ? 0 : 1;
}
