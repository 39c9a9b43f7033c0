#include "extract/watch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include "extract/extract.h"
#include "formats/csv.h"
#include "io/csv_cell.h"
#include "io/find_files.h"
#include "io/os.h"
#include "io/safe_save.h"
#include "io/text_stream.h"
#include "vocabulary/result_layout.h"

namespace quelt {

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// A folder time this close to the clock may be shared by a change made right
// after the listing (file systems keep times in coarse steps, a share's clock
// may run apart a little): the folder is listed again at the next look.
constexpr auto kCoarseTime = 2s;
// Folders are listed at least this often, and at least every ten intervals.
constexpr auto kListEvery = 10s;
// Longest single wait of RunUntilStopped, so that a stop is seen soon.
constexpr auto kWaitSlice = 100ms;

bool NearNow(fs::file_time_type time) {
    const auto apart = fs::file_time_type::clock::now() - time;
    return apart < kCoarseTime && apart > -kCoarseTime;
}

// Files rowed this long ago or less are looked at every interval, the
// others when their folder is listed: a writer that pauses is back soon.
constexpr int kRecentIntervals = 30;
constexpr auto kRecent = 60s;
// Intervals unchanged after which a file with its last line open is taken.
constexpr int kUnendedIntervals = 5;

constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1A';  // ends a text file wherever it stands

enum class TEnding { Unreadable, Ended, Open };

// How the file ends. One that opens and gives its bytes has been let go by
// a writer that held it locked (where the system locks files); it is ended
// when its last byte is a line feed or it holds a Ctrl-Z.
TEnding EndingOf(const fs::path& path) {
    std::FILE* file = os::OpenStream(path, "rb");
    if (file == nullptr) return TEnding::Unreadable;
    char byte = 0;
    bool read = std::fseek(file, -1, SEEK_END) == 0 && std::fread(&byte, 1, 1, file) == 1;
    TEnding ending = byte == kLineFeed || byte == kCtrlZ ? TEnding::Ended : TEnding::Open;
    if (read && ending == TEnding::Open && std::fseek(file, 0, SEEK_SET) == 0) {
        char buffer[8192];
        for (std::size_t got;
             ending == TEnding::Open && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            if (std::find(buffer, buffer + got, kCtrlZ) != buffer + got) ending = TEnding::Ended;
        read = std::ferror(file) == 0;
    }
    std::fclose(file);
    return read ? ending : TEnding::Unreadable;
}

// A config's header row and one data file's row, as cells and as the
// comma-separated text that the append writer gives them.
class TRowText final : public TResultWriter {
  public:
    void Header(std::span<const std::string_view> cells) override {
        Cells.assign(cells.begin(), cells.end());
    }
    void Row(std::span<const std::string_view> cells) override {
        Text.clear();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) Text += ',';
            WriteCell(Text, cells[i]);
        }
        Text += "\r\n";
    }
    void ErrorRow(std::string_view text) override {
        Text.clear();
        WriteCell(Text, text);
        Text += "\r\n";
    }
    bool Failed() const override { return false; }
    bool Close() override { return true; }

    std::vector<std::string> Cells;
    std::string Text;
};

// The one cell of the row of a data file without header line, before its name.

}  // namespace

TWatch::TWatch(TWatchSettings settings, TWatchOutlets& outlets)
    : settings_(std::move(settings)),
      outlets_(outlets),
      resultPath_(os::PathFromBytes(settings_.ResultPath)) {
    for (const TFileList& source : settings_.Sources) AddSource(source);
    state_.Folders = folders_.size();
}

TWatch::~TWatch() = default;

// The folder of a source is the text before its last separator, as a batch
// run takes it; sources of one folder share its listing.
void TWatch::AddSource(const TFileList& source) {
    bool named = false;
    std::string text = FolderOfPath(source.Directory, named);
    auto folder = std::find_if(folders_.begin(), folders_.end(), [&](const TFolder& f) {
        return f.Named == named && f.Text == text;
    });
    if (folder == folders_.end()) {
        folder = folders_.insert(folders_.end(), TFolder{});
        folder->Path = named ? os::PathFromBytes(text) : fs::path(".");
        folder->Text = std::move(text);
        folder->Named = named;
    }
    if (!source.ListMode) {
        const std::size_t last = os::FolderPartLength(source.Pattern);
        folder->Matchers.push_back({source.Pattern.substr(last), false});
        return;
    }
    for (const std::string& name : source.Names)
        if (!name.empty()) folder->Matchers.push_back({name, true});
}

std::string_view TWatch::FolderName(const TFolder& folder) const {
    return folder.Named ? std::string_view(folder.Text) : std::string_view(".");
}

bool TWatch::Start() {
    if (started_) return state_.End == TWatchEnd::Watching;
    started_ = true;
    std::string reason;
    if (!lock_.Acquire(resultPath_, settings_.LockWait, reason, kResultBusyText)) {
        EndWith(TWatchEnd::ResultOpenFailed, TBatchMessage::ResultOpenFailed, std::move(reason));
        return false;
    }
    // A batch over no data file: the config loads, the result file is
    // checked, cut back or made, and its names are read.
    RunBatch({}, nullptr);
    if (state_.End != TWatchEnd::Watching) {
        lock_.Release();
        return false;
    }
    const TClock::time_point now = TClock::now();
    for (TFolder& folder : folders_) Look(folder, now);
    CountWaiting();
    return true;
}

bool TWatch::Poll(const std::atomic<bool>* stop) {
    if (!started_ && !Start()) return false;
    if (state_.End != TWatchEnd::Watching) return false;
    if (stop != nullptr && stop->load()) {
        state_.End = TWatchEnd::Stopped;
        return false;
    }
    const TClock::time_point now = TClock::now();
    for (TFolder& folder : folders_) Look(folder, now);
    std::vector<TReady> ready = Ready(now);
    std::vector<TReady> changed;
    std::erase_if(ready, [&](TReady& file) {
        if (!file.Replace) return false;
        changed.push_back(std::move(file));
        return true;
    });
    if (!ready.empty()) RunBatch(ready, stop);
    if (!changed.empty() && state_.End == TWatchEnd::Watching && (stop == nullptr || !stop->load()))
        ReplaceRows(changed);
    CountWaiting();
    if (state_.End != TWatchEnd::Watching) lock_.Release();
    return state_.End == TWatchEnd::Watching;
}

TWatchEnd TWatch::RunUntilStopped(const std::atomic<bool>& stop) {
    if (!Start()) return state_.End;
    const auto interval = std::max<TClock::duration>(settings_.Interval, 1ms);
    TClock::time_point next = TClock::now() + interval;
    for (;;) {
        for (TClock::time_point now; !stop.load() && (now = TClock::now()) < next;)
            std::this_thread::sleep_for(std::min<TClock::duration>(next - now, kWaitSlice));
        if (!Poll(&stop)) return state_.End;
        // A late look (a long batch) does not make the next ones come faster.
        next = std::max(next + interval, TClock::now());
    }
}

void TWatch::Look(TFolder& folder, TClock::time_point now) {
    fs::file_time_type time{};
    if (!Reachable(folder, time)) return;
    const auto listEvery = std::max<TClock::duration>(kListEvery, 10 * settings_.Interval);
    if (folder.ListAgain || time != folder.Time || now - folder.ListedAt >= listEvery)
        List(folder, time, now);
    if (folder.Gone) return;
    // Every file with a row as often as the folder is listed at the least,
    // not at each listing that a new file brings.
    const bool all = now - folder.RowedCheckedAt >= listEvery;
    if (all) folder.RowedCheckedAt = now;
    CheckRowed(folder, now, all);
    Recheck(folder, now);
}

// Tells a folder's going and coming back, each once.
bool TWatch::Reachable(TFolder& folder, fs::file_time_type& time) {
    std::error_code ec;
    bool reachable = fs::is_directory(folder.Path, ec) && !ec;
    if (reachable) {
        time = fs::last_write_time(folder.Path, ec);
        reachable = !ec;
    }
    if (reachable && folder.Gone) {
        folder.Gone = false;
        folder.ListAgain = true;
        --state_.FoldersGone;
        outlets_.FolderBack(FolderName(folder));
    } else if (!reachable && !folder.Gone) {
        folder.Gone = true;
        folder.Waiting.clear();
        ++state_.FoldersGone;
        outlets_.FolderGone(FolderName(folder));
    }
    return reachable;
}

// Every matching file without a row waits; the names' types come with the
// listing, so a large folder costs no call per name.
void TWatch::List(TFolder& folder, fs::file_time_type time, TClock::time_point now) {
    folder.Time = time;
    folder.ListedAt = now;
    folder.ListAgain = NearNow(time);
    std::error_code ec;
    fs::directory_iterator it(os::SystemPath(folder.Path), ec);
    if (ec) {
        folder.ListAgain = true;
        return;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            folder.ListAgain = true;
            break;
        }
        std::string name = os::BytesFromPath(it->path().filename());
        if (name.empty() || name[0] == '.') continue;
        if (folder.Rowed.contains(name) || folder.Waiting.contains(name) || !Matches(folder, name))
            continue;
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        // The result file itself, in a watched folder, is no data file.
        std::error_code sameEc;
        if (fs::equivalent(it->path(), resultPath_, sameEc)) continue;
        if (present_.contains(os::NameKey(name))) {
            // Its row was written before: a change from now on replaces it.
            TRowed rowed;
            if (os::ChangeStampOf(PathOf(folder, name), rowed.Stamp)) {
                rowed.At = now;
                folder.Rowed.emplace(std::move(name), rowed);
            }
            continue;
        }
        folder.Waiting.try_emplace(std::move(name));
    }
}

// The files with a row that changed since it was read wait again, to have
// it replaced; those read lately are looked at every time, all of them when
// `all`. A file that has gone keeps its row.
void TWatch::CheckRowed(TFolder& folder, TClock::time_point now, bool all) {
    const auto recent = std::max<TClock::duration>(kRecent, kRecentIntervals * settings_.Interval);
    for (auto it = folder.Rowed.begin(); it != folder.Rowed.end();) {
        const TRowed& was = it->second;
        if (!all && now - was.At >= recent) {
            ++it;
            continue;
        }
        os::TChangeStamp is;
        if (!os::ChangeStampOf(PathOf(folder, it->first), is)) {
            it = folder.Rowed.erase(it);
            continue;
        }
        if (is == was.Stamp) {
            ++it;
            continue;
        }
        folder.Waiting[it->first] = ToReplace();
        it = folder.Rowed.erase(it);
    }
}

bool TWatch::Matches(const TFolder& folder, std::string_view name) const {
    return std::any_of(folder.Matchers.begin(), folder.Matchers.end(), [&](const TMatcher& m) {
        return m.Exact ? os::NameKey(m.Text) == os::NameKey(name) : MatchesWildcard(m.Text, name);
    });
}

fs::path TWatch::PathOf(const TFolder& folder, const std::string& name) const {
    return folder.Named ? os::PathFromBytes(os::JoinName(folder.Text, name))
                        : os::PathFromBytes(name);
}

// Each waiting file's size, time and identity; a change starts its interval
// again, a file that has gone stops waiting.
void TWatch::Recheck(TFolder& folder, TClock::time_point now) {
    for (auto it = folder.Waiting.begin(); it != folder.Waiting.end();) {
        os::TChangeStamp stamp;
        if (!os::ChangeStampOf(PathOf(folder, it->first), stamp)) {
            it = folder.Waiting.erase(it);
            continue;
        }
        TWaiting& waiting = it->second;
        if (!waiting.Seen || !(stamp == waiting.Stamp))
            waiting = {stamp, now, true, waiting.Replace};
        ++it;
    }
}

// The files complete at `now`, in the order of their times, then names.
std::vector<TWatch::TReady> TWatch::Ready(TClock::time_point now) {
    // Looks come an interval apart, give or take the waking of the thread: a
    // look a little early still counts as one interval after the one before.
    const TClock::duration complete = settings_.Interval - settings_.Interval / 20;
    const TClock::duration unended =
        kUnendedIntervals * settings_.Interval - settings_.Interval / 20;
    std::vector<TReady> ready;
    for (TFolder& folder : folders_) {
        for (const auto& [name, waiting] : folder.Waiting) {
            if (!waiting.Seen || waiting.Stamp.Size == 0 || now - waiting.Since < complete)
                continue;
            const fs::path path = PathOf(folder, name);
            const TEnding ending = EndingOf(path);
            if (ending == TEnding::Unreadable) continue;
            const bool open = ending == TEnding::Open;
            if (open && now - waiting.Since < unended) continue;
            ready.push_back(
                {&folder, name, waiting.Stamp.Time, {waiting.Stamp, now}, waiting.Replace, open});
        }
    }
    std::sort(ready.begin(), ready.end(), [](const TReady& a, const TReady& b) {
        return std::tie(a.Time, a.Name) < std::tie(b.Time, b.Name);
    });
    return ready;
}

// One batch run adds the rows of `ready`, each file a source of its own so
// that the rows come in the order given.
void TWatch::RunBatch(const std::vector<TReady>& ready, const std::atomic<bool>* stop) {
    for (const TReady& file : ready)
        if (file.Unended) FileNote(TBatchMessage::TakenUnended, file.Name);
    std::vector<TFileList> sources;
    sources.reserve(ready.size());
    for (const TReady& file : ready) {
        TFileList& source = sources.emplace_back();
        source.ListMode = true;
        source.Directory = file.Folder->Named
                               ? file.Folder->Text + os::kPreferredSeparator + file.Name
                               : file.Name;
        source.Names.push_back(file.Name);
    }
    TBatchRun run(*this);
    run_ = &run;
    run.SetResultMode(TResultMode::Append);
    run.SetResultLockHeldByCaller(lock_.Held());
    run.Begin(settings_.ConfigPath, settings_.ResultPath, std::move(sources));
    queue_.RunAll([&](int command) {
        if (stop != nullptr && stop->load()) return run.Abandon();
        const TRunReport& report = run.Report();
        const int rows = report.DataRows + report.ErrorRows;
        const int errorRows = report.ErrorRows;
        run.Dispatch(command);
        if (command != kCmProcessFile || report.DataRows + report.ErrorRows == rows) return;
        ++state_.Rows;
        const bool errorRow = report.ErrorRows != errorRows;
        if (errorRow) ++state_.ErrorRows;
        state_.LastFile = run.CurrentName();
        outlets_.RowWritten(run.CurrentName(), errorRow);
    });
    Ended(run);
    run_ = nullptr;
    for (const TReady& file : ready) {
        file.Folder->Waiting.erase(file.Name);
        if (present_.contains(os::NameKey(file.Name))) KeepRowed(file);
    }
}

// From now on a change of the file replaces its row.
void TWatch::KeepRowed(const TReady& file) {
    file.Folder->Rowed.insert_or_assign(file.Name, file.Read);
}

// The rows of `changed`, files whose rows were written before they changed,
// read again and put in the places of the old ones: the result file is
// rewritten whole through the safe save, under the lock the watch holds. A
// row no longer in the result file is left out; so is a file that cannot be
// read now (it waits again).
void TWatch::ReplaceRows(const std::vector<TReady>& changed) {
    TExtract engine;
    TInStream config;
    if (!config.OpenWhole(os::PathFromBytes(settings_.ConfigPath), TExtract::kMaxConfigBytes))
        return EndWith(TWatchEnd::ConfigFailed, TBatchMessage::ConfigFailed,
                       os::ErrorText(config.Error()));
    if (!engine.LoadEntries(config))
        return EndWith(TWatchEnd::ConfigFailed, TBatchMessage::ConfigFailed);
    std::string bytes;
    if (!ReadFileBytes(resultPath_, bytes))
        return EndWith(TWatchEnd::ResultOpenFailed, TBatchMessage::ResultOpenFailed,
                       os::ErrorText(errno));
    TResultHeld held;
    ReadCsvRows(bytes, held);
    TRowText row;
    engine.WriteHeader(row);
    if (held.Header != row.Cells)
        return EndWith(TWatchEnd::OtherColumns, TBatchMessage::OtherColumns);
    const std::vector<std::size_t> ends = CsvRowEnds(bytes);  // ends[i + 1]: FirstCells[i]
    std::unordered_map<std::string, std::size_t> rowOf;
    for (std::size_t i = 0; i < held.FirstCells.size(); ++i) {
        const std::string& cell = held.FirstCells[i];
        const bool errorRow = cell.starts_with(kErrorRowPrefix);
        rowOf.try_emplace(os::NameKey(errorRow ? cell.substr(kErrorRowPrefix.size()) : cell),
                          i + 1);
    }

    struct TReplacement {
        std::size_t Row;
        std::string Text;
        const TReady* File;
    };
    std::vector<TReplacement> replacements;
    for (const TReady& file : changed) {
        file.Folder->Waiting.erase(file.Name);
        const auto found = rowOf.find(os::NameKey(file.Name));
        if (found == rowOf.end()) continue;
        TInStream data;
        data.Open(PathOf(*file.Folder, file.Name));
        if (!data.IsOpen()) {
            file.Folder->Waiting[file.Name] = ToReplace();
            continue;
        }
        if (!engine.FindHeader(data) || !engine.ScanFile(data, file.Name, row)) {
            const std::string line = BatchMessageText(TBatchMessage::BadHeader, file.Name);
            state_.LastError = line.substr(0, line.find('\n'));
            // As a batch run gives it.
            state_.Reason = data.Error() != 0 ? os::ErrorText(data.Error()) : "no header line";
            outlets_.Message(TBatchMessage::BadHeader, state_.LastError);
            if (settings_.StopOnBadHeader) {
                state_.End = TWatchEnd::BadHeader;
                return;
            }
            row.ErrorRow(std::string(kErrorRowPrefix) + file.Name);
        }
        if (file.Unended) FileNote(TBatchMessage::TakenUnended, file.Name);
        const std::size_t at = found->second;
        if (std::string_view(bytes).substr(ends[at - 1], ends[at] - ends[at - 1]) == row.Text) {
            KeepRowed(file);  // touched only: the row stands as it is
            continue;
        }
        replacements.push_back({at, row.Text, &file});
    }
    if (replacements.empty()) return;
    std::sort(replacements.begin(), replacements.end(),
              [](const TReplacement& a, const TReplacement& b) { return a.Row < b.Row; });
    std::string text;
    text.reserve(bytes.size());
    std::size_t from = 0;
    for (const TReplacement& replacement : replacements) {
        const std::size_t begin = ends[replacement.Row - 1];
        if (begin < from) continue;  // one row named twice: its first place
        text.append(bytes, from, begin - from);
        text.append(replacement.Text);
        from = ends[replacement.Row];
    }
    text.append(bytes, from);
    if (!SafeSave(resultPath_, text))
        return EndWith(TWatchEnd::WriteFailed, TBatchMessage::WriteFailed, os::ErrorText(errno));
    for (const TReplacement& replacement : replacements) {
        KeepRowed(*replacement.File);
        ++state_.Replaced;
        state_.LastFile = replacement.File->Name;
        FileNote(TBatchMessage::RowReplaced, replacement.File->Name);
    }
}

void TWatch::FileNote(TBatchMessage message, std::string_view name) {
    state_.LastNote = BatchMessageText(message, name);
    state_.Reason.clear();
    outlets_.Message(message, state_.LastNote);
}

// The watch ends with `message`, which is an error.
void TWatch::EndWith(TWatchEnd end, TBatchMessage message, std::string reason) {
    state_.End = end;
    state_.LastError = BatchMessageText(message);
    state_.Reason = std::move(reason);
    outlets_.Message(message, state_.LastError);
}

// What the batch's end means for the watch; the names with a row are taken
// from the batch, which read them from the result file.
void TWatch::Ended(const TBatchRun& run) {
    const TRunReport& report = run.Report();
    present_ = run.PresentNames();
    switch (report.End) {
        case TRunEnd::ConfigFailed:
            state_.End = TWatchEnd::ConfigFailed;
            return;
        case TRunEnd::ResultOpenFailed:
            state_.End = TWatchEnd::ResultOpenFailed;
            return;
        case TRunEnd::OtherColumns:
            state_.End = TWatchEnd::OtherColumns;
            return;
        case TRunEnd::WriteFailed:
            state_.End = TWatchEnd::WriteFailed;
            return;
        case TRunEnd::Abandoned:
            state_.End = TWatchEnd::Stopped;
            return;
        default:
            break;
    }
    if (report.StoppedAtQuestion) state_.End = TWatchEnd::BadHeader;
}

void TWatch::CountWaiting() {
    state_.Waiting = 0;
    for (const TFolder& folder : folders_) state_.Waiting += folder.Waiting.size();
}

void TWatch::Status(TBatchMessage message, std::string_view text) {
    if (message == TBatchMessage::ConfigFailed) state_.LastError = text;
    if (message == TBatchMessage::CutUnfinishedRow) state_.LastNote = text;
    if (message == TBatchMessage::ConfigFailed || message == TBatchMessage::CutUnfinishedRow)
        Tell(message, text);
}

void TWatch::ErrorBox(TBatchMessage message, std::string_view text) {
    state_.LastError = text;
    Tell(message, text);
}

// A message of the batch on to the outlets, with the reason the batch knows.
void TWatch::Tell(TBatchMessage message, std::string_view text) {
    state_.Reason = run_ != nullptr ? run_->Reason() : std::string();
    outlets_.Message(message, text);
}

TBatchAnswer TWatch::Question(TBatchMessage message, std::string_view text) {
    // The question's first line names the file; "Continue?" is answered by
    // the settings.
    const std::string_view line = text.substr(0, text.find('\n'));
    state_.LastError = line;
    Tell(message, line);
    return settings_.StopOnBadHeader ? TBatchAnswer::No : TBatchAnswer::Yes;
}

}  // namespace quelt
