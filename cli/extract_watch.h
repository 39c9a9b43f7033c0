#pragma once
// quelt-extract --watch: the watch of data folders (extract/watch.h) from the
// command line, with its options, its messages on standard error, its
// progress line and its end on SIGINT and SIGTERM.

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace quelt::cli {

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
