// quelt-extract: the batch run from the command line. The same run, engine
// and row logic as the Process form, so the same inputs give the same result
// bytes; only the current folder is left alone.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "extract/batch_run.h"
#include "extract/command_queue.h"
#include "extract/file_list.h"
#include "extract/find_files.h"
#include "formats/result_format.h"
#include "io/os.h"

namespace {

using namespace quelt;

enum TExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,     // config, result file or a write failed; bad usage
    kExitUnmatched = 2,  // a data argument matched no file
    kExitStopped = 3,    // --stop-on-bad-header met a data file without header line
};

// Files done of total and the current name on one redrawn line of standard
// error; only on a terminal.
class TProgress {
  public:
    TProgress(bool enabled, std::size_t total) : enabled_(enabled), total_(total) {}

    void Show(std::size_t done, std::string_view name) {
        if (!enabled_) return;
        constexpr std::size_t kWidth = 30;
        const std::size_t filled = total_ == 0 ? kWidth : done * kWidth / total_;
        std::string bar(filled, '#');
        bar.resize(kWidth, '-');
        // Long names are shortened on the screen only.
        std::string shown(name.substr(0, 40));
        if (name.size() > 40) shown += "...";
        std::fprintf(stderr, "\r\033[K[%s] %zu/%zu %s", bar.c_str(), done, total_, shown.c_str());
        std::fflush(stderr);
        shown_ = true;
    }

    void Clear() {
        if (!shown_) return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        shown_ = false;
    }

  private:
    bool enabled_;
    std::size_t total_;
    bool shown_ = false;
};

// The run's outlets on a terminal: messages go to standard error, each
// failure with the file it concerns; the question is answered by
// --stop-on-bad-header; the other status texts and focus moves have no place
// here.
class TCliOutlets : public TBatchOutlets {
  public:
    TCliOutlets(TProgress& progress, bool stopOnBadHeader, std::string_view configPath,
                std::string_view resultPath, const std::vector<std::string>& data)
        : progress_(progress),
          stopOnBadHeader_(stopOnBadHeader),
          configPath_(configPath),
          resultPath_(resultPath),
          data_(data) {}

    void Attach(const TBatchRun& run) { run_ = &run; }

    void Status(TBatchMessage message, std::string_view text) override {
        if (message == TBatchMessage::ConfigFailed) Message(text, configPath_);
    }
    void Focus(TBatchField) override {}
    void Post(TBatchCommand command) override { Queue.Post(command); }

    void ErrorBox(TBatchMessage message, std::string_view text) override {
        std::string_view detail;
        switch (message) {
            case TBatchMessage::NoFileFound:
                if (run_ != nullptr && run_->SourceIndex() < data_.size())
                    detail = data_[run_->SourceIndex()];
                break;
            case TBatchMessage::ResultOpenFailed:
            case TBatchMessage::WriteFailed:
                detail = resultPath_;
                break;
            default:
                break;
        }
        Message(text, detail);
    }

    TBatchAnswer Question(TBatchMessage, std::string_view text) override {
        // The question's first line names the file; "Continue?" is answered here.
        Message(text.substr(0, text.find('\n')), {});
        return stopOnBadHeader_ ? TBatchAnswer::No : TBatchAnswer::Yes;
    }

    TCommandQueue Queue;

  private:
    void Message(std::string_view text, std::string_view detail) {
        progress_.Clear();
        std::fwrite(text.data(), 1, text.size(), stderr);
        if (!detail.empty()) {
            std::fputs(": ", stderr);
            std::fwrite(detail.data(), 1, detail.size(), stderr);
        }
        std::fputc('\n', stderr);
    }

    TProgress& progress_;
    bool stopOnBadHeader_;
    std::string configPath_;
    std::string resultPath_;
    const std::vector<std::string>& data_;
    const TBatchRun* run_ = nullptr;
};

std::size_t CountMatches(const std::vector<std::string>& data) {
    std::size_t total = 0;
    TFindRecord record;
    for (const std::string& pattern : data)
        if (FindFirst(pattern, record)) total += record.Matches.size();
    return total;
}

// The result format: --format's, else the one RESULT's name asks for. False,
// with the message printed, when this build lacks it or its file cannot go
// to `target`.
bool ChooseFormat(const std::string& option, const std::string& resultPath, TResultTarget target,
                  TResultFormat& format) {
    format = option.empty() ? FormatForName(resultPath) : *FormatFromName(option);
    std::string_view refusal = RefusalOf(format, target);
    if (refusal.empty() && !FormatBuilt(format))
        refusal = "this quelt-extract was built without the workbook format (xlsx)";
    if (refusal.empty()) return true;
    std::fprintf(stderr, "quelt-extract: %.*s\n", static_cast<int>(refusal.size()), refusal.data());
    return false;
}

constexpr const char* kDescription =
    "Extracts the values of the features listed in CONFIG from every DATA file into one\n"
    "comma-separated RESULT file: a header row naming each value, then one row per data\n"
    "file (its name, then its values). RESULT is created, or emptied when it exists.\n"
    "\n"
    "DATA are data files or wildcard patterns ('*' and '?' in the last part of the path,\n"
    "letters matched without regard to case, '*.*' matching every name), processed in\n"
    "the order given; the matches of one pattern come in byte order of their names.\n"
    "Quote patterns so that the shell leaves them to quelt-extract. Each row names its\n"
    "data file by its bare name. The current folder is not changed.\n"
    "\n"
    "RESULT is comma-separated text unless --format names another format or its name\n"
    "ends in .xlsx (letters of any case), which makes it a workbook.";

constexpr const char* kFooter =
    "A data file without header line gets the row \"Error in processing header for NAME\"\n"
    "and the run goes on, unless --stop-on-bad-header is given.\n"
    "\n"
    "Exit codes:\n"
    "  0  every data argument was processed\n"
    "  1  the config file did not load (\"Error Processing Config File\"; RESULT is not\n"
    "     touched), RESULT could not be created (\"Error Opening Result File\"), a write\n"
    "     to it failed (\"Error Writing Result File\"), or the command line was wrong\n"
    "  2  a DATA argument matched no file (\"Couldn't Find File to Process\"); the\n"
    "     others were processed\n"
    "  3  --stop-on-bad-header: a data file without header line ended the run there;\n"
    "     nothing was written for it\n"
    "\n"
    "Messages go to standard error. On a terminal a progress bar shows there too,\n"
    "unless --quiet is given.";

}  // namespace

int main(int argc, char** argv) {
    quelt::os::ReportFileSizeLimit();
    CLI::App app{kDescription, "quelt-extract"};
    app.footer(kFooter);
    app.set_version_flag("--version", "quelt-extract " QUELT_PACKAGE_VERSION,
                         "Print the version and exit");

    bool stopOnBadHeader = false;
    bool quiet = false;
    std::string configPath;
    std::string resultPath;
    std::vector<std::string> data;
    app.add_flag("--stop-on-bad-header", stopOnBadHeader,
                 "End the run at the first data file without header line (exit code 3)");
    app.add_flag("--quiet", quiet, "Show only errors: no progress bar");
    std::string formatOption;
    app.add_option("--format", formatOption,
                   "Format of RESULT: csv (commas and decimal points, the default), "
                   "csv-decimal-comma (semicolons and decimal commas, for spreadsheets set to "
                   "German, French or Italian) or xlsx (a workbook); without it, a RESULT "
                   "ending in .xlsx is a workbook")
        ->check([](const std::string& name) {
            return FormatFromName(name) ? std::string() : "FORMAT must be one of " + FormatNames();
        })
        ->option_text("FORMAT");
    app.add_option("CONFIG", configPath, "Config file (.cfg) listing the features")->required();
    app.add_option("RESULT", resultPath, "Result file (.txt) to write")->required();
    app.add_option("DATA", data, "Data files (.dat) or wildcard patterns")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);  // prints help, the version, or the error
        return code == 0 ? kExitOk : kExitFailed;
    }

    TResultFormat format = TResultFormat::Csv;
    if (!ChooseFormat(formatOption, resultPath, TResultTarget::NewFile, format)) return kExitFailed;

    const bool showProgress = !quiet && os::IsTerminal(stderr);
    TProgress progress(showProgress, showProgress ? CountMatches(data) : 0);
    TCliOutlets outlets(progress, stopOnBadHeader, configPath, resultPath, data);
    TBatchRun run(outlets, TBatchRun::TFolderMode::ResolveNames);
    run.SetResultFormat(format);
    outlets.Attach(run);

    std::vector<TFileList> sources;
    sources.reserve(data.size());
    for (const std::string& pattern : data) sources.push_back(PatternList(pattern));
    run.Begin(configPath, resultPath, std::move(sources));

    std::size_t done = 0;
    outlets.Queue.RunAll([&](int command) {
        if (command == kCmProcessFile) progress.Show(done, run.CurrentName());
        run.Dispatch(command);
        if (command == kCmProcessFile) progress.Show(++done, run.CurrentName());
    });
    progress.Clear();

    const TRunReport& report = run.Report();
    switch (report.End) {
        case TRunEnd::ConfigFailed:
        case TRunEnd::ResultOpenFailed:
        case TRunEnd::WriteFailed:
            return kExitFailed;
        default:
            break;
    }
    if (report.StoppedAtQuestion) return kExitStopped;
    if (report.PatternsUnmatched > 0) return kExitUnmatched;
    return kExitOk;
}
