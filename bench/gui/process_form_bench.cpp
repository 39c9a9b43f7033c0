// The Process form, offscreen, over 2,000 data files of 400 feature lines,
// against quelt-extract over the same files: the time from pressing Process
// to "Processing Complete" must stay within 1.5 times the command-line tool's
// (its process start included), the posted steps and the window's event loop
// between two data files being all the form adds. Written against the
// platform layer alone, it times the form on whichever backend it is built
// with (offscreen on Qt: QT_QPA_PLATFORM=offscreen, as scripts/run-bench.sh
// runs it).
//
//   process_form_bench [--files=N] [benchmark options]

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "app/process.h"
#include "platform/event_loop.h"
#include "resources/resource_ids.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Times the same extraction two ways, in process through the form and as a child process through
// quelt-extract, and turns the two times into an exit code. main makes the data set in a scratch
// folder and points gData at it before the benchmarks run, because their functions receive nothing
// but the state. Each benchmark keeps its fastest run in a global, and main divides the two at the
// end. The result files are compared as well, so a form that is quick because it did less work
// still fails.
constexpr double kAllowedRatio = 1.5;

// No message box, dialog or help is asked for in a good run.
class TQuietServices : public quelt::TServices {
  public:
    quelt::TAnswer MessageBox(quelt::TWindowHandle, const std::string& text, const std::string&,
                              quelt::TButtons, quelt::TIcon) override {
        std::fprintf(stderr, "process_form_bench: unexpected message: %s\n", text.c_str());
        return quelt::TAnswer::No;
    }
    std::optional<std::string> FileOpen(quelt::TWindowHandle, const quelt::TFileRequest&) override {
        return std::nullopt;
    }
    std::optional<std::string> FileSave(quelt::TWindowHandle, const quelt::TFileRequest&) override {
        return std::nullopt;
    }
    std::string ReadSetting(const std::string&, const std::string&,
                            const std::string& defaultValue) override {
        return defaultValue;
    }
    void Help(quelt::TWindowHandle, const std::string&, quelt::THelpCommand, int) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
};

struct TDataSet {
    fs::path Root;
    std::string Config() const { return (Root / "config.cfg").string(); }
    std::string Pattern() const { return (Root / "data" / "*.dat").string(); }
};

TDataSet* gData = nullptr;
// Starts at the largest double so that the first run replaces it; the minimum is kept because
// other load on the machine can only add time.
double gFormSeconds = std::numeric_limits<double>::max();
double gToolSeconds = std::numeric_limits<double>::max();

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

// One run of the form: Process pressed as soon as the form is open, the
// form closed once the run has ended.
double RunForm(const std::string& result) {
    TQuietServices services;
    quelt::TProcess form(services, nullptr);
    Clock::time_point start, end;
    // Runs once the form's own loop runs, with its controls in place.
    const quelt::TPostedTask press([&] {
        form.SetPathText(quelt::res::kProcessConfigFile, gData->Config());
        form.SetPathText(quelt::res::kProcessResultFile, result);
        form.SetPathText(quelt::res::kProcessDataFiles, gData->Pattern());
        start = Clock::now();
        form.Dispatch(quelt::res::kProcessButton);
    });
    quelt::TTimer poll([&] {
        if (!form.IsOpen() || form.RunInProgress()) return;
        end = Clock::now();
        if (form.GetText(quelt::res::kProcessStatus) != "Processing Complete")
            std::fprintf(stderr, "process_form_bench: run ended with \"%s\"\n",
                         form.GetText(quelt::res::kProcessStatus).c_str());
        form.EndDialog(quelt::kIdCancel);
    });
    poll.SetInterval(1);
    poll.Start();
    form.Execute();
    return std::chrono::duration<double>(end - start).count();
}

double RunTool(const std::string& result) {
    const std::string command = Quoted(QUELT_EXTRACT) + " " + Quoted(gData->Config()) + " " +
                                Quoted(result) + " " + Quoted(gData->Pattern());
    const Clock::time_point start = Clock::now();
    const int status = std::system(command.c_str());
    const Clock::time_point end = Clock::now();
    if (status != 0) std::fprintf(stderr, "process_form_bench: quelt-extract failed\n");
    return std::chrono::duration<double>(end - start).count();
}

void BM_ProcessForm(benchmark::State& state) {
    const std::string result = (gData->Root / "form.txt").string();
    for (auto _ : state) {
        const double seconds = RunForm(result);
        gFormSeconds = std::min(gFormSeconds, seconds);
        state.SetIterationTime(seconds);
    }
}

void BM_QueltExtract(benchmark::State& state) {
    const std::string result = (gData->Root / "tool.txt").string();
    for (auto _ : state) {
        const double seconds = RunTool(result);
        gToolSeconds = std::min(gToolSeconds, seconds);
        state.SetIterationTime(seconds);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int files = 2000;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, 8) == "--files=") files = std::atoi(argv[i] + 8);
    }
    const quelt::TApplication app(argc, argv, "quelt");
    benchmark::Initialize(&argc, argv);

    const fs::path cwd = fs::current_path();
    const auto stamp = Clock::now().time_since_epoch().count();
    TDataSet data{fs::temp_directory_path() / ("quelt-process-bench-" + std::to_string(stamp))};
    gData = &data;
    const std::string generate =
        Quoted(QUELT_GEN_DATASET) + " " + Quoted(data.Root.string()) + " " + std::to_string(files);
    if (std::system(generate.c_str()) != 0) {
        std::fprintf(stderr, "process_form_bench: the data set could not be made\n");
        return 1;
    }

    benchmark::RegisterBenchmark("BM_QueltExtract", BM_QueltExtract)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ProcessForm", BM_ProcessForm)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const bool same = ReadAll(data.Root / "form.txt") == ReadAll(data.Root / "tool.txt");
    const double ratio = gFormSeconds / gToolSeconds;
    std::printf(
        "Process form %.3f s, quelt-extract %.3f s over %d files: ratio %.2f (goal <= %.1f)%s\n",
        gFormSeconds, gToolSeconds, files, ratio, kAllowedRatio,
        same ? "" : "; the result files differ");
    fs::current_path(cwd);
    std::error_code ec;
    fs::remove_all(data.Root, ec);
    return same && ratio <= kAllowedRatio ? 0 : 1;
}
