#pragma once
// TQueltDlgWindow: the main window. A caption, menu 100, icon 1001 and an
// empty client area; every piece of work happens in a modal form opened from
// the menu. It owns the one Process form for its whole life.

#include <memory>
#include <string>

#include "platform/frame_window.h"

namespace quelt {

class TProcess;
class TUserSettings;

class TQueltDlgWindow : public TFrameWindow {
    Q_OBJECT
  public:
    // `settings`: the program's own settings, the user's settings file when
    // null (app/user_settings.h).
    explicit TQueltDlgWindow(TServices& services, const std::string& title = "Tamrel",
                             TUserSettings* settings = nullptr);
    ~TQueltDlgWindow() override;

    TProcess& Process() const { return *process_; }

    void CmFunctionsConfig();
    // A Configuration form with `path` opened in it as File / Open opens a
    // chosen file; returns when the form is closed.
    void OpenConfigFile(const std::string& path);
    void CmFunctionsProcess();
    void CmFunctionsAdjust();
    void CmFunctionsOptions();
    void CmHelpContents();
    void CmHelpAbout();

  signals:
    // The window has been closed (Exit, or the window's close button).
    void Closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::unique_ptr<TUserSettings> ownSettings_;  // when none was given
    TUserSettings& settings_;
    std::unique_ptr<TProcess> process_;
};

}  // namespace quelt
