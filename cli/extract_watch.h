#pragma once
// quelt-extract --watch: the watch of data folders (extract/watch.h) from the
// command line, with its options, its messages on standard error, its
// progress line and its end on SIGINT and SIGTERM.

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace quelt::cli {

// The stop signals this system's users send, as the help texts name them:
// Linux's kill and service manager send SIGTERM (and a closed terminal
// SIGHUP); a Windows console has only its two keys.
#ifdef _WIN32
inline constexpr const char* kWatchStopHelp = "ends on Ctrl+C (SIGINT) or Ctrl+Break (SIGBREAK)";
inline constexpr const char* kWatchStopFooter =
    "Ctrl+C (SIGINT)\n"
    "or Ctrl+Break (SIGBREAK) ends the watch between two rows: \"Processing Stopped\",\n"
    "exit code 130 or 149.";
inline constexpr const char* kRunStopExitCodes =
    "  130, 149  Ctrl+C (SIGINT) or Ctrl+Break (SIGBREAK) stopped the run (\"Processing\n"
    "       Stopped\"); RESULT keeps the whole rows written before\n";
#else
inline constexpr const char* kWatchStopHelp = "ends on SIGINT (Ctrl-C) or SIGTERM";
inline constexpr const char* kWatchStopFooter =
    "SIGINT\n"
    "(Ctrl-C) or SIGTERM ends the watch between two rows: \"Processing Stopped\", exit\n"
    "code 128 + the signal's number (130, 143).";
inline constexpr const char* kRunStopExitCodes =
    "  128+N  signal N (SIGINT, SIGTERM, SIGHUP) stopped the run (\"Processing Stopped\");\n"
    "       RESULT keeps the whole rows written before\n";
#endif

struct TWatchOptions {
    bool Watch = false;
    double IntervalSeconds = 2.0;
};

// Registers --watch and --interval SECONDS on the tool's command line, and
// adds their part to its help.
void AddWatchOptions(CLI::App& app, TWatchOptions& options);

struct TWatchCommand {
    std::string ConfigPath;
    std::string ResultPath;
    std::vector<std::string> Data;  // the DATA patterns, each watched in its folder
    bool Quiet = false;
    bool StopOnBadHeader = false;
};

// Runs the watch until SIGINT or SIGTERM, or until an error ends it; gives
// the exit code: 128 + the signal's number after a stop, 1 after an error of
// the config or result file, 3 when --stop-on-bad-header ended it.
int RunWatch(const TWatchOptions& options, const TWatchCommand& command);

}  // namespace quelt::cli
