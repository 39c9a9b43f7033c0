/*
 * Runs the watch of data folders for the command line and reports on it to the user. RunWatch
 * turns the parsed options into settings, then ties together a status line, the outlets and the
 * watch: the watch calls the outlets as things happen, and these print messages and redraw the
 * line from the watch's state. Messages and the status line share the terminal, so the line is
 * cleared before a message and drawn again after it. The outlets must be attached to the watch
 * before it starts. How the watch ended decides the exit code.
 */
#include "cli/extract_watch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "cli/tool_entry.h"
#include "extract/batch_run.h"
#include "extract/file_list.h"
#include "extract/watch.h"
#include "io/os.h"
#include "io/terminal_text.h"

namespace quelt::cli {
namespace {

constexpr const char* kWatchFooter =
    "\n\n"
    "--watch adds what is new as --append does, then looks at the folders of the DATA\n"
    "patterns once per --interval and adds a row for each new data file once its size\n"
    "and time have stayed the same over one interval, it can be read and its last line\n"
    "is ended (a line feed, or a Ctrl-Z that ends the file). A file left unchanged for 5\n"
    "intervals with its last line open is taken as it is, with the note \"NAME has not\n"
    "changed for 5 intervals without an ended last line: taken as it is\". A data file\n"
    "that changes after its row was written is read again once complete, and its row\n"
    "is replaced in its place (RESULT is rewritten whole): \"NAME changed after its row\n"
    "was written: row replaced\". A data folder that disappears is reported once and\n"
    "watched again when it is back. ";
constexpr const char* kWatchEndFooter =
    " An error of the config or result file\n"
    "ends it with exit code 1; started again, a watch goes on where it ended. A watch\n"
    "holds RESULT's lock as long as it runs.";

// The watch's state on one redrawn line of standard error, on a terminal
// only: "Watching 2 folders, 17 rows, last part-0017.dat".
class TWatchLine {
  public:
    // The flag is kept here as well as in the status line, so that Show can return before it
    // builds a text nobody sees.
    explicit TWatchLine(bool enabled) : line_(enabled), enabled_(enabled) {}

    void Show(const TWatchState& state) {
        if (!enabled_) return;
        // With 3 folders, 1 of them gone, and a single row this gives "Watching 3 folders (1
        // gone), 1 row"; the last file is added once there is one.
        std::string text = "Watching " + std::to_string(state.Folders) +
                           (state.Folders == 1 ? " folder" : " folders");
        if (state.FoldersGone > 0) text += " (" + std::to_string(state.FoldersGone) + " gone)";
        text += ", " + std::to_string(state.Rows) + (state.Rows == 1 ? " row" : " rows");
        if (!state.LastFile.empty()) {
            // Long names are shortened on the screen only.
            text += ", last " + TerminalText(ShortenedText(state.LastFile, 40));
        }
        line_.Show(text);
    }

    void Clear() { line_.Clear(); }

  private:
    TStatusLine line_;
    bool enabled_;
};

// Turns the watch's callbacks into messages and redraws. It keeps references to the line and the
// command, so both must outlive it.
class TWatchCliOutlets final : public TWatchOutlets {
  public:
    TWatchCliOutlets(TWatchLine& line, const TWatchCommand& command)
        : line_(line), command_(command) {}

    // The watch takes its outlets when it is constructed, so they can learn of the watch only
    // afterwards; until then watch_ is null and Redraw does nothing.
    void Attach(const TWatch& watch) { watch_ = &watch; }
    void Redraw() {
        if (watch_ != nullptr) line_.Show(watch_->State());
    }

    void RowWritten(std::string_view, bool) override { Redraw(); }
    // Reported under --quiet too, because it is a failure; the folder's return is not.
    void FolderGone(std::string_view folder) override {
        Put("Data folder gone, watching for its return", folder);
    }
    void FolderBack(std::string_view folder) override {
        if (!command_.Quiet) Put("Data folder back", folder);
    }
    // With the reason the run knows, as the messages of a run without --watch.
    void Message(TBatchMessage message, std::string_view text) override {
        const std::string_view reason =
            watch_ != nullptr ? std::string_view(watch_->State().Reason) : std::string_view();
        // The case picks the path shown with the text: the config's, the result's, or none where
        // the message belongs to neither file.
        switch (message) {
            case TBatchMessage::ConfigFailed:
                return Put(text, command_.ConfigPath, reason);
            case TBatchMessage::ResultOpenFailed:
                // Refused its lock: the reason says who holds it.
                return Put(text, command_.ResultPath, reason);
            case TBatchMessage::WriteFailed:
            case TBatchMessage::OtherColumns:
            case TBatchMessage::CutUnfinishedRow:
                return Put(text, command_.ResultPath, reason);
            default:
                return Put(text, {}, reason);
        }
    }

  private:
    // Keeps the order clear, print, redraw; a message printed without the clear would run on from
    // the status text still standing on that row.
    void Put(std::string_view text, std::string_view detail, std::string_view reason = {}) {
        line_.Clear();
        // Qualified because the member function Message hides the free one of the same name.
        cli::Message(text, detail, reason);
        Redraw();
    }

    TWatchLine& line_;
    const TWatchCommand& command_;
    const TWatch* watch_ = nullptr;
};

// A stop by SIGINT, number 2, gives 130. An end without a case of its own counts as an error and
// gives 1.
int ExitCode(TWatchEnd end) {
    switch (end) {
        case TWatchEnd::Stopped:
            return 128 + os::StopSignal();
        case TWatchEnd::BadHeader:
            return 3;
        default:
            return 1;
    }
}

}  // namespace

void AddWatchOptions(CLI::App& app, TWatchOptions& options) {
    CLI::Option* watch =
        app.add_flag("--watch", options.Watch,
                     "Add what is new as --append does, then keep watching the folders of DATA and "
                     "add a row for each new data file once it is complete; " +
                         std::string(kWatchStopHelp));
    // Refused without --watch, and outside 0.01 to 3600 seconds.
    app.add_option("--interval", options.IntervalSeconds,
                   "Seconds between two looks at the folders (default 2, fractions allowed); a "
                   "data file is complete once unchanged over one interval with its last line "
                   "ended")
        ->check(CLI::Range(0.01, 3600.0))
        ->needs(watch);
    // The stop footer sits in the middle because its text differs by system; the pieces run on as
    // one paragraph, so their order matters. What the footer held before is kept in front.
    app.footer(app.get_footer() + kWatchFooter + kWatchStopFooter + kWatchEndFooter);
}

int RunWatch(const TWatchOptions& options, const TWatchCommand& command) {
    TWatchSettings settings;
    settings.ConfigPath = command.ConfigPath;
    settings.ResultPath = command.ResultPath;
    for (const std::string& pattern : command.Data)
        settings.Sources.push_back(PatternList(pattern));
    // Rounded to whole milliseconds, so 2.5 seconds become 2500. The lower bound of 10 also holds
    // for options that did not pass the command line's range check.
    settings.Interval =
        std::chrono::milliseconds(std::max(10LL, std::llround(options.IntervalSeconds * 1000.0)));
    settings.StopOnBadHeader = command.StopOnBadHeader;

    // With standard error sent to a file or pipe, or under --quiet, no status line is drawn;
    // messages do not depend on this.
    TWatchLine line(!command.Quiet && os::IsTerminal(stderr));
    // Line, outlets and watch are declared in this order because each refers to the one before;
    // they are destroyed in reverse, so no reference outlives its target.
    TWatchCliOutlets outlets(line, command);
    TWatch watch(std::move(settings), outlets);
    // Must come before Start, or messages sent while starting would lack their reason and the line
    // would not be redrawn.
    outlets.Attach(watch);
    // When the start fails, the loop is skipped and the state read below tells why.
    if (watch.Start()) {
        outlets.Redraw();
        watch.RunUntilStopped(os::StopRequested());
    }
    // The message below goes straight to the free function, not through Put, so the line has to be
    // cleared here.
    line.Clear();
    const TWatchEnd end = watch.State().End;
    if (end == TWatchEnd::Stopped) Message(BatchMessageText(TBatchMessage::Stopped), {});
    return ExitCode(end);
}

}  // namespace quelt::cli
