// quelt-report as a user runs it: exit codes, formats, and messages on
// standard error.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "tests/support/print_case.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_launch.h"

namespace quelt {
namespace {

namespace fs = std::filesystem;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using testing_support::ShellQuote;
using testing_support::TScratchDir;

// Four limits follow from the nominal: 25.000 + 0.020 = 25.020 and 25.000 - 0.020 = 24.980. So
// 25.012 passes and 25.031 is out by 0.011, the Excess that the table expects. The quoted name
// holds a comma, so a reader that splits at each comma would shift the columns. The error line has
// no values but still counts as a row: 3 rows, 1 of them an error row.
constexpr std::string_view kOutOfTolerance =
    "File Name,ADR:10 SY:X ACT,ADR:10 SY:X NOM,ADR:10 SY:X UTOL,ADR:10 SY:X LTOL\r\n"
    "p1.dat,25.012,25.000,0.020,-0.020\r\n"
    "\"p,2.dat\",25.031,25.000,0.020,-0.020\r\n"
    "Error in processing header for p3.dat\r\n";
// The second value lies exactly on the upper limit and must count as inside, since CheckAllIn
// expects exit code 0. Lines end in LF alone here, so both line ends are covered.
constexpr std::string_view kInTolerance =
    "File Name,ADR:10 SY:X ACT,ADR:10 SY:X NOM,ADR:10 SY:X UTOL,ADR:10 SY:X LTOL\n"
    "p1.dat,25.012,25.000,0.020,-0.020\n"
    "p2.dat,25.020,25.000,0.020,-0.020\n";

// Gives each test its own folder of input files and runs the real tool in it through the shell.
// RunTool leaves the two outputs in files there, which Stdout and Stderr read back, so a run must
// come first and the next run replaces what they return. It does not derive from a gtest class, so
// that both the table test and the single tests can add it to their own gtest base.
class ReportCli {
  protected:
    ReportCli() {
        dir_.Put("out.txt", kOutOfTolerance);
        dir_.Put("in.txt", kInTolerance);
        dir_.Put("data.dat", "PART A\r\nADR|NAME\r\n");
        dir_.Put("sub/in.txt", kInTolerance);
        dir_.Put("Prüfung €.txt", kInTolerance);
        // The added row has neither its remaining cells nor a line end, as when writing stops in
        // the middle of a value.
        dir_.Put("torn.txt", std::string(kInTolerance) + "p3.dat,-0.0");
        // The same values as in.txt, with a byte order mark, semicolons and decimal commas. The
        // mark stands in a literal of its own because a \x escape takes every hex digit that
        // follows: joined to "File", the F would become part of \xBF.
        dir_.Put("in.csv",
                 "\xEF\xBB\xBF"
                 "File Name;ADR:10 SY:X ACT;ADR:10 SY:X NOM;ADR:10 SY:X UTOL;ADR:10 SY:X LTOL\r\n"
                 "p1.dat;25,012;25,000;0,020;-0,020\r\np2.dat;25,020;25,000;0,020;-0,020\r\n");
    }

    // Runs the tool in the scratch folder with `args` ('|' between two, each
    // as Expand gives it), standard input from the file `input` if given.
    int RunTool(std::string_view args, std::string_view input = {}) {
        // With cd first, relative names in a case mean files in the scratch folder. With exec the
        // tool's launch takes the place of the shell, so a signal that ends it shows in the status
        // instead of being turned into an exit code by the shell.
        std::string command = "cd " + ShellQuote(dir_.Text()) + " && exec " + Tool();
        // Empty `args` must skip the loop: one pass would hand the tool an empty argument, which
        // is not the same as none.
        for (std::size_t from = 0; !args.empty();) {
            const std::size_t bar = args.find('|', from);
            // For "--check|out.txt" the first pass takes 7 characters from 0, the second starts at
            // 8. There `bar` is npos, and substr cuts the huge count down to the end of the text.
            // Splitting comes before Expand, so a '|' in the folder's path would not split an
            // argument.
            command += " " + ShellQuote(Expand(args.substr(from, bar - from)));
            if (bar == std::string_view::npos) break;
            from = bar + 1;
        }
        // The shell opens this after the cd, so `input` is a name in the scratch folder. It is not
        // passed through Expand.
        if (!input.empty()) command += " <" + ShellQuote(std::string(input));
        command += " >" + ShellQuote(dir_.File("stdout")) + " 2>" + ShellQuote(dir_.File("stderr"));
        const int status = std::system(command.c_str());
#ifndef _WIN32
        // POSIX system() returns a wait status, not the exit code, so it has to be decoded. The -1
        // for a run that did not exit by itself equals no exit code a case expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
        return status;
#endif
    }

    // The words that start the tool, quoted for sh.
    static std::string Tool() {
        return testing_support::ShellWords(testing_support::ToolLaunch(QUELT_REPORT_BIN));
    }
    // A case's text in this run: "{root}" is the scratch folder, "{/}" the
    // path separator (see ToolText).
    std::string Expand(std::string_view text) const {
        return testing_support::ToolText(text, dir_.Path());
    }
    std::string Stdout() const {
        return ReadBytes(dir_.Path() / "stdout");
    }
    std::string Stderr() const {
        return ReadBytes(dir_.Path() / "stderr");
    }

    TScratchDir dir_;
};

struct ReportCliCase {
    const char* Name;
    std::string_view Args;
    int Exit;
    // Empty means that nothing at all may be written, not that any output will do.
    std::string_view Stdout;             // the start of standard output
    std::string_view Stderr;             // all of standard error
    const char* NotOnWindows = nullptr;  // why the case cannot hold for the Windows build
    // Stands after NotOnWindows, so a case that sets it has to give nullptr for that one first.
    std::string_view Stdin = {};         // the file standard input comes from
};

// The exit codes follow a pattern: 5 only when --check finds a value out of tolerance, 1 when the
// result cannot be read, 64 for a wrong command line. The same out.txt without --check gives 0. An
// unfinished last row leaves the code at 0 and is told on standard error alone. For in.txt's
// values the mean is (25.012 + 25.020) / 2 = 25.016 and s is 0.008 / √2, about 0.00566.
constexpr ReportCliCase kReportCliCases[] = {
    {"Summary", "out.txt", 0, "Result file: out.txt\nRows: 3 (1 error row)\n", ""},
    {"CheckFindsOut", "--check|out.txt", 5, "Result file: out.txt\n",
     "quelt-report: Out of tolerance: out.txt: 1 value in 1 row\n"},
    {"CheckAllIn", "--check|in.txt", 0, "Result file: in.txt\n", ""},
    {"OutOfToleranceCsv", "--out-of-tolerance|--format|csv|out.txt", 0,
     "Row,File,Feature,Rule,Value,Lower,Upper,Excess\r\n"
     "2,\"p,2.dat\",ADR:10 SY:X,ACT,25.031,24.980,25.020,0.011\r\n",
     ""},
    {"OutOfToleranceWithCheck", "--format=json|--check|--out-of-tolerance|out.txt", 5,
     "{\n  \"file\": \"out.txt\",\n  \"outOfTolerance\": [\n    {\"row\": 2,",
     "quelt-report: Out of tolerance: out.txt: 1 value in 1 row\n"},
    {"SummaryCsv", "--format|csv|in.txt", 0, "Feature,Kind,n,Mean,s,", ""},
    {"SummaryJson", "--format|json|in.txt", 0, "{\n  \"file\": \"in.txt\",\n  \"rows\": 2,", ""},
    {"MissingFile", "{root}{/}none.txt", 1, "",
     "quelt-report: Error Opening Result File: {root}{/}none.txt: No such file or directory\n"},
    {"MissingFolder", "no{/}none.txt", 1, "",
     "quelt-report: Error Opening Result File: no{/}none.txt: No such file or directory\n"},
    {"InASubfolder", "sub{/}in.txt", 0, "Result file: sub{/}in.txt\nRows: 2\n", ""},
    {"AtAnAbsolutePath", "--check|{root}{/}sub{/}in.txt", 0, "Result file: {root}{/}sub{/}in.txt\n",
     ""},
    {"NonAsciiName", "Prüfung €.txt", 0, "Result file: Prüfung €.txt\nRows: 2\n", ""},
    {"MissingNonAsciiName", "nö.txt", 1, "",
     "quelt-report: Error Opening Result File: nö.txt: No such file or directory\n"},
    {"Folder", ".", 1, "", "quelt-report: Error Opening Result File: .: Is a directory\n"},
    {"NotAResult", "data.dat", 1, "",
     "quelt-report: Not a Result File: data.dat: the first cell is not \"File Name\"\n"},
    {"NoResult", "", 64, "",
     "quelt-report: RESULT is required\nquelt-report: Run with --help for more information.\n"},
    {"UnknownFormat", "--format|xml|out.txt", 64, "",
     "quelt-report: --format: xml not in {text,csv,json}\n"
     "quelt-report: Run with --help for more information.\n"},
    {"UnknownOption", "--verbose|out.txt", 64, "",
     "quelt-report: The following argument was not expected: --verbose\n"
     "quelt-report: Run with --help for more information.\n"},
    {"TwoResults", "out.txt|in.txt", 64, "",
     "quelt-report: The following argument was not expected: in.txt\n"
     "quelt-report: Run with --help for more information.\n"},
    {"Version", "--version", 0, "quelt-report " QUELT_REPORT_VERSION "\n", ""},
    // A last row without line end was cut off in its writing: its "-0.0" is
    // no value.
    {"TornLastRow", "torn.txt", 0,
     "Result file: torn.txt\nRows: 2\nUnfinished last row left out: p3.dat (no line end)\n"
     "Features: 1 in 4 value columns\nOut of tolerance: 0 values in 0 rows\n\n"
     "Feature      Kind  n    Mean        s     Min     Max  Range   Lower   Upper       Cp"
     "      Cpk  Judged  Out  Out %  Note\n"
     "ADR:10 SY:X  ACT   2  25.016  0.00566  25.012  25.020  0.008",
     "quelt-report: Unfinished last row: torn.txt: the row of \"p3.dat\" has no line end (its "
     "writing was cut off): left out of the figures\n"},
    {"TornLastRowJson", "--format|json|torn.txt", 0,
     "{\n  \"file\": \"torn.txt\",\n  \"rows\": 2, \"errorRows\": 0, \"malformedRows\": 0, "
     "\"unfinishedRows\": 1,",
     "quelt-report: Unfinished last row: torn.txt: the row of \"p3.dat\" has no line end (its "
     "writing was cut off): left out of the figures\n"},
    {"DecimalCommaCsv", "--check|in.csv", 0,
     "Result file: in.csv\nRows: 2\nFeatures: 1 in 4 value columns\n"
     "Out of tolerance: 0 values in 0 rows\n\n"
     "Feature      Kind  n    Mean        s     Min     Max  Range   Lower   Upper       Cp"
     "      Cpk  Judged  Out  Out %  Note\n"
     "ADR:10 SY:X  ACT   2  25.016  0.00566  25.012  25.020  0.008",
     ""},
    {"StandardInput", "--check|-", 5, "Result file: standard input\nRows: 3 (1 error row)\n",
     "quelt-report: Out of tolerance: standard input: 1 value in 1 row\n", nullptr, "out.txt"},
    {"StandardInputEmpty", "-", 1, "",
     "quelt-report: Not a Result File: standard input: the first cell is not \"File Name\"\n",
     nullptr, "empty.txt"},
};

class ReportCliTest : public ReportCli, public testing::TestWithParam<ReportCliCase> {};

TEST_P(ReportCliTest, Runs) {
    const ReportCliCase& c = GetParam();
    if (c.NotOnWindows != nullptr) QUELT_NOT_ON_WINDOWS(c.NotOnWindows);
    // Read by StandardInputEmpty through its Stdin.
    dir_.Put("empty.txt", "");
    EXPECT_EQ(RunTool(c.Args, c.Stdin), c.Exit);
    const std::string expected = Expand(c.Stdout);
    // If the output is shorter than `expected`, substr gives all of it and the comparison still
    // fails.
    EXPECT_EQ(Stdout().substr(0, expected.size()), expected);
    // The comparison above holds for any output when the expected start is empty, so this case
    // needs its own check.
    if (c.Stdout.empty()) {
        EXPECT_EQ(Stdout(), "");
    }
    EXPECT_EQ(Stderr(), Expand(c.Stderr));
}

INSTANTIATE_TEST_SUITE_P(Cli, ReportCliTest, testing::ValuesIn(kReportCliCases),
                         quelt::testing_support::CaseName);

// For tests that run the tools several times in one folder or build their own command line.
class ReportCliRun : public ReportCli, public testing::Test {};

TEST_F(ReportCliRun, Help) {
    EXPECT_EQ(RunTool("--help"), 0);
    // Only fragments are looked for, so the help text can be reworded or laid out anew around
    // them.
    for (const char* text : {"--format", "--out-of-tolerance", "--check", "RESULT", "Exit codes",
                             "64", "limits vary", "NOM + UTOL"})
        EXPECT_NE(Stdout().find(text), std::string::npos) << text;
    EXPECT_EQ(Stderr(), "");
}

// One run of quelt-extract over the example lot, written as CSV, as
// decimal-comma CSV and as a workbook, and handed over through a pipe: the
// same summary from each (after the line that names the file).
TEST_F(ReportCliRun, SameSummaryFromEveryFormatOfOneRun) {
    const std::string lot = testing_support::ToolPath(fs::path(QUELT_EXAMPLES_DIR) / "lot");
    const std::string separator(testing_support::ToolSeparator());
    const std::string run = ShellQuote(lot + separator + "lot.cfg");
    // Quoted, so the shell leaves the star alone and quelt-extract itself has to expand the
    // pattern.
    const std::string data = ShellQuote(lot + separator + "*.dat");
    const std::string extract =
        testing_support::ShellWords(testing_support::ToolLaunch(QUELT_EXTRACT_BIN)) + " --quiet ";
    const auto shell = [this](const std::string& command) {
        return std::system(("cd " + ShellQuote(dir_.Text()) + " && " + command).c_str());
    };
    // Drops the first line, which differs with the input's name: in "Result file: r.txt\n" the
    // line end is at 18, so the rest starts at 19. Without a line end, npos + 1 wraps to 0 and the
    // whole text stays.
    const auto summary = [this] {
        const std::string out = Stdout();
        return out.substr(std::min(out.size(), out.find('\n') + 1));
    };
    // ASSERT, because the runs below need these files and their summary to compare with.
    ASSERT_EQ(shell(extract + "--format csv " + run + " r.txt " + data), 0);
    ASSERT_EQ(shell(extract + "--format csv-decimal-comma " + run + " r.csv " + data), 0);
    ASSERT_EQ(RunTool("r.txt"), 0);
    const std::string csv = summary();
    // Ties the reference to a known figure, so that the comparisons below cannot pass on equal but
    // empty summaries.
    EXPECT_NE(csv.find("Out of tolerance: 1 value in 1 row\n"), std::string::npos) << csv;

    EXPECT_EQ(RunTool("r.csv"), 0);
    EXPECT_EQ(summary(), csv) << "decimal-comma CSV";
    EXPECT_EQ(RunTool("-", "r.txt"), 0);
    EXPECT_EQ(Stdout(), "Result file: standard input\n" + csv) << "standard input";
    // The shell gives the status of the last command in a pipe, so this 0 is quelt-report's. A
    // failed quelt-extract would show in the summary instead. The redirections name the files that
    // Stdout and Stderr read.
    EXPECT_EQ(shell(extract + run + " - " + data + " | " + Tool() + " - >stdout 2>stderr"), 0);
    EXPECT_EQ(summary(), csv) << "through a pipe";
    EXPECT_EQ(Stderr(), "");

    // The workbook, which the Windows build writes but does not read.
    ASSERT_EQ(shell(extract + run + " r.xlsx " + data), 0);
    if (testing_support::ToolsOnWindows()) {
        EXPECT_EQ(RunTool("r.xlsx"), 1);
        EXPECT_EQ(Stderr(),
                  "quelt-report: Not a Result File: r.xlsx: a workbook (xlsx), which this build "
                  "cannot read; save its Results sheet as CSV\n");
        return;
    }
    EXPECT_EQ(RunTool("r.xlsx"), 0);
    EXPECT_EQ(summary(), csv) << "workbook";
    // Standard input carries no file name, so the workbook cannot be told by its ending here.
    EXPECT_EQ(RunTool("-", "r.xlsx"), 0);
    EXPECT_EQ(summary(), csv) << "workbook on standard input";
}

#ifndef _WIN32
TEST_F(ReportCliRun, FullDiskIsAnError) {
    // Shows first that out.txt can be reported, so the failure below comes from the output and not
    // from the input.
    EXPECT_EQ(RunTool("out.txt"), 0);
    // Built by hand because RunTool sends standard output to a file in the folder. Every write to
    // /dev/full fails with ENOSPC, as on a full disk, while the message still reaches the file
    // that Stderr reads.
    const std::string command =
        "cd " + ShellQuote(dir_.Text()) + " && " + Tool() + " out.txt >/dev/full 2>stderr";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(Stderr(), "quelt-report: Error Writing Report: No space left on device\n");
}
#endif

}  // namespace
}  // namespace quelt
