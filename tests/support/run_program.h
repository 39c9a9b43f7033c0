#pragma once
// Runs a program to its end and takes what it wrote: its exit code and its
// standard output and error: through the shell on a POSIX host, through
// CreateProcessW on Windows (the GUI tests of the Win32 backend), so that
// GUI tests need nothing of a backend to start the project's programs.

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/support/tool_launch.h"

namespace quelt::testing_support {

struct TProgramRun {
    int Code = -1;  // -1: killed, or not ended within the time
    std::string Out;
    std::string Err;
};

// Runs `words` (the program and its arguments) with the environment
// variables `unset` taken away; a run longer than `seconds` is ended.
#ifdef _WIN32
namespace run_program_detail {
// One argument as the C runtime reads it back: in double quotes, with the
// backslashes before a quote doubled and the quote escaped.
inline std::wstring Quoted(const std::wstring& word) {
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        out.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(2 * slashes, L'\\');
    return out + L"\"";
}

inline std::wstring Wide(const std::string& text) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            length);
    return wide;
}

inline HANDLE Output(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    return CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}
}  // namespace run_program_detail
#endif

inline TProgramRun RunProgram(const std::vector<std::string>& words,
                              std::initializer_list<const char*> unset = {}, int seconds = 20) {
    const TScratchDir dir;
#ifdef _WIN32
    namespace detail = run_program_detail;
    std::wstring command;
    for (const std::string& word : words)
        command += (command.empty() ? L"" : L" ") + detail::Quoted(detail::Wide(word));
    // The variables go for the child alone: taken away around its start.
    std::vector<std::pair<std::wstring, std::wstring>> kept;
    for (const char* name : unset) {
        const std::wstring key = detail::Wide(name);
        wchar_t value[32767];
        const DWORD length = GetEnvironmentVariableW(key.c_str(), value, 32767);
        if (length > 0) kept.emplace_back(key, std::wstring(value, length));
        SetEnvironmentVariableW(key.c_str(), nullptr);
    }
    STARTUPINFOW start{};
    start.cb = sizeof(start);
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = INVALID_HANDLE_VALUE;
    start.hStdOutput = detail::Output(dir.File("out"));
    start.hStdError = detail::Output(dir.File("err"));
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &start, &process);
    for (const auto& [key, value] : kept) SetEnvironmentVariableW(key.c_str(), value.c_str());
    CloseHandle(start.hStdOutput);
    CloseHandle(start.hStdError);
    TProgramRun run;
    if (started) {
        DWORD code = 0;
        if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(seconds) * 1000) ==
                WAIT_OBJECT_0 &&
            GetExitCodeProcess(process.hProcess, &code))
            run.Code = static_cast<int>(code);
        else
            TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
#else
    std::string command = "exec env";
    for (const char* name : unset) command += std::string(" -u ") + name;
    command += " timeout " + std::to_string(seconds) + " " + ShellWords(words) + " >" +
               ShellQuote(dir.File("out")) + " 2>" + ShellQuote(dir.File("err")) + " </dev/null";
    const int status = std::system(command.c_str());
    TProgramRun run;
    // timeout ends a program that hangs with 124.
    if (WIFEXITED(status) && WEXITSTATUS(status) != 124) run.Code = WEXITSTATUS(status);
#endif
    run.Out = ReadBytes(dir.File("out"));
    run.Err = ReadBytes(dir.File("err"));
    return run;
}

}  // namespace quelt::testing_support
