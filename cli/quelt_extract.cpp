// quelt-extract: the batch run from the command line. The same run, engine
// and row logic as the Process form, so the same inputs give the same result
// bytes; only the current folder is left alone.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/extract_watch.h"
#include "cli/tool_entry.h"
#include "extract/batch_run.h"
#include "extract/command_queue.h"
#include "extract/file_list.h"
#include "io/find_files.h"
#include "formats/result_format.h"
#include "io/os.h"
#include "io/terminal_text.h"

namespace {

using namespace quelt;

enum TExitCode : int {
    kExitOk = 0,         // every row is a data row
    kExitFailed = 1,     // config, result file or a write failed
    kExitUnmatched = 2,  // a data argument matched no file
    kExitStopped = 3,    // --stop-on-bad-header met a data file without header line
    kExitErrorRows = 4,  // the run completed, some rows are error rows
    kExitUsage = 64,     // the command line was wrong (EX_USAGE)
    kExitSignal = 128,   // plus the number of the signal that stopped the run
};

// RESULT that stands for standard output.
constexpr std::string_view kStandardOutput = "-";

// "quelt-extract: TEXT: DETAIL: REASON", the parts that are there, with
// control characters escaped.
using cli::Message;

// Files done of total and the current name on one redrawn line of standard
// error; only on a terminal.
class TProgress {
  public:
    TProgress(bool enabled, std::size_t total) : line_(enabled), enabled_(enabled), total_(total) {}

    void Show(std::size_t done, std::string_view name) {
        if (!enabled_) return;
        constexpr std::size_t kWidth = 30;
        const std::size_t filled = total_ == 0 ? kWidth : done * kWidth / total_;
        std::string bar(filled, '#');
        bar.resize(kWidth, '-');
        // Long names are shortened on the screen only.
        const std::string shown = TerminalText(ShortenedText(name, 40));
        line_.Show("[" + bar + "] " + std::to_string(done) + "/" + std::to_string(total_) + " " +
                   shown);
    }

    void Clear() { line_.Clear(); }

  private:
    TStatusLine line_;
    bool enabled_;
    std::size_t total_;
};

struct TExtractCommandLine {
    bool StopOnBadHeader = false;
    bool Quiet = false;
    bool Force = false;
    bool Append = false;
    std::string Format;  // --format; empty: by RESULT's name
    quelt::cli::TWatchOptions Watch;
    std::string Config;
    std::string Result;
    std::vector<std::string> Data;

    bool ResultOnStandardOutput() const { return Result == kStandardOutput; }
    // The result's name in messages.
    std::string_view ResultName() const {
        return ResultOnStandardOutput() ? std::string_view("standard output") : Result;
    }
};

// The run's outlets on a terminal: messages go to standard error, each
// failure with the file it concerns and the reason; the questions are
// answered by --stop-on-bad-header and --force; the other status texts and
// focus moves have no place here.
class TCliOutlets : public TBatchOutlets {
  public:
    TCliOutlets(TProgress& progress, const TExtractCommandLine& options)
        : progress_(progress), options_(options) {}

    void Attach(const TBatchRun& run) { run_ = &run; }

    void Status(TBatchMessage message, std::string_view text) override {
        if (message == TBatchMessage::ConfigFailed) Say(text, options_.Config);
        if (message == TBatchMessage::CutUnfinishedRow) Say(text, options_.Result);
    }
    void Focus(TBatchField) override {}
    void Post(TBatchCommand command) override { Queue.Post(command); }

    void ErrorBox(TBatchMessage message, std::string_view text) override {
        std::string_view detail;
        switch (message) {
            case TBatchMessage::NoFileFound:
                if (run_->SourceIndex() < options_.Data.size())
                    detail = options_.Data[run_->SourceIndex()];
                break;
            case TBatchMessage::ResultOpenFailed:
            case TBatchMessage::WriteFailed:
            case TBatchMessage::OtherColumns:
                detail = options_.ResultName();
                break;
            default:
                break;
        }
        Say(text, detail);
    }

    TBatchAnswer Question(TBatchMessage message, std::string_view text) override {
        if (message == TBatchMessage::ReplaceResult) {
            if (options_.Force) return TBatchAnswer::Yes;
            progress_.Clear();
            Message("Error Opening Result File", options_.Result,
                    "is not a result file (--force replaces it)");
            return TBatchAnswer::No;
        }
        // The question's first line names the file; "Continue?" is answered here.
        Say(text.substr(0, text.find('\n')), {});
        return options_.StopOnBadHeader ? TBatchAnswer::No : TBatchAnswer::Yes;
    }

    void Note(TBatchMessage, std::string_view) override {
        progress_.Clear();
        Message(run_->CurrentPath(), "skipped", "it is the result file");
    }

    TCommandQueue Queue;

  private:
    // A message of the run, with the reason the run knows for it.
    void Say(std::string_view text, std::string_view detail) {
        progress_.Clear();
        Message(text, detail, run_->Reason());
    }

    TProgress& progress_;
    const TExtractCommandLine& options_;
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
    "file (its name, then its values). RESULT is created, or emptied when it is an\n"
    "earlier result file; RESULT - writes the result to standard output.\n"
    "\n"
    "DATA are data files or wildcard patterns ('*' and '?' in the last part of the path,\n"
    "letters matched without regard to case, '*.*' matching every name), processed in\n"
    "the order given; the matches of one pattern come in byte order of their names. A\n"
    "name without '*' or '?' means exactly that file; only when no file has exactly\n"
    "that name is it matched without regard to case. Quote patterns so that the shell\n"
    "leaves them to quelt-extract. Each row names its data file by its bare name. The\n"
    "current folder is not changed.\n"
    "\n";
// The formats this build writes.
constexpr const char* kFormatsWithWorkbook =
    "RESULT is comma-separated text unless --format names another format or its name\n"
    "ends in .xlsx (letters of any case), which makes it a workbook.";
constexpr const char* kFormatsWithoutWorkbook =
    "RESULT is comma-separated text unless --format csv-decimal-comma asks for\n"
    "semicolons and decimal commas.";
constexpr const char* kFormatOptionWithWorkbook =
    "Format of RESULT: csv (commas and decimal points, the default), "
    "csv-decimal-comma (semicolons and decimal commas, for spreadsheets set to "
    "German, French or Italian) or xlsx (a workbook); without it, a RESULT "
    "ending in .xlsx is a workbook";
constexpr const char* kFormatOptionWithoutWorkbook =
    "Format of RESULT: csv (commas and decimal points, the default) or "
    "csv-decimal-comma (semicolons and decimal commas, for spreadsheets set to "
    "German, French or Italian)";

constexpr const char* kFooter =
    "A data file without header line, one that cannot be read, and anything that is not\n"
    "a regular file (a folder, a FIFO, a device) get the row \"Error in processing header\n"
    "for NAME\", with the reason on standard error, and the run goes on, unless\n"
    "--stop-on-bad-header is given.\n"
    "\n"
    "RESULT is never one of the data files: a RESULT that is a named DATA file (by name\n"
    "or link) is refused; an existing RESULT that is not a result file (its first line\n"
    "does not begin with \"File Name\"; an empty file counts as one) is replaced only\n"
    "with --force; the result file matched by a DATA pattern is skipped, with a note.\n"
    "\n"
    "A run that writes RESULT holds its lock (the hidden file .RESULT.lock~ beside it)\n"
    "from before it reads RESULT until it has closed it, --watch as long as it runs:\n"
    "a second run on the same RESULT waits up to 10 seconds for the lock, then goes on\n"
    "(--append then adds only the rows still missing) or is refused.\n"
    "\n"
    "Exit codes:\n"
    "  0    every row is a data row\n"
    "  1    the config file did not load (\"Error Processing Config File\"; RESULT is not\n"
    "       touched), RESULT could not be created or is refused (\"Error Opening Result\n"
    "       File\"), or a write to it failed (\"Error Writing Result File\"; RESULT keeps\n"
    "       its whole rows)\n"
    "       RESULT in use: \"Error Opening Result File: RESULT: another run is adding\n"
    "       rows to it or watching it (waited 10 seconds)\"; nothing was written\n"
    "  2    a DATA argument matched no file (\"Couldn't Find File to Process\"); the\n"
    "       others were processed\n"
    "  3    --stop-on-bad-header: a data file without header line ended the run there;\n"
    "       nothing was written for it\n"
    "  4    the run completed, and some rows are error rows\n"
    "  64   the command line was wrong\n";
constexpr const char* kFooterEnd =
    "3 wins over 2, and 2 over 4.\n"
    "\n"
    "Messages go to standard error, each beginning with \"quelt-extract: \" and ending\n"
    "with the system's reason where there is one. On a terminal a progress bar shows\n"
    "there too, unless --quiet is given or the result goes to standard output.";

// Reads the command line into `options`; false with the exit code in `code`
// when the tool has nothing more to do (help, version, a usage error).
bool ParseCommandLine(const os::TArguments& arguments, TExtractCommandLine& options, int& code) {
    const bool workbook = FormatBuilt(TResultFormat::Workbook);
    CLI::App app{
        std::string(kDescription) + (workbook ? kFormatsWithWorkbook : kFormatsWithoutWorkbook),
        "quelt-extract"};
    // An argument beginning with '/' is a path, on Windows too.
    app.allow_windows_style_options(false);
    app.footer(std::string(kFooter) + quelt::cli::kRunStopExitCodes + kFooterEnd);
    app.set_version_flag("--version", cli::VersionText("quelt-extract"),
                         "Print the version and exit");
    app.add_flag("--stop-on-bad-header", options.StopOnBadHeader,
                 "End the run at the first data file without header line (exit code 3)");
    app.add_flag("--quiet", options.Quiet, "Show only errors: no progress bar");
    app.add_flag("--force", options.Force,
                 "Replace RESULT also when it exists and is not a result file");
    app.add_flag("--append", options.Append,
                 "Add rows only for the data files not in RESULT yet; RESULT must hold this "
                 "config's header row (\"Result File has other columns\" otherwise) and be the "
                 "comma-separated result (--format csv)");
    quelt::cli::AddWatchOptions(app, options.Watch);
    app.add_option("--format", options.Format,
                   workbook ? kFormatOptionWithWorkbook : kFormatOptionWithoutWorkbook)
        ->check([](const std::string& name) {
            return FormatFromName(name) ? std::string() : "FORMAT must be one of " + FormatNames();
        })
        ->option_text("FORMAT");
    app.add_option("CONFIG", options.Config, "Config file (.cfg) listing the features")->required();
    app.add_option("RESULT", options.Result, "Result file (.txt) to write; - for standard output")
        ->required();
    app.add_option("DATA", options.Data, "Data files (.dat) or wildcard patterns")->required();
    try {
        app.parse(arguments.Count(), arguments.Values());
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            code = app.exit(e);  // prints the help or the version
            return false;
        }
        Message(e.what());
        Message("Run with --help for more information.");
        code = kExitUsage;
        return false;
    }
    // Rows are added to a file; standard output holds none to look at.
    if ((options.Append || options.Watch.Watch) && options.ResultOnStandardOutput()) {
        Message("--append and --watch need a RESULT file, not - (standard output)");
        Message("Run with --help for more information.");
        code = kExitUsage;
        return false;
    }
    return true;
}

int ExitCodeOf(const TRunReport& report) {
    switch (report.End) {
        case TRunEnd::ConfigFailed:
        case TRunEnd::ResultOpenFailed:
        case TRunEnd::ResultKept:
        case TRunEnd::WriteFailed:
        case TRunEnd::OtherColumns:
            return kExitFailed;
        default:
            break;
    }
    if (report.StoppedAtQuestion) return kExitStopped;
    if (report.PatternsUnmatched > 0) return kExitUnmatched;
    if (report.ErrorRows > 0) return kExitErrorRows;
    return kExitOk;
}

// Runs the batch step by step; a stop signal ends it between two steps,
// with the rows written so far. Gives the signal's number, or 0.
int RunSteps(TBatchRun& run, TCliOutlets& outlets, TProgress& progress) {
    std::size_t done = 0;
    for (int command; outlets.Queue.Take(command);) {
        if (command == kCmProcessFile) progress.Show(done, run.CurrentName());
        run.Dispatch(command);
        if (command == kCmProcessFile) progress.Show(++done, run.CurrentName());
        if (const int signal = os::StopSignal(); signal != 0) {
            run.Abandon();
            return signal;
        }
    }
    return os::StopSignal();
}

int Extract(const TExtractCommandLine& options) {
    const TResultTarget target = options.Append || options.Watch.Watch ? TResultTarget::Append
                                 : options.ResultOnStandardOutput() ? TResultTarget::StandardOutput
                                                                    : TResultTarget::NewFile;
    TResultFormat format = TResultFormat::Csv;
    if (!ChooseFormat(options.Format, options.Result, target, format)) return kExitFailed;
    if (options.Watch.Watch)
        return quelt::cli::RunWatch(options.Watch, {options.Config, options.Result, options.Data,
                                                    options.Quiet, options.StopOnBadHeader});
    const bool showProgress =
        !options.Quiet && !options.ResultOnStandardOutput() && os::IsTerminal(stderr);
    TProgress progress(showProgress, showProgress ? CountMatches(options.Data) : 0);
    TCliOutlets outlets(progress, options);
    TBatchRun run(outlets);
    outlets.Attach(run);
    run.SetResultOnStandardOutput(options.ResultOnStandardOutput());
    run.SetResultMode(options.Append ? TResultMode::Append : TResultMode::Create);
    run.SetResultFormat(format);

    std::vector<TFileList> sources;
    sources.reserve(options.Data.size());
    for (const std::string& pattern : options.Data) sources.push_back(PatternList(pattern));
    run.Begin(options.Config, options.Result, std::move(sources));

    const int signal = RunSteps(run, outlets, progress);
    progress.Clear();
    if (signal != 0 && run.Report().End == TRunEnd::Abandoned) {
        Message("Processing Stopped");
        return kExitSignal + signal;
    }
    return ExitCodeOf(run.Report());
}

}  // namespace

static int Run(const os::TArguments& arguments) {
    os::ReportBrokenPipe();
    os::CatchStopSignals();
    TExtractCommandLine options;
    int code = kExitOk;
    if (!ParseCommandLine(arguments, options, code)) return code;
    return Extract(options);
}

int main(int argc, char** argv) {
    return quelt::cli::RunTool("quelt-extract", argc, argv, Run);
}
