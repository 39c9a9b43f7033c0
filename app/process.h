#pragma once
// TProcess: the Process form. The user names a config file, a result file and
// the data files, and Process starts the batch run. The main window keeps one
// TProcess for its whole life and runs it modally at every Functions /
// Process: the window and its controls are made anew at each opening (empty
// fields, description and status line) while the run lives on in the object.
//
// The run is a chain of posted steps (500 to 503), so the form answers input
// between two data files; the file dialogs' own event loops deliver the steps
// too. Closing the form between two steps abandons the run: the result file
// keeps the rows written so far.

#include <chrono>
#include <string>
#include <string_view>

#include "extract/batch_run.h"
#include "platform/dialog.h"

namespace quelt {

class TUserSettings;

class TProcess : public TDialog, private TBatchOutlets {
  public:
    TProcess(TServices& services, QWidget* parent);
    ~TProcess() override;

    // A run has been started and has not ended.
    bool RunInProgress() const { return run_.InProgress(); }
    // Where Process finds the format of result files whose name does not end
    // in .xlsx (those are workbooks); CSV with commas without settings.
    void SetUserSettings(TUserSettings* settings) { settings_ = settings; }

    void CmBrowseConfig();
    void CmBrowseResult();
    void CmBrowseFiles();
    void CmProcess();
    void CmHelp();
    // The run's steps, posted by the run to the form itself.
    void CmStartBatch();
    void CmProcessFile();
    void CmNextFile();
    void CmEndBatch();

  protected:
    void SetupWindow() override;
    void CleanupWindow() override;
    void EvTimer(int id) override;

  private:
    void Browse(int button);
    void Step(int command);
    // The Process button is usable only while no run is in progress.
    void ShowRunState();
    // Moves the focus; the Process button's focus waits in the data files
    // field while the button is disabled.
    void FocusControl(int control);
    void ShowStatus();

    // The run's outlets; its fields are this form's edits.
    void Status(TBatchMessage message, std::string_view text) override;
    void ErrorBox(TBatchMessage message, std::string_view text) override;
    TBatchAnswer Question(TBatchMessage message, std::string_view text) override;
    void Focus(TBatchField field) override;
    void Post(TBatchCommand command) override;

    std::string HelpFilePath;
    // The status line while the run goes from file to file: the text last
    // set, whether it still waits to be shown, and when one was last shown.
    std::string StatusText;
    bool inStep_ = false;
    bool statusPending_ = false;
    // The focus was meant for the Process button while it was disabled.
    bool processFocusDue_ = false;
    std::chrono::steady_clock::time_point statusShown_;
    TUserSettings* settings_ = nullptr;
    // Last, so that it goes first: abandoning a run may still reach the
    // outlets above.
    TBatchRun run_;
};

}  // namespace quelt
