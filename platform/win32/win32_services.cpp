/*
 * Provides the desktop services on Windows: message boxes, file dialogs, help, opening of
 * documents, settings and the wait cursor. Text arrives as UTF-8, is converted just before a call
 * into Windows, and chosen paths are converted back. Help runs from a check of the file through
 * FileUrl to OpenHelp, which starts out as OpenWithDesktop, and ends in a message box if that
 * fails. The wait cursor's depth and hook are shared by all service objects, so every
 * BeginWaitCursor needs its own EndWaitCursor.
 */
#include "platform/win32/win32_services.h"

#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>
#include <shlwapi.h>
#undef MessageBox

#include <filesystem>
#include <vector>

#include "io/os.h"
#include "platform/file_dialog.h"
#include "platform/help.h"
#include "platform/settings.h"
#include "platform/win32/text.h"

namespace quelt::win32 {
namespace {

// Dialogs want a top-level owner, so a control's handle is exchanged for its root window. A null
// handle or a destroyed window gives no owner.
HWND OwnerOf(TWindowHandle owner) {
    if (!owner || !IsWindow(owner)) return nullptr;
    HWND root = GetAncestor(owner, GA_ROOT);
    return root ? root : owner;
}

// The wait cursor lasts while its depth is above 0; a hook puts it back
// whenever a window has set its own cursor on a mouse move.
int waitDepth = 0;
// Set when the depth leaves 0 and removed when it returns there. It is bound to the thread that
// called BeginWaitCursor, so windows of other threads are not covered.
HHOOK waitHook = nullptr;

LRESULT CALLBACK KeepWaitCursor(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && waitDepth > 0) {
        const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        // This kind of hook runs after the window procedure has handled the message, so the wait
        // cursor replaces whatever the window has just set.
        if (message->message == WM_SETCURSOR) SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    }
    return CallNextHookEx(waitHook, code, wParam, lParam);
}

std::string CurrentFolder() {
    std::error_code ec;
    // With an error code, current_path returns an empty path on failure instead of throwing.
    return os::BytesFromPath(std::filesystem::current_path(ec));
}

bool IsFolder(const std::string& folder) {
    std::error_code ec;
    return !folder.empty() &&
           std::filesystem::is_directory(os::SystemPath(os::PathFromBytes(folder)), ec);
}

// A URL goes to the browser's command first; if there is none or it does not start, the URL takes
// the same ShellExecuteW route as a plain file.
bool OpenWithDesktop(HWND owner, const std::wstring& target, bool url) {
    if (url) {
        // The browser's own command keeps the URL's fragment, which opening
        // a file: URL through the .html association may drop.
        std::wstring command = BrowserCommandLine(target);
        if (!command.empty()) {
            STARTUPINFOW startup = {};
            startup.cb = sizeof(startup);
            PROCESS_INFORMATION process = {};
            // CreateProcessW may write into the command line, which is why it gets the string's
            // own mutable buffer.
            if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process)) {
                // Closing the handles does not end the browser; left open, they would keep its
                // process objects alive as long as this program runs.
                CloseHandle(process.hThread);
                CloseHandle(process.hProcess);
                return true;
            }
        }
    }
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(owner, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // The returned value is no real handle: above 32 means success, anything lower is an error
    // code.
    return result > 32;
}

}  // namespace

// Turns "Text|*.txt||" into "Text\0*.txt\0\0". The first pass takes text 0 to 3 and pattern 5 to 9
// and moves pos to 11; the second finds an empty text and an empty pattern there and stops. A last
// text without a bar after it is dropped.
std::wstring SystemFileFilter(std::string_view filter) {
    std::wstring out;
    std::size_t pos = 0;
    while (pos < filter.size()) {
        const std::size_t textEnd = filter.find('|', pos);
        if (textEnd == std::string_view::npos) break;
        std::size_t patternEnd = filter.find('|', textEnd + 1);
        if (patternEnd == std::string_view::npos) patternEnd = filter.size();
        const std::string_view text = filter.substr(pos, textEnd - pos);
        const std::string_view patterns = filter.substr(textEnd + 1, patternEnd - textEnd - 1);
        if (text.empty() && patterns.empty()) break;  // the closing empty pair
        out += WideFromUtf8(text);
        out += L'\0';
        out += WideFromUtf8(patterns);
        out += L'\0';
        pos = patternEnd + 1;
    }
    // The list ends with an empty string. With no pair found, out stays empty and RunFileDialog
    // passes no filter.
    if (!out.empty()) out += L'\0';
    return out;
}

// The dialog returns either one full path or a folder followed by bare names, each ended by a null
// and the whole by an empty string. "C:\docs", "a.txt", "b.txt" become "C:\docs\a.txt" and
// "C:\docs\b.txt"; a root such as "C:\" already has its backslash.
std::vector<std::string> PathsOfSelection(const wchar_t* buffer) {
    std::vector<std::string> parts;
    for (const wchar_t* part = buffer; *part; part += wcslen(part) + 1)
        parts.push_back(PathFromWide(part));
    if (parts.size() <= 1) return parts;
    std::vector<std::string> paths;
    const std::string& folder = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i)
        paths.push_back(folder + (folder.ends_with('\\') ? "" : "\\") + parts[i]);
    return paths;
}

std::wstring FileUrl(const std::string& path, const std::string& anchor) {
    std::filesystem::path full = os::PathFromBytes(path);
    std::error_code ec;
    // A share (\\server\share) is absolute, whatever the library says.
    if (!full.is_absolute() && !path.starts_with("\\\\")) {
        const std::filesystem::path absolute = std::filesystem::absolute(full, ec);
        if (!ec) full = absolute;
    }
    std::string name = PathFromWide(full.wstring());
    // "\\?\C:\..." and "\\?\UNC\server\..." are the long forms of the same.
    if (name.starts_with("\\\\?\\UNC\\"))
        name = "\\\\" + name.substr(8);
    else if (name.starts_with("\\\\?\\"))
        name = name.substr(4);
    std::string url = "file://";
    std::size_t start = 0;
    if (name.starts_with("\\\\")) {
        start = 2;  // a share: the server is the URL's host
    } else {
        url += '/';
    }
    constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = start; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '\\' || c == '/') {
            url += '/';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '.' || c == '_' || c == '~' || c == ':') {
            url += static_cast<char>(c);
        } else {
            // Escaping works on UTF-8 bytes, so é becomes %C3%A9. A # in a file name becomes %23
            // and cannot be taken for the start of the anchor.
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0xF];
        }
    }
    // The anchor is appended as it stands, without escaping.
    if (!anchor.empty()) url += '#' + anchor;
    return WideFromUtf8(url);
}

// Puts the URL into the command registered for http. An empty result sends OpenWithDesktop on to
// ShellExecuteW.
std::wstring BrowserCommandLine(const std::wstring& url) {
    wchar_t command[4096] = {};
    DWORD length = static_cast<DWORD>(std::size(command));
    if (AssocQueryStringW(ASSOCF_IS_PROTOCOL, ASSOCSTR_COMMAND, L"http", L"open", command,
                          &length) < 0)
        return {};
    std::wstring line = command;
    const std::size_t placeholder = line.find(L"%1");
    if (placeholder == std::wstring::npos) return line + L" \"" + url + L'"';
    // A command ending in "%1" within quotes gets the bare URL, while a bare %1 gets the URL with
    // quotes added, so either way it stays one argument.
    const bool quoted = placeholder > 0 && line[placeholder - 1] == L'"';
    line.replace(placeholder, 2, quoted ? url : L'"' + url + L'"');
    return line;
}

int WaitCursorDepth() {
    return waitDepth;
}

// Help tests OpenHelp before calling it, so an emptied one leads to the message box.
TWin32Services::TWin32Services(std::string settingsFile)
    : OpenHelp(OpenWithDesktop), settingsFile_(std::move(settingsFile)) {}

TAnswer TWin32Services::MessageBox(TWindowHandle owner, const std::string& text,
                                   const std::string& caption, TButtons buttons, TIcon icon) {
    HWND ownerWindow = OwnerOf(owner);
    UINT flags = MB_DEFBUTTON1 | MB_SETFOREGROUND;
    // Without an owner there is no window for the box to disable; this flag disables the thread's
    // top-level windows instead.
    if (!ownerWindow) flags |= MB_TASKMODAL;
    switch (buttons) {
        case TButtons::Ok:
            flags |= MB_OK;
            break;
        case TButtons::YesNo:
            flags |= MB_YESNO;
            break;
        case TButtons::YesNoCancel:
            flags |= MB_YESNOCANCEL;
            break;
    }
    switch (icon) {
        case TIcon::None:
            break;
        case TIcon::Question:
            flags |= MB_ICONQUESTION;
            break;
        case TIcon::Exclamation:
            flags |= MB_ICONEXCLAMATION;
            break;
        case TIcon::Information:
            flags |= MB_ICONINFORMATION;
            break;
        case TIcon::Stop:
            flags |= MB_ICONSTOP;
            break;
    }
    switch (::MessageBoxW(ownerWindow, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(),
                          flags)) {
        case IDOK:
            return TAnswer::Ok;
        case IDYES:
            return TAnswer::Yes;
        case IDNO:
            return TAnswer::No;
        case IDCANCEL:
            // An Ok box has no other answer to give, so closing it counts as Ok.
            return buttons == TButtons::Ok ? TAnswer::Ok : TAnswer::Cancel;
        // Leaves the choice to the return below, where a box that failed never counts as Yes.
        default:
            break;
    }
    // The box could not be shown.
    return buttons == TButtons::Ok ? TAnswer::Ok
                                   : (buttons == TButtons::YesNo ? TAnswer::No : TAnswer::Cancel);
}

std::optional<std::string> TWin32Services::RunFileDialog(HWND owner, const TFileRequest& request,
                                                         TFileDialogKind kind) {
    // OPENFILENAMEW holds only pointers, so these strings must live until the dialog has returned.
    const std::wstring filter = SystemFileFilter(request.Filter);
    const std::wstring title = WideFromUtf8(request.Title);
    const std::wstring defaultExt = WideFromUtf8(request.DefaultExt);
    // A starting folder that is empty or does not exist gives way to the current one.
    const std::string folder = IsFolder(request.Folder) ? request.Folder : CurrentFolder();
    const std::wstring initialFolder = WideFromPath(folder);
    // Room for many names of a multiple selection, and for long paths.
    std::vector<wchar_t> buffer(
        kind == TFileDialogKind::Open && (request.Options & kMultiSelect) ? 1u << 18 : 1u << 15,
        L'\0');
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    // Filters are counted from 1, so this selects the first pair.
    dialog.nFilterIndex = 1;
    // The buffer serves both ways: its leading null means that no name is proposed, and the choice
    // comes back in it.
    dialog.lpstrFile = buffer.data();
    // Counted in characters, not bytes: 262,144 for a multiple selection, otherwise 32,768.
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrInitialDir = initialFolder.c_str();
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    // The process's current folder stays where it was, as on every other
    // desktop.
    dialog.Flags = OFN_EXPLORER | OFN_LONGNAMES | OFN_NOCHANGEDIR | OFN_ENABLESIZING;
    if (request.Options & kHideReadOnly) dialog.Flags |= OFN_HIDEREADONLY;
    if (request.Options & kPathMustExist) dialog.Flags |= OFN_PATHMUSTEXIST;
    if (request.Options & kFileMustExist) dialog.Flags |= OFN_FILEMUSTEXIST;
    if (request.Options & kOverwritePrompt) dialog.Flags |= OFN_OVERWRITEPROMPT;
    // PathsOfSelection relies on OFN_EXPLORER here: without it, the names of a multiple selection
    // would be separated by spaces instead of nulls. A save request ignores kMultiSelect.
    if (kind == TFileDialogKind::Open && (request.Options & kMultiSelect))
        dialog.Flags |= OFN_ALLOWMULTISELECT;
    const BOOL chosen =
        kind == TFileDialogKind::Open ? GetOpenFileNameW(&dialog) : GetSaveFileNameW(&dialog);
    // Cancelling and a dialog that failed look the same to the caller.
    if (!chosen) return std::nullopt;
    if (dialog.Flags & OFN_ALLOWMULTISELECT) {
        const std::vector<std::string> paths = PathsOfSelection(buffer.data());
        if (paths.empty()) return std::nullopt;
        return FormatFileSelection(paths);
    }
    const std::string path = PathFromWide(buffer.data());
    if (path.empty()) return std::nullopt;
    return path;
}

std::optional<std::string> TWin32Services::FileOpen(TWindowHandle owner,
                                                    const TFileRequest& request) {
    return RunFileDialog(OwnerOf(owner), request, TFileDialogKind::Open);
}

std::optional<std::string> TWin32Services::FileSave(TWindowHandle owner,
                                                    const TFileRequest& request) {
    return RunFileDialog(OwnerOf(owner), request, TFileDialogKind::Save);
}

std::string TWin32Services::ReadSetting(const std::string& section, const std::string& key,
                                        const std::string& defaultValue) {
    // The qualified name is needed because this method hides the free function of the same name.
    return quelt::ReadSetting(section, key, defaultValue, settingsFile_);
}

// An empty problem means that the help may be opened. Only HTML help uses command and context, as
// the URL's anchor; any other file is opened by its plain path.
void TWin32Services::Help(TWindowHandle owner, const std::string& helpFile, THelpCommand command,
                          int context) {
    HWND ownerWindow = OwnerOf(owner);
    std::string problem = HelpFileProblem(helpFile);
    if (problem.empty()) {
        const bool html = IsHtmlHelpFile(helpFile);
        const std::wstring target =
            html ? FileUrl(helpFile, HelpAnchor(command, context)) : WideFromPath(helpFile);
        if (OpenHelp && OpenHelp(ownerWindow, target, html)) return;
        problem = "No viewer could open the help file \"" + helpFile + "\".";
    }
    MessageBox(ownerWindow, problem, "Help", TButtons::Ok, TIcon::None);
}

bool TWin32Services::OpenDocument(const std::string& path) {
    const std::wstring file = WideFromPath(path);
    if (file.empty()) return false;
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // As in OpenWithDesktop, 32 and below are errors; a file that is not found gives 2.
    return result > 32;
}

void TWin32Services::BeginWaitCursor() {
    // Only the outermost call installs the hook. If that fails, the cursor still changes below,
    // but a window may replace it at the next mouse move.
    if (waitDepth++ == 0 && !waitHook)
        waitHook =
            SetWindowsHookExW(WH_CALLWNDPROCRET, KeepWaitCursor, nullptr, GetCurrentThreadId());
    // Shows the cursor at once, since WM_SETCURSOR comes only with mouse activity.
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

void TWin32Services::EndWaitCursor() {
    // After two Begin calls the first End lowers the depth to 1 and returns, and the second
    // reaches 0 and restores the cursor. A surplus End returns before the decrement, so the depth
    // never goes negative.
    if (waitDepth == 0 || --waitDepth > 0) return;
    if (waitHook) {
        UnhookWindowsHookEx(waitHook);
        waitHook = nullptr;
    }
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // The window under the pointer sets its own cursor again.
    POINT at;
    if (GetCursorPos(&at)) SetCursorPos(at.x, at.y);
}

}  // namespace quelt::win32

namespace quelt {

std::unique_ptr<TServices> MakeDesktopServices() {
    return std::make_unique<win32::TWin32Services>();
}

}  // namespace quelt
