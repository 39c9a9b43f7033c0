#pragma once
// Watched folders: rows are added to one result file while a measuring
// machine writes its data files, one per part, all day.
//
// The folder of each data source is looked at once per interval. A data file
// whose name is not in the result file yet gets its row once it is complete:
// its size and time unchanged over one interval, not empty, it can be
// opened and read, and its last line is ended (a line feed last, or a
// Ctrl-Z, which ends the file); so a file whose writer pauses in the middle
// of a line is never read half. One that stays unchanged for five intervals
// with its last line open is taken as it is, with a note (TakenUnended).
// Each look that finds complete files runs one batch over them that adds
// rows (TResultMode::Append): the config and result files are read anew
// each time, and a watch that was ended goes on, when started again, where
// it ended.
//
// A file that has a row and changes afterwards (its size, time or identity)
// waits to be complete again, is read again, and its row is replaced in its
// place: the result file is rewritten whole through the safe save, with the
// note RowReplaced. Files whose rows were written before the watch began are
// taken as they are at its start. Files rowed lately are looked at every
// interval, the others every ten intervals (at least every ten seconds).
//
// The watch holds the result file's lock (TBatchRun::SetResultLockWait) for
// its whole life, from Start until it ends or is destroyed: another run that
// would write the same result waits, then is refused.
//
// Folders are looked at through std::filesystem only, so network shares
// work as local disks do. While nothing changes, a folder costs one look at
// its own time per interval: it is listed when that time changes, when it
// may have changed unseen (a coarse clock), and every ten intervals (at
// least every ten seconds) for file systems whose folder times lag. A folder
// that cannot be reached (a share unmounted) is told once, looked for at
// every interval, and watched again when it is back.
//
// A watch runs on one thread: the thread that calls Start, Poll or
// RunUntilStopped, which is also the thread its outlets are called on. Only
// the stop flag may be set from another thread (or a signal handler).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "extract/batch_run.h"
#include "extract/command_queue.h"
#include "extract/file_list.h"
#include "io/os.h"
#include "io/safe_save.h"

namespace quelt {

struct TWatchSettings {
    std::string ConfigPath;
    std::string ResultPath;
    // What is watched: each a path pattern ('*' and '?' in its last part,
    // PatternList) or a folder and names (ParseFileList), as a batch run
    // takes them; the folder of each is watched for names that match.
    std::vector<TFileList> Sources;
    std::chrono::milliseconds Interval{2000};
    // A data file without header line ends the watch, without a row for it;
    // otherwise it gets the error row and the watch goes on.
    bool StopOnBadHeader = false;
    // How long Start waits for the result's lock while another run holds it.
    std::chrono::milliseconds LockWait = kSaveLockWait;
};

enum class TWatchEnd {
    Watching,          // not ended
    Stopped,           // the stop flag was set; every row written is whole
    ConfigFailed,      // "Error Processing Config File"
    ResultOpenFailed,  // "Error Opening Result File"
    OtherColumns,      // "Result File has other columns"
    WriteFailed,       // "Error Writing Result File"
    BadHeader,         // StopOnBadHeader met a data file without header line
};

// What a watch tells whoever runs it; every call comes on the watch's thread
// and every text lives for the call only.
class TWatchOutlets {
  public:
    virtual ~TWatchOutlets() = default;
    // A row was added for the data file `name` (its bare name); `errorRow`:
    // the row "Error in processing header for NAME".
    virtual void RowWritten(std::string_view name, bool errorRow) = 0;
    // A watched folder cannot be reached (told once until it is back), or
    // can be again. `folder` as the source names it, "." for the current one.
    virtual void FolderGone(std::string_view folder) = 0;
    virtual void FolderBack(std::string_view folder) = 0;
    // A message of the batch run, with its text as shown: ConfigFailed,
    // ResultOpenFailed, OtherColumns and WriteFailed end the watch; BadHeader
    // (the first line of the question, "Error In Processing header for
    // NAME") comes before the error row or the end; CutUnfinishedRow,
    // RowReplaced and TakenUnended are notes.
    virtual void Message(TBatchMessage message, std::string_view text) = 0;
};

struct TWatchState {
    std::size_t Folders = 0;      // folders watched
    std::size_t FoldersGone = 0;  // of them, those that cannot be reached now
    std::size_t Rows = 0;         // rows this watch added, error rows included
    std::size_t ErrorRows = 0;
    std::size_t Replaced = 0;  // rows replaced because their files changed
    std::size_t Waiting = 0;   // data files seen that are not complete yet
    std::string LastFile;      // the data file of the last row
    std::string LastError;     // the text of the last message that was an error
    std::string LastNote;      // the text of the last note
    // Why the message last handed to TWatchOutlets::Message came about, where
    // a reason is known (the system's reason text, "no header line", the
    // lock's holder), as TBatchRun::Reason gives it; set before the call.
    std::string Reason;
    TWatchEnd End = TWatchEnd::Watching;
};

class TWatch : private TBatchOutlets {
  public:
    TWatch(TWatchSettings settings, TWatchOutlets& outlets);
    ~TWatch() override;
    TWatch(const TWatch&) = delete;
    TWatch& operator=(const TWatch&) = delete;

    // The first look: loads the config and opens the result file as an
    // Append run does (an unfinished last row cut off, the header row
    // checked, or written into a new file), then lists the folders; every
    // data file not in the result file yet then waits to be complete like a
    // new one. False when the watch has ended (State().End says why).
    bool Start();
    // One look at the folders (Start first, when it has not run); the rows
    // of the files that have become complete are added, in the order of
    // their times, then of their names. `stop`, when given, is looked at
    // between two data files: once it is true, the watch ends with Stopped
    // and every row written whole. False once the watch has ended.
    bool Poll(const std::atomic<bool>* stop = nullptr);
    // Start, then Poll once per interval until `stop` turns true or the watch
    // ends; gives how it ended. Waits in slices of at most 100 ms, so that a
    // stop takes effect soon.
    TWatchEnd RunUntilStopped(const std::atomic<bool>& stop);

    const TWatchState& State() const { return state_; }
    const TWatchSettings& Settings() const { return settings_; }

  private:
    using TClock = std::chrono::steady_clock;

    struct TWaiting {
        os::TChangeStamp Stamp;
        TClock::time_point Since{};  // when Stamp was last seen to change
        bool Seen = false;
        bool Replace = false;  // it has a row, which is to be replaced
    };
    static TWaiting ToReplace() {
        TWaiting waiting;
        waiting.Replace = true;
        return waiting;
    }
    // A file with a row: what it was when it was read.
    struct TRowed {
        os::TChangeStamp Stamp;
        TClock::time_point At{};  // when its row was written
    };
    struct TMatcher {
        std::string Text;
        bool Exact = false;  // a name of a list, not a pattern
    };
    struct TFolder {
        std::string Text;    // as the source names it, without the last separator
        bool Named = false;  // false: the current folder
        std::filesystem::path Path;
        std::vector<TMatcher> Matchers;
        bool Gone = false;
        bool ListAgain = true;
        std::filesystem::file_time_type Time{};  // of the folder, at its last listing
        TClock::time_point ListedAt{};
        TClock::time_point RowedCheckedAt{};  // when every file with a row was last looked at
        std::unordered_map<std::string, TWaiting> Waiting;
        std::unordered_map<std::string, TRowed> Rowed;
    };
    struct TReady {
        TFolder* Folder;
        std::string Name;
        std::uint64_t Time;  // Stamp.Time of the file
        TRowed Read;         // the file as it was found complete
        bool Replace = false;
        bool Unended = false;  // taken with its last line open
    };

    // The batch run's outlets.
    void Status(TBatchMessage message, std::string_view text) override;
    void ErrorBox(TBatchMessage message, std::string_view text) override;
    TBatchAnswer Question(TBatchMessage message, std::string_view text) override;
    void Focus(TBatchField) override {}
    void Post(TBatchCommand command) override { queue_.Post(command); }
    void Tell(TBatchMessage message, std::string_view text);

    void AddSource(const TFileList& source);
    std::string_view FolderName(const TFolder& folder) const;
    void Look(TFolder& folder, TClock::time_point now);
    bool Reachable(TFolder& folder, std::filesystem::file_time_type& time);
    void List(TFolder& folder, std::filesystem::file_time_type time, TClock::time_point now);
    void Recheck(TFolder& folder, TClock::time_point now);
    void CheckRowed(TFolder& folder, TClock::time_point now, bool all);
    void FileNote(TBatchMessage message, std::string_view name);
    void EndWith(TWatchEnd end, TBatchMessage message, std::string reason = {});
    bool Matches(const TFolder& folder, std::string_view name) const;
    std::filesystem::path PathOf(const TFolder& folder, const std::string& name) const;
    std::vector<TReady> Ready(TClock::time_point now);
    void RunBatch(const std::vector<TReady>& ready, const std::atomic<bool>* stop);
    void ReplaceRows(const std::vector<TReady>& changed);
    void KeepRowed(const TReady& file);
    void Ended(const TBatchRun& run);
    void CountWaiting();

    TWatchSettings settings_;
    TWatchOutlets& outlets_;
    std::filesystem::path resultPath_;
    TCommandQueue queue_;
    std::vector<TFolder> folders_;
    std::unordered_set<std::string> present_;  // NameKey of names with a row in the result file
    TSaveLock lock_;                           // the result's, from Start to the end
    TWatchState state_;
    bool started_ = false;
    const TBatchRun* run_ = nullptr;  // the batch in progress, for its reasons
};

}  // namespace quelt
