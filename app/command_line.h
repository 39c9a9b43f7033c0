#pragma once
// The command line of the desktop program: `quelt [--help] [--version]
// [CONFIG...]`. Each CONFIG opens in a Configuration form after the splash.

#include <string>
#include <string_view>
#include <vector>

namespace quelt {

struct TCommandLine {
    enum class TAction { Run, Help, Version, UsageError };
    TAction Action = TAction::Run;
    // With Run: the config files, absolute, in the order given.
    std::vector<std::string> Files;
    // With UsageError: what was wrong, without the program's name.
    std::string Error;
};

// `args` without the program's name, in the local 8-bit encoding. Options
// come before `--`; after it, or when not beginning with '-', an argument is
// a config file ("-" alone too). The first --help (-h) or --version answers;
// an unknown option is a usage error. Relative files are taken from the
// current folder.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// What --help and --version print on standard output.
std::string UsageText();
std::string VersionText();

// The exit code of a usage error (EX_USAGE).
inline constexpr int kExitUsage = 64;

}  // namespace quelt
