#include "app/process.h"

#include <optional>

#include <QDialog>

#include "app/user_settings.h"
#include "config/config_file.h"
#include "formats/result_format.h"
#include "io/os.h"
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
    },
};

}  // namespace

TProcess::TProcess(TServices& services, QWidget* parent)
    : TDialog(services, parent, res::kProcessTemplate), run_(*this) {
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
    const TBrowse* found = nullptr;
    for (const TBrowse& b : kBrowses)
        if (b.Button == button) found = &b;
    if (!found) return;
    const TBrowse& browse = *found;
    const TFileRequest request{browse.Title, browse.Filter, browse.DefaultExt, browse.Options};
    // The dialog starts in the current folder, which a run moves to its data
    // folder; its event loop goes on delivering the run's steps.
    const std::optional<std::string> chosen = browse.Kind == TFileDialogKind::Save
                                                  ? Services().FileSave(Window(), request)
                                                  : Services().FileOpen(Window(), request);
    if (chosen) {
        if (browse.ShowsDescription) {
            std::string description;
            ReadConfigDescription(os::PathFromBytes(*chosen), description);
            SetText(res::kProcessDescription, description);
        }
        SetPathText(browse.Field, *chosen);
        FocusControl(browse.FocusOnOk);
    } else {
        SetFocus(browse.Field);
    }
    // Enter goes on pressing Process.
    SetButtonStyle(browse.Button, TButtonStyle::Push);
    SetButtonStyle(res::kProcessButton, TButtonStyle::DefPush);
}

void TProcess::CmProcess() {
    const std::string result = GetPathText(res::kProcessResultFile);
    if (!run_.InProgress()) {
        const TResultFormat csv =
            settings_ != nullptr ? CsvFormatSetting(*settings_) : TResultFormat::Csv;
        run_.SetResultFormat(FormatForName(result, csv));
    }
    run_.CmProcess(GetPathText(res::kProcessConfigFile), result,
                   GetPathText(res::kProcessDataFiles));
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
    inStep_ = true;
    run_.Dispatch(command);
    inStep_ = false;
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

void TProcess::Status(TBatchMessage, std::string_view text) {
    StatusText.assign(text);
    const auto now = std::chrono::steady_clock::now();
    if (!inStep_ || now - statusShown_ >= kStatusRefresh) return ShowStatus();
    if (statusPending_) return;
    statusPending_ = true;
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(statusShown_ + kStatusRefresh - now);
    SetTimer(kStatusTimer, static_cast<int>(wait.count()) + 1);
}

void TProcess::ErrorBox(TBatchMessage, std::string_view text) {
    if (statusPending_) ShowStatus();
    MessageBox(std::string(text), std::string(kBatchCaption), TButtons::Ok, TIcon::None);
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
