// The Results window over a result of 20,000 rows by 600 value columns (120
// features of ACT, NOM, UTOL, LTOL and DEV, about 86 MB): the time from
// opening the window on the file to the first paint of its table with rows
// in it (the goal: 1.5 s at most; the rows at the start of the file show
// first), to every row and to the verdict colours and statistics; then a
// page of scrolling down and across with its repaint, and the two steps of
// the background read alone.
//
//   results_window_bench [--rows=N] [--features=N] [benchmark options]

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/qt/table_view.h"
#include "platform/services.h"
#include "platform/tabs.h"
#include "results/window/result_data.h"
#include "results/window/result_table_model.h"
#include "results/window/results_window.h"

namespace {

namespace fs = std::filesystem;

// Compared in main with the fastest of the first-paint runs, so one slow run alone does not fail
// the benchmark.
constexpr double kFirstPaintGoal = 1.5;  // seconds

// Answers for the user so that a run never waits for input: a message goes to stderr and gets Ok
// at once, and both file requests return no name.
class TQuietServices : public quelt::TServices {
  public:
    quelt::TAnswer MessageBox(QWidget*, const std::string& text, const std::string&,
                              quelt::TButtons, quelt::TIcon) override {
        std::fprintf(stderr, "results_window_bench: unexpected message: %s\n", text.c_str());
        return quelt::TAnswer::Ok;
    }
    std::optional<std::string> FileOpen(QWidget*, const quelt::TFileRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> FileSave(QWidget*, const quelt::TFileRequest&) override {
        return std::nullopt;
    }
    // Handing back the caller's default keeps stored settings out of the timing, so runs start
    // from the same window state.
    std::string ReadSetting(const std::string&, const std::string&,
                            const std::string& defaultValue) override {
        return defaultValue;
    }
    void Help(QWidget*, const std::string&, quelt::THelpCommand, int) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
};

// The result as quelt writes it: ACT values spread around their nominal,
// some beyond the limits, a few error rows and cells not in the file.
void WriteResult(const fs::path& path, int rows, int features) {
    std::ofstream out(path, std::ios::binary);
    std::string line = "File Name";
    for (int f = 1; f <= features; ++f)
        for (const char* kind : {"ACT", "NOM", "UTOL", "LTOL", "DEV"})
            line += ",ADR:" + std::to_string(f * 10) + " SY:X " + kind;
    out << line << "\r\n";
    // The fixed seed makes the file the same bytes on every run with the same row and feature
    // counts; the unsigned arithmetic below wraps by definition.
    std::uint32_t state = 12345;
    char cell[96];
    for (int r = 0; r < rows; ++r) {
        line = "part-" + std::to_string(r + 1) + ".dat";
        // Rows 500, 1497, 2494 and so on, 20 of them in 20,000. An error row has no value cells
        // and leaves the generator where it was.
        if (r % 997 == 500) {
            out << "Error in processing header for " << line << "\r\n";
            continue;
        }
        for (int f = 1; f <= features; ++f) {
            state = state * 1664525u + 1013904223u;
            // The shift leaves 12 bits, 0 to 4095, so the cast stays non-negative and dev runs
            // from -30 to 30. For example 100 % 61 is 39, giving dev 9 and, for feature 1, an ACT
            // of 10.009. With limits of 25 thousandths, the 10 values from 26 to 30 on either side
            // are out, about one in six.
            const int dev = static_cast<int>(state >> 20) % 61 - 30;  // thousandths
            const double nominal = 10.0 * f;
            // Five blank cells, one for each kind, keep the later columns aligned with the header.
            // With 120 features the first such diagonal runs from row 1380, feature 120, to row
            // 1499, feature 1. The generator has already stepped, so the values after the gap do
            // not shift.
            if ((r + f) % 1500 == 0) {
                line += ", , , , , ";
                continue;
            }
            std::snprintf(cell, sizeof cell, ",%.3f,%.3f,0.025,-0.025,%.3f", nominal + dev / 1000.0,
                          nominal, dev / 1000.0);
            line += cell;
        }
        out << line << "\r\n";
    }
}

// The Qt view of the window's table.
quelt::TTableView& ViewOf(const quelt::TResultsWindow& window) {
    return *dynamic_cast<quelt::TTableView*>(window.Table());
}

// Points at a local of main, set before the benchmarks run and valid until main returns.
fs::path* gResult = nullptr;
// These three keep the fastest run, measured from the same start; the largest double lets the
// first run replace it.
double gFirstPaint = std::numeric_limits<double>::max();
double gWhole = std::numeric_limits<double>::max();     // every row shown
double gComplete = std::numeric_limits<double>::max();  // verdict colours and statistics shown too

// Notes the first paint of a viewport once its model holds rows.
class TPaintWatch : public QObject {
  public:
    // The model is held by reference, so the watch must go before the window does; BM_FirstPaint
    // declares it after the window for that.
    explicit TPaintWatch(const QAbstractItemModel& model) : model_(model) {}
    bool Painted = false;

  protected:
    // The filter sees the event before the viewport does, and returning false lets the painting go
    // ahead. The row check passes over paints of the still empty table.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && model_.rowCount() > 0) Painted = true;
        return false;
    }

  private:
    const QAbstractItemModel& model_;
};

// One clock runs through three stages: first paint, all rows, then verdicts and statistics. Only
// the first is reported as the iteration time; the other two go to the globals that main prints.
void BM_FirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        TQuietServices services;
        QElapsedTimer clock;
        // Started before the window is built, so construction counts. It is not restarted, so the
        // 30 s limit is shared by all three waits; a run that reaches it in the first wait records
        // about 30 s and misses the goal.
        clock.start();
        quelt::TResultsWindow window(services);
        quelt::TTableView& table = ViewOf(window);
        TPaintWatch watch(*table.model());
        // Installed before Open and Show so that no paint can slip by unseen.
        table.viewport()->installEventFilter(&watch);
        window.Resize(1200, 800);
        window.Open(gResult->string());
        window.Show();
        // Short turns of the event loop let the window work while the flag and the clock are
        // tested again in between.
        while (!watch.Painted && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        gFirstPaint = std::min(gFirstPaint, seconds);
        state.SetIterationTime(seconds);
        // Shown() is tested first because it can be null while nothing is shown yet.
        const auto whole = [&] { return window.Shown() && window.Shown()->Complete; };
        while (!whole() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // repaint() draws before it returns, where update() would only queue a paint, so the time
        // taken next includes the drawing.
        table.viewport()->repaint();
        gWhole = std::min(gWhole, static_cast<double>(clock.nsecsElapsed()) / 1e9);
        while (window.ReadCount() == 0 && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        table.viewport()->repaint();
        gComplete = std::min(gComplete, static_cast<double>(clock.nsecsElapsed()) / 1e9);
        window.Close();
    }
}

// Opening and reading happen once, before the loop, so the iterations time scrolling alone.
void BM_ScrollPage(benchmark::State& state) {
    TQuietServices services;
    quelt::TResultsWindow window(services);
    window.Resize(1200, 800);
    window.Open(gResult->string());
    window.Show();
    while (window.ReadCount() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    auto& table = ViewOf(window);
    QScrollBar& down = *table.verticalScrollBar();
    QScrollBar& across = *table.horizontalScrollBar();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // Starts again at the top when a full page would pass the end: with a maximum of 100 and a
        // page of 30 the positions are 0, 30, 60, 90, then 0. Every iteration thus has somewhere
        // to move, provided there is more than a page to scroll.
        down.setValue(
            down.value() + down.pageStep() > down.maximum() ? 0 : down.value() + down.pageStep());
        across.setValue(across.value() + across.pageStep() > across.maximum()
                            ? 0
                            : across.value() + across.pageStep());
        table.viewport()->repaint();
        // The frozen part is a view with a viewport of its own, so it needs its own repaint to be
        // counted.
        table.FrozenView()->viewport()->repaint();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    window.Close();
}

// A click on the next tab, until the tab it shows has painted.
void BM_SwitchTabs(benchmark::State& state) {
    TQuietServices services;
    quelt::TResultsWindow window(services);
    window.Resize(1200, 800);
    window.Open(gResult->string());
    window.Show();
    while (window.ReadCount() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    quelt::TTabs& tabs = *window.Tabs();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // The remainder wraps from the last tab to the first: with three tabs 0, 1, 2, 0.
        tabs.SetCurrentTab((tabs.CurrentTab() + 1) % tabs.TabCount());
        static_cast<QTabWidget*>(tabs.Handle())->currentWidget()->repaint();
        // Events that the switch has queued are handled here so that their cost falls inside the
        // measured time.
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    window.Close();
}

// The two steps of the window's background read, by themselves.
void BM_ReadTable(benchmark::State& state) {
    for (auto _ : state) {
        auto data = quelt::ReadResult(*gResult);
        if (!data->Ok()) state.SkipWithError("the result could not be read");
        benchmark::DoNotOptimize(data);
    }
    // One file size per iteration, which makes the library print a throughput beside the time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(*gResult)));
}

void BM_Figures(benchmark::State& state) {
    // Read once outside the loop, so that only FiguresOf is timed.
    const auto data = quelt::ReadResult(*gResult);
    for (auto _ : state) benchmark::DoNotOptimize(quelt::FiguresOf(data));
}

}  // namespace

int main(int argc, char** argv) {
    int rows = 20000, features = 120;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, 7) == "--rows=") rows = std::atoi(argv[i] + 7);
        if (arg.substr(0, 11) == "--features=") features = std::atoi(argv[i] + 11);
    }
    // Must come before QApplication, whose constructor picks the platform plugin. A value already
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The benchmarks open and close one window after another; by default Qt would ask the
    // application to quit when the last one closes.
    app.setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);

    // The process id keeps runs going on at the same time out of each other's folders.
    const fs::path root =
        fs::temp_directory_path() /
        ("quelt-results-bench-" + std::to_string(QCoreApplication::applicationPid()));
    fs::create_directories(root);
    // The window's settings go to the scratch folder, not the user's.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(root.string()));
    fs::path result = root / "result.txt";
    gResult = &result;
    WriteResult(result, rows, features);
    std::printf("result: %d rows, %d value columns, %.1f MB\n", rows, features * 5,
                static_cast<double>(fs::file_size(result)) / 1e6);

    benchmark::RegisterBenchmark("BM_ReadTable", BM_ReadTable)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Figures", BM_Figures)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
    // Manual time takes the value from SetIterationTime, which leaves the later waits and the
    // closing of the window out of the reported figure.
    benchmark::RegisterBenchmark("BM_FirstPaint", BM_FirstPaint)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ScrollPage", BM_ScrollPage)
        ->Iterations(50)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SwitchTabs", BM_SwitchTabs)
        ->Iterations(30)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf(
        "Results window: first paint %.3f s (goal <= %.1f s), every row after %.3f s, verdict "
        "colours and statistics after %.3f s\n",
        gFirstPaint, kFirstPaintGoal, gWhole, gComplete);
    // With an error code, a folder that cannot be removed neither throws nor changes the exit
    // status.
    std::error_code ec;
    fs::remove_all(root, ec);
    // Only the first paint decides the exit status; the other two times are just printed.
    return gFirstPaint <= kFirstPaintGoal ? 0 : 1;
}
