// quelt-adjust: the adjust run from the command line, with the Config Adjust
// form's checks of its four fields and the same run, so that the same inputs
// give the same config file bytes.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "adjust/adjust_input.h"
#include "adjust/adjust_run.h"
#include "cli/tool_entry.h"
#include "io/os.h"

namespace {

using namespace quelt;

enum TExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,  // an argument was refused or the run failed
    kExitUsage = 64,  // a wrong command line (EX_USAGE)
};

constexpr std::string_view kProgram = "quelt-adjust";

using cli::Message;

constexpr const char* kDescription =
    "Adds AMOUNT to the address record number of every entry of the config file\n"
    "CONFIG whose address lies from START to END, both included. Only the address\n"
    "fields of those entry lines change: each becomes the new address right-justified\n"
    "in four columns (\"0012\" shifted by 1 becomes \"  13\"). Every other byte stays\n"
    "as it was: the description, the count line, the rest of each entry line, the\n"
    "other addresses, blank lines, line ends (CR LF or LF), a Ctrl-Z and what follows\n"
    "it. The old content is kept in the temp file beside CONFIG: the name with the\n"
    "character after its last period replaced by '~' (part1.cfg keeps it in\n"
    "part1.~fg, part1. in part1.~).\n"
    "\n"
    "The numbers are read as the form reads its fields: at most four characters (a\n"
    "longer one is refused as invalid), an optional sign and the digits up to the\n"
    "first other character. START and END must be at least 1, START not larger than\n"
    "END, AMOUNT not 0; every shifted address must stay from 1 to 9999. CONFIG is\n"
    "checked whole before anything is written: it must hold a description line, a\n"
    "count line with a number from 0 to 9999, and entry lines that begin with a\n"
    "number, with no CR of its own after the description. A failed run leaves\n"
    "CONFIG and its temp file byte for byte as they were. A run whose range holds no\n"
    "address changes nothing and writes neither file, so the temp file keeps the copy\n"
    "an earlier run made. A run on a file that another run or a save holds locked\n"
    "waits for it, up to 10 seconds.";

constexpr const char* kFooter =
    "Exit codes:\n"
    "  0  the run completed (\"7 address records shifted; the old file is kept as\n"
    "     part1.~fg\"), or the range held no address (\"no address record from 300 to\n"
    "     9999: nothing changed\")\n"
    "  1  an argument was refused or the run failed; CONFIG and its temp file are\n"
    "     unchanged. Also an internal error (\"out of memory\")\n"
    " 64  a wrong command line (not four arguments, an unknown option)\n"
    "\n"
    "Messages go to standard error, each beginning with \"quelt-adjust: \"; those of\n"
    "the run are followed by the path and, where one is known, the system's reason.\n"
    "--quiet leaves out the message of a run that did not fail. Control characters\n"
    "in names are written as \\ and three octal digits.";

// Takes the four fields as plain texts, has CheckAdjustFields turn them into values, and hands
// these to AdjustConfigFile; the way that run ended picks the closing message and the exit code.
// The first word is the program's name and is skipped, so the arguments must hold at least one
// word.
int Run(const os::TArguments& arguments) {
    CLI::App app{kDescription, "quelt-adjust"};
    // An argument beginning with '/' is a path, on Windows too.
    app.allow_windows_style_options(false);
    app.footer(kFooter);
    app.set_version_flag("--version", cli::VersionText(kProgram), "Print the version and exit");

    std::string config;
    std::string start;
    std::string end;
    std::string amount;
    bool quiet = false;
    // Registered so that the help lists it. The word itself is taken out before parsing, so the
    // value comes from the comparison further down.
    app.add_flag("--quiet", quiet, "Say nothing on success; only failures are reported");
    app.add_option("CONFIG", config, "Config file (.cfg) to adjust")->required();
    app.add_option("START", start, "First address record number of the range")->required();
    app.add_option("END", end, "Last address record number of the range")->required();
    app.add_option("AMOUNT", amount, "Amount to add; negative shifts downwards")->required();

    // Exactly four arguments are the four fields, whatever they look like:
    // the form takes "-x" as an amount text and refuses it with its message.
    std::vector<std::string> args(arguments.Words().begin() + 1, arguments.Words().end());
    // --quiet is the option wherever it stands, never a field.
    std::vector<std::string> fields;
    // Takes out every "--quiet", repeated ones too, so that the count of what remains tells
    // whether the four fields are there.
    std::copy_if(args.begin(), args.end(), std::back_inserter(fields),
                 [](const std::string& a) { return a != "--quiet"; });
    // Fewer fields than words means at least one "--quiet" was removed: five words with one of
    // them leave four. This has to be read before args is overwritten on the next line.
    quiet = fields.size() < args.size();
    args = std::move(fields);
    // These words must reach the parser as options even when four words are given; behind a "--"
    // they would be taken as fields.
    const bool asksForHelp = std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a == "-h" || a == "--help" || a == "--version";
    });
    // After "--" CLI11 reads every word as a positional, so "part1.cfg 10 20 -5" passes -5 on as
    // AMOUNT instead of refusing it as an unknown option. With any other number of words the
    // parser works as usual and reports what is missing or too many.
    if (args.size() == 4 && !asksForHelp) args.insert(args.begin(), "--");
    // Reversed after the insertion, so that "--" ends up last and is read first.
    std::reverse(args.begin(), args.end());  // CLI11 takes the vector last first

    try {
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports a request for help or the version as a ParseError too, with exit code 0;
        // app.exit prints the text.
        if (e.get_exit_code() == 0) return app.exit(e);  // the help or the version
        Message(e.what());
        std::fputs("Run with --help for more information.\n", stderr);
        return kExitUsage;
    }

    TAdjustValues values;
    // A refused field ends with 1, not 64: the command line had the right form, but a value did
    // not pass. The run is not started then.
    const TAdjustCheck check = CheckAdjustFields({config, start, end, amount}, values);
    if (!check.Passed) {
        Message(check.Message);
        return kExitFailed;
    }

    std::string temp;
    // Worked out here for the messages alone; the run below is given just the config path.
    TempPathFor(values.ConfigPath, temp);
    // An error with the temp file's text names the temp file, any other names the config file, so
    // the user sees which path to look at.
    const auto onError = [&](std::string_view text, std::string_view reason) {
        Message(text, text == kTempFileText ? std::string_view(temp) : values.ConfigPath, reason);
    };
    // Filled in by the run through the pointer passed last, and read only after a completed run.
    std::size_t shifted = 0;
    // The empty callback drops the texts it is given, since this tool prints its own closing
    // message. The lock wait lets a run that finds the file locked wait a while before it gives
    // up.
    const TAdjustEnd way = AdjustConfigFile(
        values.ConfigPath, values.Start, values.End, values.Amount, [](std::string_view) {},
        onError, kSaveLockWait, &shifted);
    // --quiet silences this message and the next one; errors go through onError, which does not
    // look at it.
    if (!quiet && way == TAdjustEnd::Completed)
        Message(std::to_string(shifted) +
                (shifted == 1 ? " address record shifted" : " address records shifted") +
                "; the old file is kept as " + temp);
    if (!quiet && way == TAdjustEnd::Unchanged)
        Message("no address record from " + std::to_string(values.Start) + " to " +
                    std::to_string(values.End),
                "nothing changed");
    // A range without addresses counts as success, so a script can tell it from a failure by the
    // exit code, though not from a run that shifted something.
    return way == TAdjustEnd::Completed || way == TAdjustEnd::Unchanged ? kExitOk : kExitFailed;
}

}  // namespace

// Leaves the start to RunTool, which gets Run as the tool's body and the program name.
int main(int argc, char** argv) {
    return quelt::cli::RunTool(kProgram, argc, argv, Run);
}
