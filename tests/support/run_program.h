#pragma once
// Runs a program to its end and takes what it wrote: its exit code and its
// standard output and error, through the shell. Standard library only
// (POSIX host), so that GUI tests need nothing of a backend to start the
// project's programs.

#include <sys/wait.h>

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
inline TProgramRun RunProgram(const std::vector<std::string>& words,
                              std::initializer_list<const char*> unset = {}, int seconds = 20) {
    const TScratchDir dir;
    std::string command = "exec env";
    for (const char* name : unset) command += std::string(" -u ") + name;
    command += " timeout " + std::to_string(seconds) + " " + ShellWords(words) + " >" +
               ShellQuote(dir.File("out")) + " 2>" + ShellQuote(dir.File("err")) + " </dev/null";
    const int status = std::system(command.c_str());
    TProgramRun run;
    // timeout ends a program that hangs with 124.
    if (WIFEXITED(status) && WEXITSTATUS(status) != 124) run.Code = WEXITSTATUS(status);
    run.Out = ReadBytes(dir.File("out"));
    run.Err = ReadBytes(dir.File("err"));
    return run;
}

}  // namespace quelt::testing_support
