#pragma once
// TWin32Services: the real services on Win32, through the system's own
// message boxes, file dialogs and default browser.

#include <windows.h>
// TServices::MessageBox keeps its name.
#undef MessageBox

#include <functional>
#include <string>

#include "platform/services.h"

namespace quelt::win32 {

// The dialog filter of a TFileRequest ("Text|*.txt|All|*.*||"): the same
// pairs with NUL in place of each '|', as the system's file dialogs take
// them, ended by two NULs. "" for no filter.
std::wstring SystemFileFilter(std::string_view filter);

// The paths a multiple-selection file dialog hands back in `buffer`: the
// path alone for one file, else the folder and then each name, every part
// ended by a NUL and the whole by two.
std::vector<std::string> PathsOfSelection(const wchar_t* buffer);

// The file: URL of `path` (a UTF-8 full path), with `anchor` as its
// fragment unless empty.
std::wstring FileUrl(const std::string& path, const std::string& anchor);

// The command line that opens `url` in the default web browser, from the
// browser's own command for http: URLs; "" when none is registered.
std::wstring BrowserCommandLine(const std::wstring& url);

// The wait cursor's nesting depth, for tests.
int WaitCursorDepth();

class TWin32Services : public TServices {
  public:
    // `settingsFile` is looked for as platform/settings.h says.
    explicit TWin32Services(std::string settingsFile = "Tamrel.ini");

    TAnswer MessageBox(TWindowHandle owner, const std::string& text, const std::string& caption,
                       TButtons buttons, TIcon icon) override;
    std::optional<std::string> FileOpen(TWindowHandle owner, const TFileRequest& request) override;
    std::optional<std::string> FileSave(TWindowHandle owner, const TFileRequest& request) override;
    std::string ReadSetting(const std::string& section, const std::string& key,
                            const std::string& defaultValue) override;
    // An HTML help file opens in the default browser at its topic; any
    // other file as the desktop opens it; a file that cannot be shown gets
    // a message box naming it.
    void Help(TWindowHandle owner, const std::string& helpFile, THelpCommand command,
              int context) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    // The shell's "open" verb on the file: its program for files of the kind.
    bool OpenDocument(const std::string& path) override;
    // The user's own settings file, %APPDATA%\quelt\quelt.ini.
    TUserSettings& UserSettings() override { return userSettings_; }

    // How a help URL or file is opened (the browser, the desktop's viewer),
    // for tests; true when it was.
    std::function<bool(HWND owner, const std::wstring& target, bool url)> OpenHelp;

  private:
    std::optional<std::string> RunFileDialog(HWND owner, const TFileRequest& request,
                                             TFileDialogKind kind);
    std::string settingsFile_;
    TIniUserSettings userSettings_;
};

}  // namespace quelt::win32
