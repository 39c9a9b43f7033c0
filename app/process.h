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
//
// The form never changes the program's current folder: the run opens each
// data file through its folder, and relative paths in the fields are taken
// from the folder the program was started in, so that every run of the same
// fields works as the first.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "app/start_folder.h"
#include "extract/batch_run.h"
#include "platform/dialog.h"

namespace quelt {

class TProcess : public TDialog, private TBatchOutlets {
  public:
    // Relative paths in the fields are taken from `startFolder`.
    TProcess(TServices& services, TWindowHandle parent, std::string startFolder = StartFolder());
    ~TProcess() override;

    // A run has been started and has not ended.
    bool RunInProgress() const { return run_.InProgress(); }
    // The whole path of the result file of the last run that completed; "" before.
    const std::string& LastResult() const { return lastResult_; }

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
    // One config file dropped fills the config field, data files of one
    // folder the data files field; anything else is refused.
    bool CanDrop(const std::vector<std::string>& paths) const override;
    void Drop(const std::vector<std::string>& paths) override;

  private:
    void Browse(int button);
    // Fills the field of Browse button `button` with `text` as a choice in
    // its dialog does (a config file's description too), and moves on.
    void Fill(int button, const std::string& text);
    // `text` was used in the field of `button`: first of its completions.
    void Remember(int button, const std::string& text);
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

    std::string runResult_, lastResult_;  // the result file of this run, of the last completed
    std::string HelpFilePath;
    std::string startFolder_;
    // The status line while the run goes from file to file: the text last
    // set, whether it still waits to be shown, and when one was last shown.
    std::string StatusText;
    bool inStep_ = false;
    bool statusPending_ = false;
    // The focus was meant for the Process button while it was disabled.
    bool processFocusDue_ = false;
    std::chrono::steady_clock::time_point statusShown_;
    // Last, so that it goes first: abandoning a run may still reach the
    // outlets above.
    TBatchRun run_;
};

}  // namespace quelt
