#pragma once
// TQueltDlgWindow: the main window. A caption, menu 100, icon 1001 and an
// empty client area; every piece of work happens in a modal form opened from
// the menu. It owns the one Process form for its whole life, and the Results
// windows opened from its menu, each a window of its own.

#include <memory>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/frame_window.h"

namespace quelt {

class TOptions;
class TProcess;
class TResultsWindow;

class TQueltDlgWindow : public TFrameWindow {
  public:
    explicit TQueltDlgWindow(TServices& services, const std::string& title = "Tamrel");
    ~TQueltDlgWindow() override;

    TProcess& Process() const { return *process_; }
    // The Results windows open now, the oldest first.
    std::vector<TResultsWindow*> ResultsWindows() const;
    // The Options dialog while Functions / Options runs it, else nullptr.
    TOptions* Options() const { return options_; }

    void CmFunctionsConfig();
    // A Configuration form with `path` opened in it as File / Open opens a
    // chosen file; returns when the form is closed.
    void OpenConfigFile(const std::string& path);
    // A file named on the command line: a config file (named .cfg) as
    // OpenConfigFile opens it, a result file of any format quelt writes in
    // a new Results window; any other file is refused with a message.
    void OpenStartFile(const std::string& path);
    void CmFunctionsProcess();
    void CmFunctionsAdjust();
    void CmFunctionsResults();
    void CmFunctionsOptions();
    void CmHelpContents();
    void CmHelpAbout();

  private:
    // A new Results window of this window's, shown.
    TResultsWindow* NewResultsWindow();

    std::unique_ptr<TProcess> process_;
    TOptions* options_ = nullptr;
    // The Results windows open, and those closed, which go once the event
    // loop is back from their closing.
    std::vector<std::unique_ptr<TResultsWindow>> results_, closed_;
    TGuiMailbox mailbox_;
};

}  // namespace quelt
