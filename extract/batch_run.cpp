#include "extract/batch_run.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iterator>
#include <system_error>
#include <utility>

#include "formats/result_format.h"
#include "io/os.h"
#include "vocabulary/result_layout.h"

namespace quelt {

namespace {

// The text of each message; those that name the data file show the name
// between their two parts.
struct TMessageText {
    TBatchMessage Message;
    std::string_view Text;
    bool NamesFile = false;
    std::string_view AfterName = {};
};

constexpr TMessageText kMessageTexts[] = {
    {TBatchMessage::Verifying, "Verifying Infomation"},
    {TBatchMessage::NoConfigFile, "No Config File Entered"},
    {TBatchMessage::NoResultFile, "No Result File Entered"},
    {TBatchMessage::NoDataFiles, "No Files To Process"},
    {TBatchMessage::LoadingConfig, "Processing Config File . . ."},
    {TBatchMessage::ConfigFailed, "Error Processing Config File"},
    {TBatchMessage::ResultOpenFailed, "Error Opening Result File"},
    {TBatchMessage::FolderNotSet, "Couldn't Set Directory for File to Process"},
    {TBatchMessage::NoFileFound, "Couldn't Find File to Process"},
    {TBatchMessage::ProcessingFile, "Processing ", true, " . . ."},
    {TBatchMessage::BadHeader, "Error In Processing header for ", true, "\nContinue?"},
    {TBatchMessage::WriteFailed, "Error Writing Result File"},
    {TBatchMessage::Stopped, "Processing Stopped"},
    {TBatchMessage::Completed, "Processing Complete"},
    {TBatchMessage::OtherColumns, "Result File has other columns"},
    {TBatchMessage::CutUnfinishedRow, "Unfinished last row removed from Result File"},
    {TBatchMessage::ReplaceResult, "The Result File exists and is not a result file. Replace it?"},
    {TBatchMessage::ResultSkipped, "Skipped the Result File ", true},
    {TBatchMessage::RowReplaced, "", true, " changed after its row was written: row replaced"},
    {TBatchMessage::TakenUnended, "", true,
     " has not changed for 5 intervals without an ended last line: taken as it is"},
};

constexpr bool InMessageOrder() {
    for (std::size_t i = 0; i < std::size(kMessageTexts); ++i)
        if (static_cast<std::size_t>(kMessageTexts[i].Message) != i) return false;
    return std::size(kMessageTexts) == static_cast<std::size_t>(TBatchMessage::TakenUnended) + 1;
}
static_assert(InMessageOrder(), "one text per message, in the order of TBatchMessage");

// The one cell of the row of a data file without header line, before its name.

// The header cells a config gives, as the engine hands them to a writer.
class THeaderCells final : public TResultWriter {
  public:
    void Header(std::span<const std::string_view> cells) override {
        Cells.assign(cells.begin(), cells.end());
    }
    void Row(std::span<const std::string_view>) override {}
    void ErrorRow(std::string_view) override {}
    bool Failed() const override { return false; }
    bool Close() override { return true; }

    std::vector<std::string> Cells;
};

// The folder part of a path pattern, its last separator kept ("" for none).
std::string_view FolderPart(std::string_view pattern) {
    return pattern.substr(0, os::FolderPartLength(pattern));
}

// The folder exists and may be entered (searched): "folder/." is reached
// only through the folder itself. The fields' run reports one that is not
// as "Couldn't Set Directory for File to Process", without making it
// current.
bool CanEnterFolder(const std::string& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(os::SystemPath(os::PathFromBytes(folder) / "."), ec);
}

}  // namespace

std::string_view BatchMessageText(TBatchMessage message) {
    return kMessageTexts[static_cast<std::size_t>(message)].Text;
}

std::string BatchMessageText(TBatchMessage message, std::string_view name) {
    const TMessageText& entry = kMessageTexts[static_cast<std::size_t>(message)];
    std::string text(entry.Text);
    if (!entry.NamesFile) return text;
    text.append(name);
    text.append(entry.AfterName);
    return text;
}

TBatchRun::TBatchRun(TBatchOutlets& outlets) : outlets_(outlets) {}

TBatchRun::~TBatchRun() {
    Abandon();
}

std::string_view TBatchRun::Text(TBatchMessage message) {
    const TMessageText& entry = kMessageTexts[static_cast<std::size_t>(message)];
    if (!entry.NamesFile) return entry.Text;
    text_.assign(entry.Text);
    text_.append(findRecord_.Name);
    text_.append(entry.AfterName);
    return text_;
}

void TBatchRun::Status(TBatchMessage message) {
    outlets_.Status(message, Text(message));
}

void TBatchRun::ErrorBox(TBatchMessage message) {
    outlets_.ErrorBox(message, Text(message));
}

void TBatchRun::CmProcess(std::string_view configPath, std::string_view resultPath,
                          std::string_view fileList, std::string_view folder) {
    // A second start would share the engine and the result file with the
    // running chain.
    if (inProgress_) return;
    Status(TBatchMessage::Verifying);
    // Only emptiness is tested: a field of blanks passes.
    if (configPath.empty()) {
        Status(TBatchMessage::NoConfigFile);
        outlets_.Focus(TBatchField::ConfigFile);
        return;
    }
    if (resultPath.empty()) {
        Status(TBatchMessage::NoResultFile);
        outlets_.Focus(TBatchField::ResultFile);
        return;
    }
    if (fileList.empty()) {
        Status(TBatchMessage::NoDataFiles);
        outlets_.Focus(TBatchField::DataFiles);
        return;
    }
    Start(PathFrom(folder, configPath), PathFrom(folder, resultPath),
          {ParseFileList(fileList, folder)}, true);
}

void TBatchRun::Begin(std::string_view configPath, std::string_view resultPath,
                      std::vector<TFileList> sources) {
    Start(configPath, resultPath, std::move(sources), false);
}

void TBatchRun::Start(std::string_view configPath, std::string_view resultPath,
                      std::vector<TFileList> sources, bool checkFolders) {
    if (inProgress_) return;
    checkFolders_ = checkFolders;
    configPath_ = configPath;
    resultPath_ = resultPath;
    sources_ = std::move(sources);
    source_ = 0;
    report_ = {};
    held_ = {};
    present_.clear();
    inProgress_ = true;
    PostNext(kCmStartBatch);
}

bool TBatchRun::Dispatch(int command) {
    if (!inProgress_ || command != expected_) return false;
    expected_ = 0;
    switch (command) {
        case kCmStartBatch:
            CmStartBatch();
            break;
        case kCmProcessFile:
            CmProcessFile();
            break;
        case kCmNextFile:
            CmNextFile();
            break;
        case kCmEndBatch:
            CmEndBatch();
            break;
        default:
            return false;
    }
    return true;
}

void TBatchRun::PostNext(TBatchCommand command) {
    // A box shown inside the step may have let the run be abandoned.
    if (!inProgress_) return;
    expected_ = command;
    outlets_.Post(command);
}

void TBatchRun::Finish(TRunEnd end) {
    resultLock_.Release();
    inProgress_ = false;
    expected_ = 0;
    report_.End = end;
}

void TBatchRun::Abandon() {
    if (!inProgress_) return;
    dataStream_.Close();
    CloseResult();
    engine_.FreeEntries();
    Finish(TRunEnd::Abandoned);
}

// Closes the result file; false when that (or a write before) failed, with
// the reason kept.
bool TBatchRun::CloseResult() {
    if (result_ == nullptr) return true;
    const bool closed = result_->Close();
    if (!closed) reason_ = result_->Error() != 0 ? os::ErrorText(result_->Error()) : "";
    result_.reset();
    resultId_ = {};
    resultLock_.Release();
    return closed;
}

bool TBatchRun::LoadConfig() {
    Status(TBatchMessage::LoadingConfig);
    reason_.clear();
    // Read whole, and never more than a config file can hold.
    TInStream config;
    const bool opened = config.OpenWhole(os::PathFromBytes(configPath_), TExtract::kMaxConfigBytes);
    if (!opened) reason_ = os::ErrorText(config.Error());
    const bool loaded = opened && engine_.LoadEntries(config);
    if (!loaded) {
        engine_.FreeEntries();
        outlets_.Focus(TBatchField::ConfigFile);
        Status(TBatchMessage::ConfigFailed);
    }
    return loaded;
}

// Opens the result file once it is sure to be no input of the run, and no
// other file the user did not mean to replace. False when the run has
// ended here.
bool TBatchRun::OpenResult() {
    reason_.clear();
    if (resultOnStdout_) {
        if (IsNamedDataFile(os::IdOfFile(os::StandardOutput())))
            return RefuseResult("is one of the data files");
        result_ = MakeStandardOutputWriter(format_);
        resultId_ = os::IdOfFile(os::StandardOutput());
        resultName_.clear();
        return true;
    }
    // Emptying the config file or a data file (by its own name or through a
    // link) to write the result into it would lose it.
    const std::filesystem::path result = os::PathFromBytes(resultPath_);
    const os::TFileId id = os::IdOfPath(result);
    if (os::SameFile(id, os::IdOfPath(os::PathFromBytes(configPath_))))
        return RefuseResult("is the config file");
    if (IsNamedDataFile(id)) return RefuseResult("is one of the data files");
    // Adding rows replaces nothing: a file of other columns is refused later.
    if (resultMode_ == TResultMode::Append) {
        if (!LockResult(result)) return false;
        result_ = MakeAppendingResultWriter(format_, result, held_);
    } else {
        if (!MayReplaceResult(result) || !LockResult(result)) return false;
        result_ = MakeResultWriter(format_, result);
    }
    if (result_ == nullptr) {
        // Not every writer leaves its reason in errno (a library's may not).
        std::error_code ec;
        const bool folder = std::filesystem::is_directory(result, ec);
        return RefuseResult(os::ErrorText(folder ? EISDIR : errno));
    }
    resultId_ = os::IdOfPath(result);
    resultName_ = os::BytesFromPath(result.filename());
    return true;
}

// The result's lock, held until the result file is closed: the rows a run
// reads from the file are still all there when it adds its own, and a
// watch's rows never mix with another run's.
bool TBatchRun::LockResult(const std::filesystem::path& result) {
    if (lockHeldByCaller_) return true;
    // A device (the null device) holds no rows to guard, and its folder is
    // no place for a lock file.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(result, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return true;
    std::string reason;
    if (resultLock_.Acquire(result, lockWait_, reason, kResultBusyText)) return true;
    return RefuseResult(std::move(reason));
}

// "Error Opening Result File"; the entries stay loaded until the next load
// replaces them.
bool TBatchRun::RefuseResult(std::string reason) {
    reason_ = std::move(reason);
    ErrorBox(TBatchMessage::ResultOpenFailed);
    outlets_.Focus(TBatchField::ResultFile);
    Finish(TRunEnd::ResultOpenFailed);
    return false;
}

// An existing file that is no result file (a data file named as the result
// by mistake, a document) is replaced only when the user says so.
bool TBatchRun::MayReplaceResult(const std::filesystem::path& result) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(result, ec) || IsResultOfSomeFormat(result)) return true;
    const TBatchAnswer answer =
        outlets_.Question(TBatchMessage::ReplaceResult, Text(TBatchMessage::ReplaceResult));
    if (!inProgress_) return false;  // abandoned while the question was up
    if (answer == TBatchAnswer::Yes) return true;
    outlets_.Focus(TBatchField::ResultFile);
    Finish(TRunEnd::ResultKept);
    return false;
}

// The result file is one of the data files the sources name: a name of a
// list, or a pattern without wildcards with what it finds.
bool TBatchRun::IsNamedDataFile(const os::TFileId& result) const {
    if (!result.Known) return false;
    const auto named = [&](const std::string& path) {
        return os::SameFile(result, os::IdOfPath(os::PathFromBytes(path)));
    };
    for (const TFileList& list : sources_) {
        if (list.ListMode) {
            bool hasFolder = false;
            const std::string folder = FolderOfPath(list.Directory, hasFolder);
            for (const std::string& name : list.Names)
                if (named(hasFolder ? os::JoinName(folder, name) : name)) return true;
            continue;
        }
        const std::string_view folder = FolderPart(list.Pattern);
        if (HasWildcard(std::string_view(list.Pattern).substr(folder.size()))) continue;
        TFindRecord found;
        for (bool more = FindFirst(list.Pattern, found); more; more = FindNext(found))
            if (named(std::string(folder) + found.Name)) return true;
    }
    return false;
}

// Append: the result file is new or empty, or its header row is the one
// this config gives. Its rows' names are taken as present; the rest is left
// as it is.
bool TBatchRun::HeaderMatches() {
    if (resultMode_ != TResultMode::Append) return true;
    THeaderCells header;
    engine_.WriteHeader(header);
    if (!held_.Header.empty() && held_.Header != header.Cells) {
        CloseResult();
        engine_.FreeEntries();
        ErrorBox(TBatchMessage::OtherColumns);
        outlets_.Focus(TBatchField::ResultFile);
        return false;
    }
    for (const std::string& cell : held_.FirstCells) {
        const bool errorRow = cell.starts_with(kErrorRowPrefix);
        present_.insert(os::NameKey(errorRow ? cell.substr(kErrorRowPrefix.size()) : cell));
    }
    return true;
}

void TBatchRun::CmStartBatch() {
    if (!LoadConfig()) return Finish(TRunEnd::ConfigFailed);
    if (!OpenResult()) return;
    if (!HeaderMatches()) return Finish(TRunEnd::OtherColumns);
    engine_.WriteHeader(*result_);
    if (!RowWritten()) return;
    if (held_.UnfinishedBytes > 0) {
        report_.CutBytes = held_.UnfinishedBytes;
        Status(TBatchMessage::CutUnfinishedRow);
    }
    source_ = 0;
    BeginSource();
}

// Sets up the data folder of the current source and finds its first file.
void TBatchRun::BeginSource() {
    if (source_ >= sources_.size()) return PostNext(kCmEndBatch);
    const TFileList& list = sources_[source_];
    listMode_ = list.ListMode;
    listPosition_ = 0;
    findRecord_ = {};
    dataFolder_ = FolderOfPath(list.Directory, hasDataFolder_);
    if (checkFolders_ && hasDataFolder_ && !CanEnterFolder(dataFolder_)) {
        ++report_.FoldersNotSet;
        ErrorBox(TBatchMessage::FolderNotSet);
        return SourceDone();
    }
    if (listMode_) return PostNext(kCmNextFile);
    if (FindFirst(list.Pattern, findRecord_) && DropResultFile()) return PostNext(kCmProcessFile);
    ++report_.PatternsUnmatched;
    ErrorBox(TBatchMessage::NoFileFound);
    SourceDone();
}

// The result file among the matches of a pattern is no data file of the
// run: it leaves the search with a note. (Reached by another name, through a
// link, it is passed over when its turn comes.) Leaves the search at its
// first match; false when none is left.
bool TBatchRun::DropResultFile() {
    std::vector<std::string>& matches = findRecord_.Matches;
    const auto sameName = [&](const std::string& name) {
        return name.size() == resultName_.size() &&
               std::equal(name.begin(), name.end(), resultName_.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    };
    for (auto it = matches.begin(); it != matches.end(); ++it) {
        if (!sameName(*it)) continue;
        findRecord_.Name = *it;
        if (!os::SameFile(os::IdOfPath(DataPath()), resultId_)) continue;
        ++report_.ResultSkips;
        outlets_.Note(TBatchMessage::ResultSkipped, Text(TBatchMessage::ResultSkipped));
        matches.erase(it);
        break;
    }
    findRecord_.Next = 0;
    return FindNext(findRecord_);
}

// The current source is used up: the next one begins, or the run ends.
void TBatchRun::SourceDone() {
    if (!inProgress_) return;
    if (++source_ < sources_.size()) return BeginSource();
    PostNext(kCmEndBatch);
}

void TBatchRun::CmNextFile() {
    if (!listMode_) {
        if (FindNext(findRecord_)) return PostNext(kCmProcessFile);
        return SourceDone();
    }
    const std::vector<std::string>& names = sources_[source_].Names;
    if (listPosition_ >= names.size()) return SourceDone();
    findRecord_.Name = names[listPosition_++];
    PostNext(kCmProcessFile);
}

std::filesystem::path TBatchRun::DataPath() const {
    return os::PathFromBytes(CurrentPath());
}

std::string TBatchRun::CurrentPath() const {
    if (hasDataFolder_) return os::JoinName(dataFolder_, findRecord_.Name);
    return findRecord_.Name;
}

void TBatchRun::CmProcessFile() {
    const std::string& name = findRecord_.Name;
    if (resultMode_ == TResultMode::Append && present_.contains(os::NameKey(name))) {
        ++report_.AlreadyPresent;
        return PostNext(kCmNextFile);
    }
    Status(TBatchMessage::ProcessingFile);
    dataStream_.Open(DataPath());
    if (os::SameFile(dataStream_.FileId(), resultId_)) return SkipResultFile();
    if (engine_.FindHeader(dataStream_) &&
        engine_.ScanFile(dataStream_, findRecord_.Name, *result_)) {
        dataStream_.Close();
        if (!RowWritten()) return;
        ++report_.DataRows;
        if (resultMode_ == TResultMode::Append) present_.insert(os::NameKey(name));
        return PostNext(kCmNextFile);
    }
    AskAboutBadFile();
}

// A pattern matched the result file itself: it is no data file of the run.
void TBatchRun::SkipResultFile() {
    dataStream_.Close();
    ++report_.ResultSkips;
    outlets_.Note(TBatchMessage::ResultSkipped, Text(TBatchMessage::ResultSkipped));
    PostNext(kCmNextFile);
}

// A data file without header line, or one that cannot be read: the
// question, then its error row or the end of the run.
void TBatchRun::AskAboutBadFile() {
    const int error = dataStream_.Error();
    reason_ = error != 0 ? os::ErrorText(error) : "no header line";
    ++report_.BadHeaders;
    const TBatchAnswer answer =
        outlets_.Question(TBatchMessage::BadHeader, Text(TBatchMessage::BadHeader));
    if (!inProgress_) return;  // abandoned while the question was up
    dataStream_.Close();
    if (answer == TBatchAnswer::No) {
        report_.StoppedAtQuestion = true;
        return PostNext(kCmEndBatch);
    }
    text_.assign(kErrorRowPrefix);
    text_.append(findRecord_.Name);
    result_->ErrorRow(text_);
    if (!RowWritten()) return;
    ++report_.ErrorRows;
    if (resultMode_ == TResultMode::Append) present_.insert(os::NameKey(findRecord_.Name));
    PostNext(kCmNextFile);
}

void TBatchRun::CmEndBatch() {
    const bool closed = CloseResult();
    engine_.FreeEntries();
    if (!closed) {
        ErrorBox(TBatchMessage::WriteFailed);
        Status(TBatchMessage::Stopped);
        return Finish(TRunEnd::WriteFailed);
    }
    Status(TBatchMessage::Completed);
    Finish(TRunEnd::Completed);
}

// Every row is checked once it is complete: a write that failed (disk full,
// file gone) stops the run instead of passing for success.
bool TBatchRun::RowWritten() {
    if (!result_->Failed()) return true;
    reason_ = result_->Error() != 0 ? os::ErrorText(result_->Error()) : "";
    ErrorBox(TBatchMessage::WriteFailed);
    if (!inProgress_) return false;
    CloseResult();
    dataStream_.Close();
    engine_.FreeEntries();
    Status(TBatchMessage::Stopped);
    Finish(TRunEnd::WriteFailed);
    return false;
}

}  // namespace quelt
