#pragma once
// TQueltDlgApp: the application. Its start-up runs the splash to its end and
// only then makes the main window, which shows until Exit; config files named
// on the command line open once it shows.

#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"
#include "resources/resource_ids.h"

namespace quelt {

class TQueltDlgWindow;

class TQueltDlgApp {
  public:
    // `splashMs` is the splash's 5 seconds; tests pass a shorter one. The
    // backend's application (TApplication) must exist already.
    explicit TQueltDlgApp(TServices& services, int splashMs = res::kSplashTimerMs);
    virtual ~TQueltDlgApp();
    TQueltDlgApp(const TQueltDlgApp&) = delete;
    TQueltDlgApp& operator=(const TQueltDlgApp&) = delete;

    // Start-up, then the main window until it is closed; destroys it and
    // returns the exit code.
    int Run();

    // Files that Run opens once the main window shows, one after the other:
    // a config file in a Configuration form, the next when the form is
    // closed; a result file in a Results window (TQueltDlgWindow::
    // OpenStartFile).
    void SetStartFiles(std::vector<std::string> paths) { startFiles_ = std::move(paths); }

    // From the end of InitMainWindow() until Run() returns.
    TQueltDlgWindow* MainWindow() const { return mainWindow_.get(); }

  protected:
    // The splash, modally to its end, then the main window (not yet shown).
    virtual void InitMainWindow();

  private:
    TServices& services_;
    int splashMs_;
    std::unique_ptr<TQueltDlgWindow> mainWindow_;
    std::vector<std::string> startFiles_;
};

}  // namespace quelt
