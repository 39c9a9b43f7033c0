// Drives the installed quelt for the installer's test, from outside, as a
// user's clicks would: it finds the windows by their captions, sends the
// main window its menu commands, fills a form's fields and presses its
// buttons with the messages a click sends, and answers the message boxes.
// It also reads shortcuts and runs a command line to its very end, for the
// uninstaller, which hands its work to a copy of itself and returns at once.
//
//   quelt-driver shortcut LNK
//       prints the shortcut's target, arguments, working folder and icon,
//       one a line
//   quelt-driver run COMMAND-LINE
//       runs COMMAND-LINE and waits until it and every process it started
//       have ended; exits with its exit status
//   quelt-driver process PROGRAM CONFIG RESULT DATA
//       starts PROGRAM (an .exe or a shortcut to one), waits for the main
//       window, opens Functions / Process, fills in CONFIG, RESULT and DATA,
//       presses Process, answers each message box with Yes (or OK), waits
//       for "Processing Complete", closes the form and the program; prints
//       each step and message box on a line
//
// Exit status 0 when done, 1 when a step failed or timed out (what was seen
// is printed), 64 for a wrong command line. Output is UTF-8.
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/dialog_template.h"
#include "resources/resource_ids.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// Each wait: the program's start under Wine in a fresh prefix included.
constexpr auto kStepTimeout = 90s;
constexpr auto kPoll = 100ms;
constexpr UINT kMessageTimeoutMs = 5000;

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 64;

std::string Utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

void Say(std::wstring_view line) {
    const std::string bytes = Utf8(line) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

int Fail(std::wstring_view what) {
    Say(L"failed: " + std::wstring(what));
    return kFailed;
}

// A window's text through its own window procedure (WM_GETTEXT), as the
// other process holds it; a window that does not answer gives "".
std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs,
                             &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, kMessageTimeoutMs, &got))
        return {};
    text.resize(got);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// The visible top-level windows of one process.
std::vector<HWND> TopWindows(DWORD process) {
    struct TSearch {
        DWORD Process;
        std::vector<HWND> Found;
    } search{process, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<TSearch*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s.Process && IsWindowVisible(window)) s.Found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

HWND TopWindow(DWORD process, std::wstring_view caption) {
    for (HWND window : TopWindows(process))
        if (TextOf(window) == caption) return window;
    return nullptr;
}

// What the process shows, for a step that failed.
void SayWindows(DWORD process) {
    for (HWND window : TopWindows(process)) {
        Say(L"  window \"" + TextOf(window) + L"\" class " + ClassOf(window) +
            (IsWindowEnabled(window) ? L"" : L" (disabled)"));
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            Say(L"    control " + std::to_wstring(GetDlgCtrlID(child)) + L" " + ClassOf(child) +
                L" \"" + TextOf(child) + L"\"");
    }
}

// A message box of the process: a dialog with a Yes or an OK button and
// no caption of the program's own windows.
HWND MessageBoxOf(DWORD process, HWND mainWindow, HWND form) {
    for (HWND window : TopWindows(process)) {
        if (window == mainWindow || window == form || ClassOf(window) != L"#32770") continue;
        if (GetDlgItem(window, IDYES) || GetDlgItem(window, IDOK)) return window;
    }
    return nullptr;
}

// A message box's text: its statics, the icon's empty one left out.
std::wstring MessageOf(HWND box) {
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (_wcsicmp(ClassOf(child).c_str(), L"Static") != 0) continue;
        const std::wstring part = TextOf(child);
        if (part.empty()) continue;
        if (!text.empty()) text += L"|";
        text += part;
    }
    for (wchar_t& c : text)
        if (c == L'\n') c = L'|';
    return text;
}

// A button pressed as its click tells the dialog: WM_COMMAND with
// BN_CLICKED, posted, since the dialog may open a modal loop of its own.
bool Press(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(button)) != 0;
}

bool Fill(HWND dialog, int id, const std::wstring& text) {
    HWND field = GetDlgItem(dialog, id);
    if (!field) return false;
    DWORD_PTR done = 0;
    return SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                               SMTO_ABORTIFHUNG, kMessageTimeoutMs, &done) &&
           TextOf(field) == text;
}

template <typename TCondition>
bool WaitFor(TCondition condition, std::chrono::milliseconds timeout = kStepTimeout) {
    const auto end = TClock::now() + timeout;
    while (!condition()) {
        if (TClock::now() > end) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

class TComInit {
  public:
    TComInit() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~TComInit() {
        if (ok_) CoUninitialize();
    }
    TComInit(const TComInit&) = delete;
    TComInit& operator=(const TComInit&) = delete;
    bool Ok() const { return ok_; }

  private:
    bool ok_;
};

struct TShortcut {
    std::wstring Target, Arguments, Folder, Icon;
};

bool ReadShortcut(const std::wstring& file, TShortcut& shortcut) {
    TComInit com;
    if (!com.Ok()) return false;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    IPersistFile* persist = nullptr;
    bool ok = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)));
    ok = ok && SUCCEEDED(persist->Load(file.c_str(), STGM_READ));
    wchar_t text[MAX_PATH * 4] = {};
    int icon = 0;
    ok = ok && SUCCEEDED(link->GetPath(text, MAX_PATH * 4, nullptr, SLGP_RAWPATH));
    shortcut.Target = text;
    text[0] = L'\0';
    ok = ok && SUCCEEDED(link->GetArguments(text, MAX_PATH * 4));
    shortcut.Arguments = text;
    text[0] = L'\0';
    ok = ok && SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH * 4));
    shortcut.Folder = text;
    text[0] = L'\0';
    ok = ok && SUCCEEDED(link->GetIconLocation(text, MAX_PATH * 4, &icon));
    shortcut.Icon = std::wstring(text) + L"," + std::to_wstring(icon);
    if (persist) persist->Release();
    link->Release();
    return ok;
}

int ShowShortcut(const std::wstring& file) {
    TShortcut shortcut;
    if (!ReadShortcut(file, shortcut)) return Fail(L"cannot read the shortcut " + file);
    Say(shortcut.Target);
    Say(shortcut.Arguments);
    Say(shortcut.Folder);
    Say(shortcut.Icon);
    return kDone;
}

// Runs the command line in a job of its own, which every process it starts
// joins, and waits until none of them is left.
int RunToEnd(const std::wstring& commandLine) {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return Fail(L"cannot make a job object");
    std::wstring line = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &started)) {
        CloseHandle(job);
        return Fail(L"cannot start " + commandLine);
    }
    const bool joined = AssignProcessToJobObject(job, started.hProcess) != 0;
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = kFailed;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hProcess);
    const bool ended = !joined || WaitFor([&] {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
        return !QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info,
                                          sizeof info, nullptr) ||
               info.ActiveProcesses == 0;
    });
    CloseHandle(job);
    if (!joined) return Fail(L"cannot put " + commandLine + L" in a job");
    if (!ended) return Fail(L"processes of " + commandLine + L" still run");
    return static_cast<int>(status);
}

std::wstring Quoted(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

int Process(std::wstring program, const std::wstring& config, const std::wstring& result,
            const std::wstring& data) {
    std::wstring folder;
    std::wstring arguments;
    if (program.size() > 4 && _wcsicmp(program.c_str() + program.size() - 4, L".lnk") == 0) {
        TShortcut shortcut;
        if (!ReadShortcut(program, shortcut)) return Fail(L"cannot read the shortcut " + program);
        Say(L"shortcut: " + shortcut.Target);
        program = shortcut.Target;
        arguments = shortcut.Arguments;
        folder = shortcut.Folder;
    }
    std::wstring line = Quoted(program) + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &started))
        return Fail(L"cannot start " + program);
    CloseHandle(started.hThread);
    const DWORD id = started.dwProcessId;
    const auto failed = [&](std::wstring_view what) {
        SayWindows(id);
        TerminateProcess(started.hProcess, kFailed);
        CloseHandle(started.hProcess);
        return Fail(what);
    };

    // The main window, once the splash has gone and it takes commands.
    HWND mainWindow = nullptr;
    if (!WaitFor([&] {
            mainWindow = TopWindow(id, L"Tamrel");
            return mainWindow && IsWindowEnabled(mainWindow) && TopWindows(id).size() == 1;
        }))
        return failed(L"no main window \"Tamrel\"");
    Say(L"main window");

    PostMessageW(mainWindow, WM_COMMAND, MAKEWPARAM(quelt::res::kCmFunctionsProcess, 0), 0);
    HWND form = nullptr;
    if (!WaitFor([&] {
            form = TopWindow(id, L"Process");
            return form && IsWindowEnabled(form);
        }))
        return failed(L"Functions / Process opened no form \"Process\"");
    Say(L"Process form");

    const struct {
        int Id;
        const std::wstring& Text;
    } fields[] = {
        {quelt::res::kProcessConfigFile, config},
        {quelt::res::kProcessResultFile, result},
        {quelt::res::kProcessDataFiles, data},
    };
    for (const auto& field : fields)
        if (!Fill(form, field.Id, field.Text))
            return failed(L"cannot fill field " + std::to_wstring(field.Id));
    Press(form, quelt::res::kProcessButton);

    // The run: each message box answered, until the status says it is done.
    HWND status = GetDlgItem(form, quelt::res::kProcessStatus);
    if (!status) return failed(L"the form has no status line");
    std::wstring shown;
    if (!WaitFor([&] {
            if (HWND box = MessageBoxOf(id, mainWindow, form)) {
                const bool question = GetDlgItem(box, IDYES) != nullptr;
                Say(std::wstring(question ? L"question " : L"message ") + TextOf(box) + L": " +
                    MessageOf(box));
                Press(box, question ? IDYES : IDOK);
                WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 10s);
                return false;
            }
            shown = TextOf(status);
            return shown == L"Processing Complete";
        }))
        return failed(L"the run did not complete; status \"" + shown + L"\"");
    Say(L"status: " + shown);

    Press(form, quelt::kIdCancel);
    if (!WaitFor([&] { return !IsWindow(form) || !IsWindowVisible(form); }))
        return failed(L"Cancel did not close the form");
    PostMessageW(mainWindow, WM_COMMAND, MAKEWPARAM(quelt::kCmFrameExit, 0), 0);
    if (WaitForSingleObject(started.hProcess, static_cast<DWORD>(kStepTimeout / 1ms)) !=
        WAIT_OBJECT_0)
        return failed(L"Functions / Exit did not end the program");
    DWORD exitCode = kFailed;
    GetExitCodeProcess(started.hProcess, &exitCode);
    CloseHandle(started.hProcess);
    Say(L"ended: " + std::to_wstring(exitCode));
    return exitCode == 0 ? kDone : kFailed;
}

int Usage() {
    Say(L"Usage: quelt-driver shortcut LNK | run COMMAND-LINE | process PROGRAM CONFIG RESULT "
        L"DATA");
    return kUsage;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // The lines as they are written, LF alone.
    _setmode(_fileno(stdout), _O_BINARY);
    const std::vector<std::wstring> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == L"shortcut") return ShowShortcut(args[1]);
    if (args.size() == 2 && args[0] == L"run") return RunToEnd(args[1]);
    if (args.size() == 5 && args[0] == L"process") {
        TComInit com;
        return Process(args[1], args[2], args[3], args[4]);
    }
    return Usage();
}
