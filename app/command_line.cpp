/*
 * Sorts the program's arguments into an action and a list of absolute file paths. ParseCommandLine
 * goes through them once, left to right, and returns at the first one that settles the action,
 * dropping files gathered before it. If none does, the result is Run, with an empty list when
 * there were no arguments.
 */
#include "app/command_line.h"

#include <filesystem>
#include <system_error>

#include "io/os.h"

namespace quelt {
namespace {

// Taken from the folder the program was started in, so that a later change
// of the current folder cannot move the file; "." and ".." are resolved by
// name (links are kept), as is a separator at the end.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(os::PathFromBytes(path), ec);
    // Without an absolute form the path stays as given and is only normalized.
    if (ec) absolute = os::PathFromBytes(path);
    absolute = absolute.lexically_normal();
    // A trailing separator leaves an empty file name, so "/data/a/" becomes "/data/a". The root
    // "/" has no relative part and is kept.
    if (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
    return os::BytesFromPath(absolute.make_preferred());
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    TCommandLine line;
    bool options = true;
    for (const std::string& arg : args) {
        // Only the first "--" is consumed; a second one is taken as a file name.
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "--help" || arg == "-h")) {
            return {TCommandLine::TAction::Help, {}, {}};
        } else if (options && arg == "--version") {
            return {TCommandLine::TAction::Version, {}, {}};
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            return {TCommandLine::TAction::UsageError, {}, "unknown option '" + arg + "'"};
        } else if (arg.empty()) {
            // This test ignores `options`, so an empty argument is refused after "--" too.
            return {TCommandLine::TAction::UsageError, {}, "an empty file name"};
        } else {
            line.Files.push_back(AbsolutePath(arg));
        }
    }
    return line;
}

std::string UsageText() {
    return "Usage: quelt [CONFIG | RESULT]...\n"
           "       quelt --help | --version\n"
           "\n"
           "Starts the desktop program. After the title window, each CONFIG (a config\n"
           "file, .cfg) opens in a Configuration form, one after the other, as\n"
           "File / Open would open it, and each RESULT (a result file quelt wrote,\n"
           ".txt, .csv or .xlsx) in a Results window. Any other file is refused with\n"
           "a message.\n"
           "\n"
           "Options:\n"
           "  -h, --help     Print this summary and exit\n"
           "  --version      Print the version and exit\n"
           "\n"
           "Exit codes: 0 when the program ended normally, 64 for a wrong command line.\n";
}

std::string VersionText() {
    // The literals are joined at compile time, so QUELT_PACKAGE_VERSION has to expand to a string
    // literal.
    return "quelt " QUELT_PACKAGE_VERSION "\n";
}

}  // namespace quelt
