#include "extract/batch_run.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "io/csv.h"
#include "io/os.h"

namespace quelt {

TBatchRun::TBatchRun(TBatchOutlets& outlets, TFolderMode mode)
    : outlets_(outlets), folderMode_(mode) {}

TBatchRun::~TBatchRun() {
    Abandon();
}

void TBatchRun::CmProcess(std::string_view configPath, std::string_view resultPath,
                          std::string_view fileList) {
    // A second start would share the engine and the result file with the
    // running chain.
    if (inProgress_) return;
    outlets_.Status("Verifying Infomation");
    // Only emptiness is tested: a field of blanks passes.
    if (configPath.empty()) {
        outlets_.Status("No Config File Entered");
        outlets_.Focus(kConfigFileField);
        return;
    }
    if (resultPath.empty()) {
        outlets_.Status("No Result File Entered");
        outlets_.Focus(kResultFileField);
        return;
    }
    if (fileList.empty()) {
        outlets_.Status("No Files To Process");
        outlets_.Focus(kDataFilesField);
        return;
    }
    FileList = fileList;
    Begin(configPath, resultPath, {ParseFileList(fileList)});
}

void TBatchRun::Begin(std::string_view configPath, std::string_view resultPath,
                      std::vector<TFileList> sources) {
    if (inProgress_) return;
    ConfigFilePath = configPath;
    ResultFilePath = resultPath;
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

void TBatchRun::PostNext(int command) {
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
    ConfigStream.Close();
    DataStream.Close();
    ResultStream.Close();
    Engine.FreeEntries();
    Finish(TRunEnd::Abandoned);
}

bool TBatchRun::LoadConfig() {
    outlets_.Status("Processing Config File . . .");
    ConfigStream.Open(os::PathFromBytes(ConfigFilePath));
    const bool loaded = Engine.LoadEntries(ConfigStream);
    ConfigStream.Close();
    if (!loaded) {
        Engine.FreeEntries();
        outlets_.Focus(kConfigFileField);
        outlets_.Status("Error Processing Config File");
    }
    return loaded;
}

bool TBatchRun::OpenResult() {
    // Emptying the config file (by its own name or through a link) to write
    // the result into it would lose the config: refused as a result file
    // that cannot be opened.
    const std::filesystem::path result = os::PathFromBytes(ResultFilePath);
    std::error_code ec;
    const bool isConfig =
        std::filesystem::equivalent(result, os::PathFromBytes(ConfigFilePath), ec) && !ec;
    if (!isConfig && ResultStream.Open(result)) return true;
    // The entries stay loaded until the next load replaces them.
    outlets_.ErrorBox("Error Opening Result File");
    outlets_.Focus(kResultFileField);
    return false;
}

void TBatchRun::CmStartBatch() {
    if (!LoadConfig()) return Finish(TRunEnd::ConfigFailed);
    if (!OpenResult()) return Finish(TRunEnd::ResultOpenFailed);
    Engine.WriteHeader(ResultStream);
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
    ListMode = list.ListMode;
    ListPosition = 0;
    FindRecord = {};
    if (folderMode_ == TFolderMode::MakeCurrent) {
        if (!Engine.SetFileDirectory(list.Directory)) {
            ++report_.FoldersNotSet;
            outlets_.ErrorBox("Couldn't Set Directory for File to Process");
            return SourceDone();
        }
    } else {
        dataFolder_ = FolderOfPath(list.Directory, hasDataFolder_);
    }
    if (ListMode) return PostNext(kCmNextFile);
    if (FindFirst(SearchPattern(list.Pattern), FindRecord)) return PostNext(kCmProcessFile);
    ++report_.PatternsUnmatched;
    outlets_.ErrorBox("Couldn't Find File to Process");
    SourceDone();
}

// The current source is used up: the next one begins, or the run ends.
void TBatchRun::SourceDone() {
    if (!inProgress_) return;
    if (++source_ < sources_.size()) return BeginSource();
    PostNext(kCmEndBatch);
}

void TBatchRun::CmNextFile() {
    if (!ListMode) {
        if (FindNext(FindRecord)) return PostNext(kCmProcessFile);
        return SourceDone();
    }
    const std::vector<std::string>& names = sources_[source_].Names;
    if (ListPosition >= names.size()) return SourceDone();
    FindRecord.Name = names[ListPosition++];
    PostNext(kCmProcessFile);
}

std::filesystem::path TBatchRun::DataPath() const {
    if (folderMode_ == TFolderMode::ResolveNames && hasDataFolder_)
        return os::PathFromBytes(dataFolder_ + os::kPreferredSeparator + FindRecord.Name);
    return os::PathFromBytes(FindRecord.Name);
}

void TBatchRun::CmProcessFile() {
    const std::string& name = FindRecord.Name;
    StatusText = "Processing " + name + " . . .";
    outlets_.Status(StatusText);
    DataStream.Open(DataPath());
    if (Engine.FindHeader(DataStream)) {
        WriteCell(ResultStream, name);
        Engine.ScanFile(DataStream, ResultStream);
        DataStream.Close();
        ResultStream.EndLine();
        if (!RowWritten()) return;
        ++report_.DataRows;
        return PostNext(kCmNextFile);
    }

    ++report_.BadHeaders;
    StatusText = "Error In Processing header for " + name + "\n" + "Continue?";
    const TBatchAnswer answer = outlets_.Question(StatusText);
    if (!inProgress_) return;  // abandoned while the question was up
    if (answer == TBatchAnswer::No) {
        DataStream.Close();
        report_.StoppedAtQuestion = true;
        return PostNext(kCmEndBatch);
    }
    WriteCell(ResultStream, "Error in processing header for " + name);
    DataStream.Close();
    ResultStream.EndLine();
    if (!RowWritten()) return;
    ++report_.ErrorRows;
    PostNext(kCmNextFile);
}

void TBatchRun::CmEndBatch() {
    const bool closed = ResultStream.Close();
    Engine.FreeEntries();
    if (!closed) {
        outlets_.ErrorBox("Error Writing Result File");
        outlets_.Status("Processing Stopped");
        return Finish(TRunEnd::WriteFailed);
    }
    outlets_.Status("Processing Complete");
    Finish(TRunEnd::Completed);
}

// Every row is checked once it is complete: a write that failed (disk full,
// file gone) stops the run instead of passing for success.
bool TBatchRun::RowWritten() {
    if (!ResultStream.Failed()) return true;
    outlets_.ErrorBox("Error Writing Result File");
    if (!inProgress_) return false;
    ResultStream.Close();
    DataStream.Close();
    Engine.FreeEntries();
    outlets_.Status("Processing Stopped");
    Finish(TRunEnd::WriteFailed);
    return false;
}

}  // namespace quelt
