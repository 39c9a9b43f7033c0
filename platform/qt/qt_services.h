#pragma once
// TQtServices: the real services, on Qt's own widgets (never the desktop's
// native dialogs, so that every platform behaves alike).

#include <string>

#include "platform/qt/help_viewer.h"
#include "platform/services.h"

namespace quelt {

class TQtServices : public TServices {
  public:
    // `settingsFile` is looked for as platform/settings.h says.
    explicit TQtServices(std::string settingsFile = "Tamrel.ini");

    TAnswer MessageBox(TWindowHandle owner, const std::string& text, const std::string& caption,
                       TButtons buttons, TIcon icon) override;
    std::optional<std::string> FileOpen(TWindowHandle owner, const TFileRequest& request) override;
    std::optional<std::string> FileSave(TWindowHandle owner, const TFileRequest& request) override;
    std::string ReadSetting(const std::string& section, const std::string& key,
                            const std::string& defaultValue) override;
    void Help(TWindowHandle owner, const std::string& helpFile, THelpCommand command,
              int context) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    // QDesktopServices::openUrl of the file's URL.
    bool OpenDocument(const std::string& path) override;
    // The user's own settings file, quelt/quelt.ini (DefaultUserSettingsFile).
    TUserSettings& UserSettings() override { return userSettings_; }

    THelpViewer& HelpViewer() { return help_; }

  private:
    std::optional<std::string> RunFileDialog(TWindowHandle owner, const TFileRequest& request,
                                             TFileDialogKind kind);
    std::string settingsFile_;
    THelpViewer help_;
    TIniUserSettings userSettings_;
};

}  // namespace quelt
