#include "app/process.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "app/user_settings.h"
#include "config/config_file.h"
#include "extract/file_list.h"
#include "formats/result_format.h"
#include "io/os.h"
#include "platform/file_dialog.h"
#include "platform/user_settings.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"

namespace quelt {

namespace {

// One Browse button: its file dialog and what becomes of the answer.
struct TBrowse {
    int Button;
    TFileDialogKind Kind;
    const char* Title;
    const char* Filter;
    const char* DefaultExt;
    unsigned Options;
    int Field;      // filled on OK; gets the focus otherwise
    int FocusOnOk;  // the next thing to fill in
    bool ShowsDescription;
    // User settings: the folder the dialog was last left in, the values
    // last used in the field.
    const char* FolderKey;
    const char* HistoryKey;
};

// Painting the status line for each of thousands of small data files would
// take longer than the files themselves; within the run's steps it is
// repainted at most this often, and always shows the last text once the run
// waits for the user or ends.
constexpr std::chrono::milliseconds kStatusRefresh{40};
constexpr int kStatusTimer = 1;

// The edit of each of the run's fields.
int EditOf(TBatchField field) {
    switch (field) {
        case TBatchField::ResultFile:
            return res::kProcessResultFile;
        case TBatchField::DataFiles:
            return res::kProcessDataFiles;
        case TBatchField::ConfigFile:
            break;
    }
    return res::kProcessConfigFile;
}

constexpr unsigned kOpenOptions = kHideReadOnly | kPathMustExist | kFileMustExist;

constexpr TBrowse kBrowses[] = {
    {
        res::kProcessBrowseConfig,
        TFileDialogKind::Open,
        "Select Config File",
        "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||",
        "cfg",
        kOpenOptions,
        res::kProcessConfigFile,
        res::kProcessResultFile,
        true,
        "ProcessForm/ConfigFolder",
        "ProcessForm/ConfigHistory",
    },
    {
        res::kProcessBrowseResult,
        TFileDialogKind::Save,
        "Select Result File",
        "Test Files (*.txt)|*.txt|All Files (*.*)|*.*|Excel Workbook (*.xlsx)|*.xlsx||",
        "",
        kHideReadOnly | kPathMustExist | kOverwritePrompt,
        res::kProcessResultFile,
        res::kProcessDataFiles,
        false,
        "ProcessForm/ResultFolder",
        "ProcessForm/ResultHistory",
    },
    {
        res::kProcessBrowseFiles,
        TFileDialogKind::Open,
        "Select Files to Process",
        "Data Files (*.dat)|*.dat|All Files (*.*)|*.*||",
        "dat",
        kOpenOptions | kMultiSelect,
        res::kProcessDataFiles,
        res::kProcessButton,
        false,
        "ProcessForm/DataFolder",
        "ProcessForm/DataHistory",
    },
};

const TBrowse* BrowseOf(int button) {
    for (const TBrowse& b : kBrowses)
        if (b.Button == button) return &b;
    return nullptr;
}

// The field a drop fills: the config field for one config file, the data
// files field for files of one folder that are none; 0 for anything else.
int ButtonOfDrop(const std::vector<std::string>& paths) {
    if (IsOneConfigFile(paths)) return res::kProcessBrowseConfig;
    if (paths.empty()) return 0;
    const std::filesystem::path folder = os::PathFromBytes(paths.front()).parent_path();
    for (const std::string& path : paths) {
        const std::filesystem::path file = os::PathFromBytes(path);
        std::error_code ec;
        if (HasConfigExtension(path) || file.parent_path() != folder ||
            !std::filesystem::is_regular_file(file, ec))
            return 0;
    }
    return res::kProcessBrowseFiles;
}

}  // namespace

TProcess::TProcess(TServices& services, TWindowHandle parent, std::string startFolder)
    : TDialog(services, parent, res::kProcessTemplate),
      startFolder_(std::move(startFolder)),
      run_(*this, TBatchRun::TFolderMode::ResolveNames) {
    Bind(res::kProcessBrowseConfig, &TProcess::CmBrowseConfig);
    Bind(res::kProcessBrowseResult, &TProcess::CmBrowseResult);
    Bind(res::kProcessBrowseFiles, &TProcess::CmBrowseFiles);
    Bind(res::kProcessButton, &TProcess::CmProcess);
    Bind(res::kProcessHelp, &TProcess::CmHelp);
    Bind(kCmStartBatch, &TProcess::CmStartBatch);
    Bind(kCmProcessFile, &TProcess::CmProcessFile);
    Bind(kCmNextFile, &TProcess::CmNextFile);
    Bind(kCmEndBatch, &TProcess::CmEndBatch);
}

TProcess::~TProcess() = default;

void TProcess::SetupWindow() {
    statusPending_ = false;
    processFocusDue_ = false;
    statusShown_ = {};
    for (const TBrowse& b : kBrowses)
        SetCompletions(b.Field, Services().UserSettings().ReadList(b.HistoryKey));
}

void TProcess::CleanupWindow() {
    // The steps still queued die with the window; nothing would ever close
    // the result file or release the entries otherwise.
    run_.Abandon();
}

void TProcess::CmBrowseConfig() {
    Browse(res::kProcessBrowseConfig);
}

void TProcess::CmBrowseResult() {
    Browse(res::kProcessBrowseResult);
}

void TProcess::CmBrowseFiles() {
    Browse(res::kProcessBrowseFiles);
}

void TProcess::Browse(int button) {
    const TBrowse* found = BrowseOf(button);
    if (!found) return;
    const TBrowse& browse = *found;
    TUserSettings& settings = Services().UserSettings();
    const TFileRequest request{browse.Title, browse.Filter, browse.DefaultExt, browse.Options,
                               LastFolder(settings, browse.FolderKey)};
    // The dialog's event loop goes on delivering the run's steps.
    const std::optional<std::string> chosen = browse.Kind == TFileDialogKind::Save
                                                  ? Services().FileSave(Window(), request)
                                                  : Services().FileOpen(Window(), request);
    if (chosen) {
        // Several files come as their folder and names.
        RememberFolderOf(
            settings, browse.FolderKey,
            browse.Options & kMultiSelect ? ParseFileList(*chosen).Directory : *chosen);
        Fill(button, *chosen);
    } else {
        SetFocus(browse.Field);
    }
    // Enter goes on pressing Process.
    SetButtonStyle(browse.Button, TButtonStyle::Push);
    SetButtonStyle(res::kProcessButton, TButtonStyle::DefPush);
}

void TProcess::Fill(int button, const std::string& text) {
    const TBrowse* browse = BrowseOf(button);
    if (!browse) return;
    if (browse->ShowsDescription) {
        std::string description;
        ReadConfigDescription(os::PathFromBytes(text), description);
        SetText(res::kProcessDescription, description);
    }
    SetPathText(browse->Field, text);
    Remember(button, text);
    FocusControl(browse->FocusOnOk);
}

bool TProcess::CanDrop(const std::vector<std::string>& paths) const {
    return ButtonOfDrop(paths) != 0;
}

// As the field's Browse fills it; data files as its dialog writes them.
void TProcess::Drop(const std::vector<std::string>& paths) {
    const int button = ButtonOfDrop(paths);
    if (button == res::kProcessBrowseConfig) Fill(button, paths.front());
    if (button == res::kProcessBrowseFiles) Fill(button, FormatFileSelection(paths));
}

void TProcess::Remember(int button, const std::string& text) {
    const TBrowse* browse = BrowseOf(button);
    if (!browse) return;
    TUserSettings& settings = Services().UserSettings();
    RememberValue(settings, browse->HistoryKey, text, kFieldHistoryLength);
    SetCompletions(browse->Field, settings.ReadList(browse->HistoryKey));
}

void TProcess::CmProcess() {
    const bool wasRunning = run_.InProgress();
    const std::string config = GetPathText(res::kProcessConfigFile);
    const std::string result = GetPathText(res::kProcessResultFile);
    const std::string data = GetPathText(res::kProcessDataFiles);
    if (!wasRunning) {
        run_.SetResultFormat(FormatForName(result, CsvFormatSetting(Services().UserSettings())));
    }
    run_.CmProcess(config, result, data, startFolder_);
    // The values of a run that starts are the ones used there.
    if (!wasRunning && run_.InProgress()) {
        Remember(res::kProcessBrowseConfig, config);
        Remember(res::kProcessBrowseResult, result);
        Remember(res::kProcessBrowseFiles, data);
        // Taken whole: the Results window opens it after the run.
        std::error_code ec;
        runResult_ = os::BytesFromPath(std::filesystem::absolute(
            os::PathFromBytes(startFolder_) / os::PathFromBytes(result), ec));
    }
    ShowRunState();
}

void TProcess::CmHelp() {
    ShowHelp(res::kHelpContextProcess, res::kProcessHelp, res::kProcessButton);
}

void TProcess::CmStartBatch() {
    Step(kCmStartBatch);
}

void TProcess::CmProcessFile() {
    Step(kCmProcessFile);
}

void TProcess::CmNextFile() {
    Step(kCmNextFile);
}

void TProcess::CmEndBatch() {
    Step(kCmEndBatch);
}

void TProcess::Step(int command) {
    const bool wasRunning = run_.InProgress();
    inStep_ = true;
    run_.Dispatch(command);
    inStep_ = false;
    // A No to replacing the result file ends the run without a status of
    // its own; the loading status it leaves would say the run goes on.
    if (wasRunning && !run_.InProgress() && run_.Report().End == TRunEnd::ResultKept)
        Status(TBatchMessage::Stopped, BatchMessageText(TBatchMessage::Stopped));
    ShowRunState();
}

void TProcess::ShowRunState() {
    const bool running = run_.InProgress();
    if (running && IsEnabled(res::kProcessButton)) {
        // A disabled button gives its focus to the next tab stop, Cancel, where
        // the next Enter would close the form: the focus waits in the data
        // files field instead and goes back to Process when the run has ended.
        const bool hadFocus = FocusedId() == res::kProcessButton;
        Enable(res::kProcessButton, false);
        if (hadFocus) FocusControl(res::kProcessButton);
    } else if (!running && !IsEnabled(res::kProcessButton)) {
        Enable(res::kProcessButton, true);
        if (processFocusDue_ && FocusedId() == res::kProcessDataFiles)
            SetFocus(res::kProcessButton);
        processFocusDue_ = false;
    }
    if (!running && statusPending_) ShowStatus();
}

void TProcess::FocusControl(int control) {
    processFocusDue_ = control == res::kProcessButton && !IsEnabled(res::kProcessButton);
    SetFocus(processFocusDue_ ? res::kProcessDataFiles : control);
}

void TProcess::ShowStatus() {
    statusPending_ = false;
    KillTimer(kStatusTimer);
    statusShown_ = std::chrono::steady_clock::now();
    SetPathText(res::kProcessStatus, StatusText);
}

void TProcess::EvTimer(int id) {
    if (id != kStatusTimer) return;
    if (statusPending_)
        ShowStatus();
    else
        KillTimer(kStatusTimer);
}

// ---- The run's outlets -----------------------------------------------------

void TProcess::Status(TBatchMessage message, std::string_view text) {
    if (message == TBatchMessage::Completed) lastResult_ = runResult_;
    StatusText.assign(text);
    const auto now = std::chrono::steady_clock::now();
    if (!inStep_ || now - statusShown_ >= kStatusRefresh) return ShowStatus();
    if (statusPending_) return;
    statusPending_ = true;
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(statusShown_ + kStatusRefresh - now);
    SetTimer(kStatusTimer, static_cast<int>(wait.count()) + 1);
}

void TProcess::ErrorBox(TBatchMessage message, std::string_view text) {
    if (statusPending_) ShowStatus();
    std::string shown(text);
    // A failed write says why ("No space left on device"), as quelt-extract does.
    if (message == TBatchMessage::WriteFailed && !run_.Reason().empty())
        shown += ": " + run_.Reason();
    MessageBox(shown, std::string(kBatchCaption), TButtons::Ok, TIcon::None);
}

TBatchAnswer TProcess::Question(TBatchMessage, std::string_view text) {
    if (statusPending_) ShowStatus();
    const TAnswer answer = MessageBox(std::string(text), std::string(kBatchCaption),
                                      TButtons::YesNo, TIcon::Exclamation);
    return answer == TAnswer::Yes ? TBatchAnswer::Yes : TBatchAnswer::No;
}

void TProcess::Focus(TBatchField field) {
    FocusControl(EditOf(field));
}

void TProcess::Post(TBatchCommand command) {
    PostCommand(command);
}

}  // namespace quelt
