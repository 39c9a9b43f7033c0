// quelt-report: the summary of a result file from the command line, per
// feature and kind, with tolerance verdicts; or the list of the values out of
// tolerance.

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

#include "cli/tool_entry.h"
#include "cli/wildcards.h"
#include "io/os.h"
#include "results/reader.h"
#include "results/report.h"
#include "results/results.h"
#include "results/workbook_reader.h"

namespace {

using namespace quelt;

// kFooter repeats these numbers as text for --help, so a change here needs the same change there.
// An exception that ends the run also gives 1, by way of cli::kExitInternalError, so a caller
// cannot tell it from kExitFailed by the code alone.
enum TExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,          // the result file could not be read, or is none; output failed
    kExitOutOfTolerance = 5,  // --check found a value out of tolerance
    kExitUsage = 64,          // the command line was wrong
};

constexpr std::string_view kProgram = "quelt-report";

// One message on standard error: "quelt-report: TEXT[: DETAIL][: REASON]".
using cli::Message;

// Writes the report; false, with the message given, when standard output fails.
bool WriteOut(const std::string& text) {
    // Cleared first, so that an error left behind by an earlier call is not given as the reason.
    // If it is still 0 after a failure, the message goes out without a reason.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // fwrite may only have filled the buffer; an error such as a full disk can show up as late as
    // the flush, so both must succeed. An empty text passes the first test, 0 bytes of 0.
    if (written && std::fflush(stdout) == 0) return true;
    // Taken before Message is called, whose own output could change errno.
    const int error = errno;
    Message("Error Writing Report", {},
            error == 0 ? std::string() : std::generic_category().message(error));
    return false;
}

constexpr const char* kDescription =
    "Reads a RESULT file as quelt-extract writes it and prints its summary per feature\n"
    "and kind: for each value column n, mean, standard deviation (s, n - 1), min, max and\n"
    "range; for each feature with ACT, NOM and tolerances its lower and upper limit\n"
    "(NOM + LTOL, NOM + UTOL), Cp and Cpk; for each feature the rows judged and how many\n"
    "of them are out of tolerance. Numbers carry the decimals of their column, s, Cp and\n"
    "Cpk two more.\n"
    "\n"
    "A value is out of tolerance when EXC holds a number other than 0 (an empty EXC cell\n"
    "is in tolerance), DEV lies above UTOL or below LTOL, or ACT lies above NOM + UTOL or\n"
    "below NOM + LTOL; a value on a limit is in tolerance. Where the limits differ\n"
    "between rows, Cp and Cpk are not given and the note says \"limits vary\".\n"
    "\n"
    "--out-of-tolerance lists, one line each, the row, file name, feature, the rule that\n"
    "found it (ACT, DEV, EXC), the value, the limits it was held against and the excess.";

// What RESULT may be, by what this build reads.
constexpr const char* kInputWithWorkbooks =
    "RESULT is any result file quelt-extract writes: comma-separated (csv), with decimal\n"
    "commas (csv-decimal-comma: told by its byte-order mark and the ';' between cells) or\n"
    "a workbook (xlsx: its Results sheet); RESULT - reads it from standard input. A last\n"
    "row without line end, whose writing was cut off, is left out of the figures, with a\n"
    "note on standard error.";
constexpr const char* kInputWithoutWorkbooks =
    "RESULT is a comma-separated result file (csv) or one with decimal commas\n"
    "(csv-decimal-comma: told by its byte-order mark and the ';' between cells); RESULT -\n"
    "reads it from standard input. A last row without line end, whose writing was cut\n"
    "off, is left out of the figures, with a note on standard error.";

// The RESULT paragraph is chosen at run time, so that --help offers xlsx only where
// results::ReadsWorkbooks() says it can be read.
std::string Description() {
    return std::string(kDescription) + "\n\n" +
           (results::ReadsWorkbooks() ? kInputWithWorkbooks : kInputWithoutWorkbooks);
}

constexpr const char* kFooter =
    "Exit codes:\n"
    "  0  the report was printed (with --check: no value out of tolerance)\n"
    "  1  RESULT could not be read (\"Error Opening Result File\", \"Error Reading Result\n"
    "     File\"), is no result file (\"Not a Result File\"), or writing the report failed\n"
    "  5  --check: a value is out of tolerance\n"
    " 64  the command line was wrong\n"
    "\n"
    "Messages go to standard error, each starting with \"quelt-report: \".";

// The initial values are the defaults: an option left off the command line leaves its field
// untouched. Result needs none, as Run makes it required.
struct TReportCommandLine {
    std::string Format = "text";
    bool OutOfTolerance = false;
    bool Check = false;
    std::string Result;
};

// Any other name gives Text without an error. Run admits only the three names, so a format added
// to its list must be added here too, or it would print as text.
results::TFormat FormatOf(std::string_view name) {
    if (name == "csv") return results::TFormat::Csv;
    if (name == "json") return results::TFormat::Json;
    return results::TFormat::Text;
}

// RESULT "-": the result comes on standard input.
constexpr std::string_view kStandardInput = "-";
constexpr std::string_view kStandardInputLabel = "standard input";

// Reads, notes an unfinished row, prints, and only then judges for --check, so the report is on
// standard output even when the exit code is 5.
int Report(const TReportCommandLine& options) {
    results::TResults read;
    results::TReadError error;
    const bool standardInput = options.Result == kStandardInput;
    // Stands for the input in the messages and in the report source, so that "-" shows as
    // "standard input".
    const std::string label(standardInput ? kStandardInputLabel : options.Result);
    bool readWell = false;
    if (standardInput) {
        results::TStandardInput in;
        readWell = results::ReadResults(in.Stream(), read, error);
    } else {
        readWell = results::ReadResults(os::PathFromBytes(options.Result), read, error);
    }
    if (!readWell) {
        std::string reason = error.Reason;
        // Only a missing reason is filled in; one that the reader gave is kept.
        if (error.Failure == results::TReadFailure::NotAResult && reason.empty())
            reason = "the first cell is not \"File Name\"";
        Message(results::FailureText(error.Failure), label, reason);
        return kExitFailed;
    }
    // A note only: the run goes on and the exit code does not change. It goes to standard error,
    // so csv or json on standard output stays parseable.
    if (read.Table.HasUnfinishedRow())
        Message("Unfinished last row", label,
                "the row of \"" + std::string(read.Table.UnfinishedRowName()) +
                    "\" has no line end (its writing was cut off): left out of the figures");
    // A reference into `read`, which must therefore live until the last use of the summary below.
    const results::TSummary& summary = read.Summary;
    const results::TReportSource source{read.Table, read.Verdicts, summary, label};

    std::string out;
    if (options.OutOfTolerance)
        results::AppendOutOfTolerance(out, source, FormatOf(options.Format));
    else
        results::AppendSummary(out, source, FormatOf(options.Format));
    // A failed write wins over --check: the run then ends with 1, even if values are out of
    // tolerance.
    if (!WriteOut(out)) return kExitFailed;

    // With OutTotal 3 and OutRows 1 on standard input the line reads "quelt-report: Out of
    // tolerance: standard input: 3 values in 1 row". Without --check such a result still ends with
    // 0.
    if (options.Check && summary.OutTotal > 0) {
        Message("Out of tolerance", label,
                std::to_string(summary.OutTotal) + (summary.OutTotal == 1 ? " value" : " values") +
                    " in " + std::to_string(summary.OutRows) +
                    (summary.OutRows == 1 ? " row" : " rows"));
        return kExitOutOfTolerance;
    }
    return kExitOk;
}

}  // namespace

static int Run(const quelt::os::TArguments& arguments) {
    CLI::App app{Description(), "quelt-report"};
    // An argument beginning with '/' is a path, on Windows too.
    app.allow_windows_style_options(false);
    app.footer(kFooter);
    app.set_version_flag("--version", quelt::cli::VersionText(kProgram),
                         "Print the version and exit");

    // CLI11 keeps references to these fields and fills them in parse, so the struct must outlive
    // that call.
    TReportCommandLine options;
    // IsMember compares case as written: "CSV" is refused in parse and ends with 64.
    app.add_option("--format", options.Format, "Output format: text (default), csv or json")
        ->check(CLI::IsMember({"text", "csv", "json"}));
    app.add_flag("--out-of-tolerance", options.OutOfTolerance,
                 "List each value out of tolerance instead of the summary");
    app.add_flag("--check", options.Check, "Exit with 5 when a value is out of tolerance");
    app.add_option("RESULT", options.Result, "Result file to report on; - for standard input")
        ->required();

    try {
        app.parse(arguments.Count(), arguments.Values());
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help and --version as exceptions too, with exit code 0; app.exit prints
        // their text. Real errors get the tools' own message form and 64 in place of CLI11's
        // codes.
        if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
        Message(e.what());
        Message("Run with --help for more information.");
        return kExitUsage;
    }
    // Replaces a pattern by its single match, so Report gets one path. On false the argument is
    // unchanged, and the message shows it as it was typed.
    if (!quelt::cli::ExpandedArgument(options.Result)) {
        Message("RESULT", options.Result + " matches several files; name one result file");
        Message("Run with --help for more information.");
        return kExitUsage;
    }
    return Report(options);
}

int main(int argc, char** argv) {
    return quelt::cli::RunTool(kProgram, argc, argv, Run);
}
