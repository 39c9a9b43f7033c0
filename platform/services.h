#pragma once
// The services a form asks of the desktop: message boxes, file dialogs, the
// settings file, the help viewer, the wait cursor and what is remembered for
// the user. Forms receive a
// TServices& and never call Qt's dialogs themselves, so that tests can run
// them offscreen against the scripted twin (platform/testing). An owner is
// the layer's handle of a window (platform/window_handle.h).
//
// Texts are std::string in UTF-8; paths (file dialog answers, help file,
// setting values) are 8-bit strings in the local encoding, as the core takes
// them (see platform/qt/text.h).

#include <memory>
#include <optional>
#include <string>

#include "platform/user_settings.h"
#include "platform/window_handle.h"

namespace quelt {

enum class TButtons { Ok, YesNo, YesNoCancel };
enum class TIcon { None, Question, Exclamation, Information, Stop };
enum class TAnswer { Ok, Cancel, Yes, No };

const char* ToString(TButtons buttons);
const char* ToString(TIcon icon);
const char* ToString(TAnswer answer);

// File dialog options.
inline constexpr unsigned kHideReadOnly = 1u << 0;     // no read-only check box
inline constexpr unsigned kPathMustExist = 1u << 1;    // the chosen folder must exist
inline constexpr unsigned kFileMustExist = 1u << 2;    // the chosen file must exist
inline constexpr unsigned kOverwritePrompt = 1u << 3;  // ask before choosing an existing file
inline constexpr unsigned kMultiSelect = 1u << 4;      // several files may be chosen

enum class TFileDialogKind { Open, Save };

struct TFileRequest {
    std::string Title;
    // Pairs of display text and pattern, each ended by '|', the whole ended
    // by an empty pair: "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*||".
    // Several patterns of one pair are separated by ';'. The first pair is
    // selected when the dialog opens.
    std::string Filter;
    std::string DefaultExt;  // without the period; "" for none
    unsigned Options = 0;
    // The folder the dialog opens in; "", or a folder that no longer exists:
    // the process's current folder.
    std::string Folder = {};
};

enum class THelpCommand { Contents, Context };

class TServices {
  public:
    virtual ~TServices() = default;

    // A modal message box owned by `owner` (nullptr: no owner). The first
    // button is the default one.
    virtual TAnswer MessageBox(TWindowHandle owner, const std::string& text,
                               const std::string& caption, TButtons buttons, TIcon icon) = 0;

    // A modal file dialog, started in the request's folder. Returns
    // the chosen path, or nothing when the user cancels. With kMultiSelect
    // the answer is FormatFileSelection of the chosen files
    // (platform/file_dialog.h): one file gives its path, several give the
    // folder and the names separated by single blanks, with any part that
    // holds a blank in double quotes.
    virtual std::optional<std::string> FileOpen(TWindowHandle owner,
                                                const TFileRequest& request) = 0;
    virtual std::optional<std::string> FileSave(TWindowHandle owner,
                                                const TFileRequest& request) = 0;

    // The value of `key` in `section` of the settings file "Tamrel.ini"
    // (platform/settings.h), or `defaultValue` when the file, the section or
    // the key is missing. Read anew at every call; never cut.
    virtual std::string ReadSetting(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) = 0;

    // Shows `helpFile` in the help viewer: at its top for Contents, at the
    // topic `context` for Context.
    virtual void Help(TWindowHandle owner, const std::string& helpFile, THelpCommand command,
                      int context) = 0;

    // The wait cursor; calls nest.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // Hands the file at `path` (local 8-bit) to the desktop's program for
    // files of its kind; false when none could be started.
    virtual bool OpenDocument(const std::string& path);

    // What is remembered for the user from one start to the next
    // (platform/user_settings.h). Here it lasts as long as the services;
    // TQtServices keeps it in the user's own settings file.
    virtual TUserSettings& UserSettings() { return memory_; }

  private:
    TMemoryUserSettings memory_;
};

// The backend's real services: boxes and dialogs on the screen, the settings
// file, the user's own settings file (TQtServices on Qt).
std::unique_ptr<TServices> MakeDesktopServices();

// Every Help command: shows the help file named by HelpDir in [Application]
// of the settings file, read anew at every request and handed on whole (the
// setting holds the file's whole path despite its name; "" when missing).
void ShowHelpFile(TServices& services, TWindowHandle owner, THelpCommand command, int context);

// Shows the wait cursor for the lifetime of the object.
class TWaitCursor {
  public:
    explicit TWaitCursor(TServices& services) : services_(services) { services_.BeginWaitCursor(); }
    ~TWaitCursor() { services_.EndWaitCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

  private:
    TServices& services_;
};

}  // namespace quelt
