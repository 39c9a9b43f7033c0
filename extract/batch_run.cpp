#include "extract/batch_run.h"

#include <iterator>
#include <system_error>
#include <utility>

#include "formats/result_format.h"
#include "io/os.h"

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
};

constexpr bool InMessageOrder() {
    for (std::size_t i = 0; i < std::size(kMessageTexts); ++i)
        if (static_cast<std::size_t>(kMessageTexts[i].Message) != i) return false;
    return std::size(kMessageTexts) == static_cast<std::size_t>(TBatchMessage::Completed) + 1;
}
static_assert(InMessageOrder(), "one text per message, in the order of TBatchMessage");

// The one cell of the row of a data file without header line, before its name.
constexpr std::string_view kBadHeaderRow = "Error in processing header for ";

}  // namespace

TBatchRun::TBatchRun(TBatchOutlets& outlets, TFolderMode mode)
    : outlets_(outlets), folderMode_(mode) {}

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
                          std::string_view fileList) {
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
    Begin(configPath, resultPath, {ParseFileList(fileList)});
}

void TBatchRun::Begin(std::string_view configPath, std::string_view resultPath,
                      std::vector<TFileList> sources) {
    if (inProgress_) return;
    configPath_ = configPath;
    resultPath_ = resultPath;
    sources_ = std::move(sources);
    source_ = 0;
    report_ = {};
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

// Closes the result file; false when that (or a write before) failed.
bool TBatchRun::CloseResult() {
    if (result_ == nullptr) return true;
    const bool closed = result_->Close();
    result_.reset();
    return closed;
}

bool TBatchRun::LoadConfig() {
    Status(TBatchMessage::LoadingConfig);
    TInStream config;
    config.Open(os::PathFromBytes(configPath_));
    const bool loaded = engine_.LoadEntries(config);
    if (!loaded) {
        engine_.FreeEntries();
        outlets_.Focus(TBatchField::ConfigFile);
        Status(TBatchMessage::ConfigFailed);
    }
    return loaded;
}

bool TBatchRun::OpenResult() {
    // Emptying the config file (by its own name or through a link) to write
    // the result into it would lose the config: refused as a result file
    // that cannot be opened.
    const std::filesystem::path result = os::PathFromBytes(resultPath_);
    std::error_code ec;
    const bool isConfig =
        std::filesystem::equivalent(result, os::PathFromBytes(configPath_), ec) && !ec;
    if (!isConfig) result_ = MakeResultWriter(format_, result);
    if (result_ != nullptr) return true;
    // The entries stay loaded until the next load replaces them.
    ErrorBox(TBatchMessage::ResultOpenFailed);
    outlets_.Focus(TBatchField::ResultFile);
    return false;
}

void TBatchRun::CmStartBatch() {
    if (!LoadConfig()) return Finish(TRunEnd::ConfigFailed);
    if (!OpenResult()) return Finish(TRunEnd::ResultOpenFailed);
    engine_.WriteHeader(*result_);
    if (!RowWritten()) return;
    source_ = 0;
    BeginSource();
}

// The pattern searched for. Once the pattern's folder is current, only its
// last component is searched, so that a relative pattern ("data/*.dat") does
// not name its folder a second time; an absolute one finds the same files.
std::string TBatchRun::SearchPattern(const std::string& pattern) const {
    if (folderMode_ != TFolderMode::MakeCurrent) return pattern;
    for (std::size_t i = pattern.size(); i > 0; --i) {
        if (os::IsPathSeparator(pattern[i - 1])) return pattern.substr(i);
    }
    return pattern;
}

// Sets up the data folder of the current source and finds its first file.
void TBatchRun::BeginSource() {
    if (source_ >= sources_.size()) return PostNext(kCmEndBatch);
    const TFileList& list = sources_[source_];
    listMode_ = list.ListMode;
    listPosition_ = 0;
    findRecord_ = {};
    if (folderMode_ == TFolderMode::MakeCurrent) {
        if (!engine_.SetFileDirectory(list.Directory)) {
            ++report_.FoldersNotSet;
            ErrorBox(TBatchMessage::FolderNotSet);
            return SourceDone();
        }
    } else {
        dataFolder_ = FolderOfPath(list.Directory, hasDataFolder_);
    }
    if (listMode_) return PostNext(kCmNextFile);
    if (FindFirst(SearchPattern(list.Pattern), findRecord_)) return PostNext(kCmProcessFile);
    ++report_.PatternsUnmatched;
    ErrorBox(TBatchMessage::NoFileFound);
    SourceDone();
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
    if (folderMode_ == TFolderMode::ResolveNames && hasDataFolder_)
        return os::PathFromBytes(dataFolder_ + os::kPreferredSeparator + findRecord_.Name);
    return os::PathFromBytes(findRecord_.Name);
}

void TBatchRun::CmProcessFile() {
    const std::string& name = findRecord_.Name;
    Status(TBatchMessage::ProcessingFile);
    dataStream_.Open(DataPath());
    if (engine_.FindHeader(dataStream_)) {
        engine_.ScanFile(dataStream_, name, *result_);
        dataStream_.Close();
        if (!RowWritten()) return;
        ++report_.DataRows;
        return PostNext(kCmNextFile);
    }

    ++report_.BadHeaders;
    const TBatchAnswer answer =
        outlets_.Question(TBatchMessage::BadHeader, Text(TBatchMessage::BadHeader));
    if (!inProgress_) return;  // abandoned while the question was up
    dataStream_.Close();
    if (answer == TBatchAnswer::No) {
        report_.StoppedAtQuestion = true;
        return PostNext(kCmEndBatch);
    }
    text_.assign(kBadHeaderRow);
    text_.append(name);
    result_->ErrorRow(text_);
    if (!RowWritten()) return;
    ++report_.ErrorRows;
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
