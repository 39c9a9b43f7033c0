#include "extract/watch.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include "extract/extract.h"
#include "extract/find_files.h"
#include "io/os.h"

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

// The file opens and gives its first byte: a writer that holds it locked
// (where the system locks files) has let go.
bool CanRead(const fs::path& path) {
    std::FILE* file = os::OpenStream(path, "rb");
    if (file == nullptr) return false;
    char byte;
    const bool read = std::fread(&byte, 1, 1, file) == 1;
    std::fclose(file);
    return read;
}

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
    // A batch over no data file: the config loads, the result file is
    // checked, cut back or made, and its names are read.
    RunBatch({}, nullptr);
    if (state_.End != TWatchEnd::Watching) return false;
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
    const std::vector<TReady> ready = Ready(now);
    if (!ready.empty()) RunBatch(ready, stop);
    CountWaiting();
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
    if (!folder.Gone) Recheck(folder, now);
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
        if (present_.contains(os::NameKey(name)) || folder.Waiting.contains(name) ||
            !Matches(folder, name))
            continue;
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        // The result file itself, in a watched folder, is no data file.
        std::error_code sameEc;
        if (fs::equivalent(it->path(), resultPath_, sameEc)) continue;
        folder.Waiting.try_emplace(std::move(name));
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

// Each waiting file's size and time; a change starts its interval again, a
// file that has gone stops waiting.
void TWatch::Recheck(TFolder& folder, TClock::time_point now) {
    for (auto it = folder.Waiting.begin(); it != folder.Waiting.end();) {
        const fs::path path = PathOf(folder, it->first);
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(path, ec);
        fs::file_time_type time{};
        if (!ec) time = fs::last_write_time(path, ec);
        if (ec) {
            it = folder.Waiting.erase(it);
            continue;
        }
        TWaiting& waiting = it->second;
        if (!waiting.Seen || size != waiting.Size || time != waiting.Time)
            waiting = {size, time, now, true};
        ++it;
    }
}

// The files complete at `now`, in the order of their times, then names.
std::vector<TWatch::TReady> TWatch::Ready(TClock::time_point now) {
    // Looks come an interval apart, give or take the waking of the thread: a
    // look a little early still counts as one interval after the one before.
    const TClock::duration complete = settings_.Interval - settings_.Interval / 20;
    std::vector<TReady> ready;
    for (TFolder& folder : folders_) {
        for (const auto& [name, waiting] : folder.Waiting) {
            if (!waiting.Seen || waiting.Size == 0 || now - waiting.Since < complete) continue;
            if (CanRead(PathOf(folder, name))) ready.push_back({&folder, name, waiting.Time});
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
    TBatchRun run(*this, TBatchRun::TFolderMode::ResolveNames);
    run_ = &run;
    run.SetResultMode(TResultMode::Append);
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
    for (const TReady& file : ready) file.Folder->Waiting.erase(file.Name);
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
