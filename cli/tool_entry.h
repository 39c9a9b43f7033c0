#pragma once
// What the four command-line tools share around their work: the console set
// up, the arguments as UTF-8, one form of message, one version, and the last
// word on an exception, so that no tool ends in an abort.

#include <string>
#include <string_view>

#include "io/os.h"

namespace quelt::cli {

// The exit code of a run that an exception ended (memory, above all).
inline constexpr int kExitInternalError = 1;

// The line --version prints, without its line end: "quelt-report 1.1.0".
// Every tool gives the package's version.
std::string VersionText(std::string_view program);

// One message on standard error: "PROGRAM: TEXT[: DETAIL][: REASON]", the
// parts that are there, in one write. Control characters in every part are
// written as escapes (TerminalText), so that a file name cannot move the
// cursor or retitle the terminal. PROGRAM is the one RunTool was given.
void Message(std::string_view text, std::string_view detail = {}, std::string_view reason = {});

using TToolBody = int (*)(const os::TArguments& arguments);

// The whole of a tool's main: sets the console up (os::PrepareConsole,
// os::KeepStandardStreamBytes, os::ReportFileSizeLimit), takes the arguments
// as UTF-8 (os::TArguments: from the UTF-16 command line on Windows) and
// returns what `body` returns. An exception that leaves `body`, also one a
// worker thread handed over, ends in a message ("out of memory", "internal
// error: WHAT") and kExitInternalError.
int RunTool(std::string_view program, int argc, char** argv, TToolBody body);

}  // namespace quelt::cli
