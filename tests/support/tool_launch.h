#pragma once
// Starts a command-line tool of the project the way its user does: the
// native build, or the Windows build under Wine when the environment names
// its folder. The same tables of cases run both ways; the Windows run hands
// the tools Windows paths (drive letter, backslashes).
//
//   QUELT_WINDOWS_TOOLS  folder of the cross-built quelt-*.exe
//   QUELT_WINE           the Wine loader (wine64)
//
// Standard library only (POSIX host), so every CLI test can share it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::testing_support {

namespace fs = std::filesystem;

// True when the tools under test are the Windows build, run under Wine.
inline bool ToolsOnWindows() {
    const char* folder = std::getenv("QUELT_WINDOWS_TOOLS");
    return folder != nullptr && *folder != '\0';
}

// The words that start the tool whose native build is at `nativeTool`: that
// path alone, or the Wine loader and the Windows executable of that name.
inline std::vector<std::string> ToolLaunch(std::string_view nativeTool) {
    if (!ToolsOnWindows()) return {std::string(nativeTool)};
    const char* wine = std::getenv("QUELT_WINE");
    const fs::path exe = fs::path(std::getenv("QUELT_WINDOWS_TOOLS")) /
                         (fs::path(std::string(nativeTool)).filename().string() + ".exe");
    return {wine != nullptr && *wine != '\0' ? wine : "wine64", exe.string()};
}

// `path` as the tool's user types it. Under Wine the drive Z: is the root of
// the host, so an absolute path becomes Z:\... with backslashes; a relative
// one only gets backslashes.
inline std::string ToolPath(const fs::path& path) {
    std::string text = path.string();
    if (!ToolsOnWindows()) return text;
    for (char& c : text)
        if (c == '/') c = '\\';
    return path.is_absolute() ? "Z:" + text : text;
}

// The folder separator the tool's user types: a backslash for the Windows
// tools.
inline std::string_view ToolSeparator() {
    return ToolsOnWindows() ? "\\" : "/";
}

// What the tool wrote to the terminal (messages, help), its lines ended
// with LF as on Linux, where the Windows runtime would end them with CR LF.
inline std::string ToolOutput(std::string text) {
    if (!ToolsOnWindows()) return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') out += text[i];
    return out;
}

// `word` quoted for sh.
inline std::string ShellQuote(std::string_view word) {
    std::string out = "'";
    for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The launch words joined for sh, each one quoted.
inline std::string ShellWords(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) {
        if (!out.empty()) out += ' ';
        out += ShellQuote(word);
    }
    return out;
}

// The text of a case as the tool's user types it, for tables shared by both
// runs: "{root}" becomes ToolPath(root), "{/}" the path separator the user
// types ('\\' for the Windows tools) and "{null}" the null device, so that
// the arguments and the messages that echo them hold both ways.
inline std::string ToolText(std::string_view text, const fs::path& root = {}) {
    std::string out(text);
    const auto replace = [&out](std::string_view from, std::string_view to) {
        for (std::size_t at = 0; (at = out.find(from, at)) != std::string::npos; at += to.size())
            out.replace(at, from.size(), to);
    };
    replace("{/}", ToolSeparator());
    replace("{root}", ToolPath(root));
    replace("{null}", ToolsOnWindows() ? "NUL" : "/dev/null");
    return out;
}

}  // namespace quelt::testing_support

// A case that cannot hold for the Windows build names its reason here; the
// Windows run reports it as skipped with that reason, never silently.
#define QUELT_NOT_ON_WINDOWS(reason)                                         \
    do {                                                                     \
        if (::quelt::testing_support::ToolsOnWindows())                      \
            GTEST_SKIP() << "cannot hold for the Windows build: " << reason; \
    } while (false)
