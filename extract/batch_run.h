#pragma once
// The batch run: one config file and a set of data files make one result file.
// The run is a chain of steps; each step ends by posting the command of the
// next one, so the caller's event loop runs between two data files. The run
// reaches the user only through the outlets it is given.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "extract/extract.h"
#include "extract/file_list.h"
#include "formats/result_format.h"
#include "io/find_files.h"
#include "io/os.h"
#include "io/result_writer.h"
#include "io/safe_save.h"
#include "io/text_stream.h"

namespace quelt {

// The run's steps. Each is posted as a command of this number and handed
// back through TBatchRun::Dispatch; the Process form binds these numbers.
enum TBatchCommand : int {
    kCmProcessFile = 500,
    kCmStartBatch = 501,
    kCmEndBatch = 502,
    kCmNextFile = 503,
};

// The three inputs of a run; the focus goes to one of them when it is
// missing or failed.
enum class TBatchField { ConfigFile, ResultFile, DataFiles };

// Everything the run tells its window, each with one text (the table in
// batch_run.cpp). ProcessingFile and BadHeader name the current data file.
enum class TBatchMessage {
    Verifying,         // "Verifying Infomation"
    NoConfigFile,      // "No Config File Entered"
    NoResultFile,      // "No Result File Entered"
    NoDataFiles,       // "No Files To Process"
    LoadingConfig,     // "Processing Config File . . ."
    ConfigFailed,      // "Error Processing Config File"
    ResultOpenFailed,  // "Error Opening Result File"
    FolderNotSet,      // "Couldn't Set Directory for File to Process"
    NoFileFound,       // "Couldn't Find File to Process"
    ProcessingFile,    // "Processing NAME . . ."
    BadHeader,         // "Error In Processing header for NAME", a line end, "Continue?"
    WriteFailed,       // "Error Writing Result File"
    Stopped,           // "Processing Stopped"
    Completed,         // "Processing Complete"
    // Adding rows to a result file (TResultMode::Append) only:
    OtherColumns,      // "Result File has other columns": its header row is not this config's
    CutUnfinishedRow,  // "Unfinished last row removed from Result File"
    // "The Result File exists and is not a result file. Replace it?"
    ReplaceResult,
    ResultSkipped,  // "Skipped the Result File NAME", a note
    // The watch's notes (extract/watch.h):
    // "NAME changed after its row was written: row replaced"
    RowReplaced,
    // "NAME has not changed for 5 intervals without an ended last line: taken as it is"
    TakenUnended,
};

// The text of a message that names no data file.
std::string_view BatchMessageText(TBatchMessage message);
// The text of a message with the data file `name` in its place.
std::string BatchMessageText(TBatchMessage message, std::string_view name);

// What a run says, as the reason of "Error Opening Result File", when another
// run holds the result file's lock (TBatchRun::SetResultLockWait).
inline constexpr std::string_view kResultBusyText =
    "another run is adding rows to it or watching it";

// A result file is emptied and written anew (the Process form's run), or
// rows are added to the one that exists.
enum class TResultMode { Create, Append };

// Caption of every error box and question of the run.
inline constexpr std::string_view kBatchCaption = "Error";

enum class TBatchAnswer { Yes, No };

// What the run needs of its window. Every message comes with its text as
// shown, the data file's name filled in; the text lives for the call only.
class TBatchOutlets {
  public:
    virtual ~TBatchOutlets() = default;
    // Sets the text of the status line.
    virtual void Status(TBatchMessage message, std::string_view text) = 0;
    // Message box captioned "Error" with one OK button and no icon; returns
    // when it is closed.
    virtual void ErrorBox(TBatchMessage message, std::string_view text) = 0;
    // Message box captioned "Error" with Yes and No and the exclamation icon.
    virtual TBatchAnswer Question(TBatchMessage message, std::string_view text) = 0;
    // Moves the keyboard focus to one of the three fields.
    virtual void Focus(TBatchField field) = 0;
    // Queues a command; the caller hands it back through TBatchRun::Dispatch.
    virtual void Post(TBatchCommand command) = 0;
    // A remark on the way that needs no answer and stops nothing (the result
    // file matched as a data file and skipped); a window may show nothing.
    virtual void Note(TBatchMessage message, std::string_view text) {
        (void)message;
        (void)text;
    }
};

// How a run ended, for callers that report it in their own words.
enum class TRunEnd {
    None,              // no run has ended yet
    Completed,         // End ran ("Processing Complete")
    ConfigFailed,      // "Error Processing Config File"
    ResultOpenFailed,  // "Error Opening Result File"
    WriteFailed,       // "Error Writing Result File"
    OtherColumns,      // "Result File has other columns"
    Abandoned,
    ResultKept,  // the result file is no result file and was not to be replaced
};

struct TRunReport {
    TRunEnd End = TRunEnd::None;
    int DataRows = 0;
    int ErrorRows = 0;
    int BadHeaders = 0;              // questions asked
    bool StoppedAtQuestion = false;  // answered No
    int PatternsUnmatched = 0;       // "Couldn't Find File to Process"
    int FoldersNotSet = 0;           // "Couldn't Set Directory for File to Process"
    int AlreadyPresent = 0;          // Append: data files skipped, their rows are there
    std::uint64_t CutBytes = 0;      // Append: bytes of an unfinished last row removed
    int ResultSkips = 0;             // matches that were the result file itself
};

// Use from a form: implement TBatchOutlets, call CmProcess from the Process
// button, hand every command the run posts back through Dispatch (in posting
// order, from the event loop), and call Abandon when the form closes.
//
// The run never changes the process's current folder: each data file is
// opened through the folder of its source, and a relative path resolves
// against the current folder of the moment it is opened.
class TBatchRun {
  public:
    explicit TBatchRun(TBatchOutlets& outlets);
    ~TBatchRun();  // abandons a run in progress
    TBatchRun(const TBatchRun&) = delete;
    TBatchRun& operator=(const TBatchRun&) = delete;

    // For the runs to come. Append: an existing result file must hold the
    // header row this config gives, else the run ends with OtherColumns and
    // the file is left as it is; an unfinished last row is cut off first
    // (status CutUnfinishedRow); then rows are added only for data files
    // whose names are not in the file yet (its first column; an error row
    // names its file), each name once. A missing result file is made as in
    // a Create run.
    void SetResultMode(TResultMode mode) { resultMode_ = mode; }
    // The format of the result files of the runs to come (formats/
    // result_format.h chooses one for a name); CSV unless set.
    void SetResultFormat(TResultFormat format) { format_ = format; }
    TResultFormat ResultFormat() const { return format_; }
    // A run that writes a named result file holds the result's lock (the
    // TSaveLock of the file) from before it reads the file until it has
    // closed it, so that two runs never add the same rows; one that finds
    // the lock held waits up to `wait`, then ends with "Error Opening Result
    // File" (reason kResultBusyText). With `heldByCaller` the caller holds
    // the lock over the runs to come (the watch, for its whole life).
    void SetResultLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
    void SetResultLockHeldByCaller(bool heldByCaller) { lockHeldByCaller_ = heldByCaller; }

    // The Process button: shows "Verifying Infomation", checks that no field
    // is empty (status text and focus for the first empty one), takes the
    // three texts and posts 501. Does nothing while a run is in progress.
    // Relative paths are taken from `folder` (empty: the current folder). A
    // data folder that is no folder, or one this process may not enter,
    // gives "Couldn't Set Directory for File to Process".
    void CmProcess(std::string_view configPath, std::string_view resultPath,
                   std::string_view fileList, std::string_view folder = {});
    // Same start for callers with their own sources (each data argument of
    // the command-line tool is one pattern); no field is checked, and a
    // missing data folder is a pattern that matches nothing.
    void Begin(std::string_view configPath, std::string_view resultPath,
               std::vector<TFileList> sources);
    // The runs to come write their result to standard output; the result
    // path is then only the name shown for it.
    void SetResultOnStandardOutput(bool on) { resultOnStdout_ = on; }

    // Runs the handler of a posted command (500 to 503). A command that the
    // run did not post last, or one arriving after the run was abandoned,
    // is ignored; gives false then, and for every other number.
    bool Dispatch(int command);

    // Ends a run between two steps: nothing further runs, the result file is
    // closed with every row written so far, the entries are released.
    void Abandon();

    // From the posting of 501 until the run has ended.
    bool InProgress() const { return inProgress_; }
    // Bare name of the current data file, whole.
    const std::string& CurrentName() const { return findRecord_.Name; }
    // Path text of the current data file as the run opens it.
    std::string CurrentPath() const;
    // Why the last failure came about, where a reason is known: the
    // system's reason text, or "no header line", "is one of the data
    // files", "is the config file". Set before the message that reports it.
    const std::string& Reason() const { return reason_; }
    const TRunReport& Report() const { return report_; }
    // The list of the current data files: one of the sources given to Begin.
    std::size_t SourceIndex() const { return source_; }
    // The result file or a data file is open; none is once the run has ended.
    bool HoldsFiles() const { return result_ != nullptr || dataStream_.IsOpen(); }
    // The config file's entries are loaded.
    bool HoldsEntries() const { return engine_.HasEntries(); }
    // Append: the names of the data files whose rows the result file holds,
    // those of this run included, as os::NameKey gives them (on Windows
    // "a.dat" and "A.DAT" are one); kept after the run until the next one.
    const std::unordered_set<std::string>& PresentNames() const { return present_; }

  private:
    // The steps, run through Dispatch only.
    void CmStartBatch();
    void CmProcessFile();
    void CmNextFile();
    void CmEndBatch();
    bool LoadConfig();
    bool OpenResult();
    bool HeaderMatches();
    bool LockResult(const std::filesystem::path& result);
    bool RefuseResult(std::string reason);
    bool MayReplaceResult(const std::filesystem::path& result);
    bool IsNamedDataFile(const os::TFileId& result) const;
    bool DropResultFile();
    void SkipResultFile();
    void AskAboutBadFile();

    void Start(std::string_view configPath, std::string_view resultPath,
               std::vector<TFileList> sources, bool checkFolders);
    void PostNext(TBatchCommand command);
    void Finish(TRunEnd end);
    void BeginSource();
    void SourceDone();
    bool RowWritten();
    bool CloseResult();
    std::filesystem::path DataPath() const;
    // Composes the text of `message` into text_.
    std::string_view Text(TBatchMessage message);
    void Status(TBatchMessage message);
    void ErrorBox(TBatchMessage message);

    TBatchOutlets& outlets_;
    TExtract engine_;
    std::string configPath_;
    std::string resultPath_;
    std::unique_ptr<TResultWriter> result_;  // open from the header row to the end
    os::TFileId resultId_;                   // the result file, once open
    std::string resultName_;                 // its bare name
    bool resultOnStdout_ = false;
    std::string reason_;
    TInStream dataStream_;  // keeps its buffer from file to file
    TFindRecord findRecord_;
    std::size_t listPosition_ = 0;  // list mode: index of the next name
    bool listMode_ = false;
    std::string text_;  // the message or error row last composed
    bool inProgress_ = false;
    int expected_ = 0;  // the command the run posted last and has not run
    std::vector<TFileList> sources_;
    std::size_t source_ = 0;
    std::string dataFolder_;  // folder of the current source
    bool hasDataFolder_ = false;
    bool checkFolders_ = false;  // a data folder must be one to enter (the fields' run)
    TRunReport report_;
    TResultMode resultMode_ = TResultMode::Create;
    TResultHeld held_;                         // Append: what the result file held
    std::unordered_set<std::string> present_;  // Append: NameKey of names with a row
    TResultFormat format_ = TResultFormat::Csv;
    TSaveLock resultLock_;  // held from the opening of a named result to its close
    std::chrono::milliseconds lockWait_ = kSaveLockWait;
    bool lockHeldByCaller_ = false;
};

}  // namespace quelt
