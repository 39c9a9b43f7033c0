// quelt-config as a user runs it: its output, messages and exit codes, and a
// round trip through quelt-extract.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/core/extract/engine_test_util.h"
#include "tests/support/print_case.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_launch.h"

namespace quelt {
namespace {

namespace fs = std::filesystem;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using testing_support::ShellQuote;
using testing_support::ToolText;
using testing_support::TScratchDir;
using testing_util::Lines;

// Drives the command-line tools as child processes in a scratch folder and compares their bytes,
// messages and exit status with literal texts. A shared base fills the folder with small data and
// config files, starts a tool through the shell and sends its streams to files, which the tests
// read back. One parameterized test runs a table of single commands that leave the folder's main
// files alone; separate tests chain several runs, where one run's file or printed hint feeds the
// next. Each ordinary run overwrites the captured streams, so output has to be read or copied
// before the next run.
const std::string kPart = Lines(
    "MEASUREMENT REPORT\r\nADR|\r\n"
    "  10~BORE 1~X~25.012~25.000~0.020~-0.020~0.012\r\n"
    "    ~BORE 1~Y~40.003~40.000~~~0.003\r\n"
    "  20~FLANGE~D~80,110\r\n"
    "  30~RADIUS~R~5.020~~~~~1\r\n");
// A feature line with no ADR| line before it, so reading fails at the header. It is the
// counterpart of headonly.dat, which has the header and no features and is read without error.
const std::string kNoHeader = Lines("MEASUREMENT REPORT\r\n  10~BORE 1~X~25.012\r\n");
// Every feature of kPart, ACT and DEV wanted.
constexpr std::string_view kConfigOfPart =
    "Features of part.dat\r\n4\r\n  10\tX\tX\t \t \t \tX\t \r\n  10\tY\tX\t \t \t \tX\t \r\n"
    "  20\tD\tX\t \t \t \tX\t \r\n  30\tR\tX\t \t \t \tX\t \r\n";

// Not derived from testing::Test on purpose: it is combined with TestWithParam in one class and
// with Test in another, and both of those already bring in testing::Test. Deriving here as well
// would give the test classes two Test bases. As the first base it is constructed first, so the
// files exist before a test body starts.
class QueltConfig {
  protected:
    // Writes the input files for each test object anew. GoogleTest creates a fresh object per
    // test, so a test may overwrite or adjust part.cfg without affecting another.
    QueltConfig() {
        dir_.Put("part.dat", kPart);
        dir_.Put("nohead.dat", kNoHeader);
        dir_.Put("headonly.dat", "ADR|\r\n");
        // A count of 0 makes this a valid config without entries: checked against part.dat, all
        // four features are "not in the config" and the exit code is still 0. It also serves as
        // the existing file that `new` must refuse to replace.
        dir_.Put("old.cfg", "old\r\n0\r\n");
        dir_.Put("part.cfg", kConfigOfPart);
        // The count of -1 makes the config invalid, which is reported with the file name but
        // without a system error text, unlike a config that is not there.
        dir_.Put("negative.cfg", "d\r\n-1\r\n");
        // The same content under a folder, for messages that must repeat a path as typed and for
        // patterns that match exactly one file there.
        dir_.Put("sub/part.dat", kPart);
        dir_.Put("Prüfteil €.dat", kPart);
    }

    // Runs `program` in the scratch folder with the arguments ('|' between
    // two, each as ToolText gives it); standard output and error go to files.
    int RunTool(std::string_view args, const char* program = QUELT_CONFIG_BIN,
                std::string_view redirect = "") {
        // The cd lets the arguments be relative names, which the tools repeat in their messages.
        // With exec the tool takes the shell's place, so a tool ended by a signal shows up as such
        // in the status instead of as an ordinary exit code of the shell.
        std::string command = "cd " + ShellQuote(dir_.Text()) + " && exec " +
                              testing_support::ShellWords(testing_support::ToolLaunch(program));
        // An empty `args` adds no argument at all, which the NoCommand case needs. Otherwise the
        // loop ends at the last piece, not at the end of the text, so two bars in a row pass an
        // empty argument: "--description||--force" gives --description an empty value.
        for (std::size_t from = 0; !args.empty();) {
            const std::size_t bar = args.find('|', from);
            // For the last piece `bar` is npos and the length is huge, but substr cuts it at the
            // end of the text. Quoting keeps the shell from expanding patterns, so "*.dat" reaches
            // the tool as written.
            command += " " + ShellQuote(ToolText(args.substr(from, bar - from), dir_.Path()));
            if (bar == std::string_view::npos) break;
            from = bar + 1;
        }
        // A given redirect replaces the one to stdout.txt, so after such a run Stdout() does not
        // show that run's output.
        command +=
            redirect.empty() ? " >" + ShellQuote(dir_.File("stdout.txt")) : std::string(redirect);
        command += " 2>" + ShellQuote(dir_.File("stderr.txt"));
        const int status = std::system(command.c_str());
        // -1 stands for a tool that did not exit normally. An exit status lies between 0 and 255,
        // so it can't be mistaken for an expected code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Holds the output of the latest run without a redirect of its own; the shell empties the file
    // when the next such run starts.
    std::string Stdout() const { return ReadBytes(dir_.Path() / "stdout.txt"); }
    std::string Stderr() const { return ReadBytes(dir_.Path() / "stderr.txt"); }
    std::string File(std::string_view name) const { return ReadBytes(dir_.Path() / name); }
    // The text of a case's output or message in this run.
    std::string Expected(std::string_view text) const { return ToolText(text, dir_.Path()); }

    // The folder belongs to one test object, and both the input files and the captured streams
    // live in it.
    TScratchDir dir_;
};

struct CliCase {
    const char* Name;
    // Arguments joined with '|', as RunTool splits them. Here and in `out` and `err`, {root} and
    // {/} go through ToolText with the same folder, so a path typed in the command and its echo in
    // a message come out alike.
    std::string_view args;
    // In the table 0 is success, 1 a file that can't be read, written or used, and 64 a wrong
    // command line. The code 6, for config entries missing from a data file, turns up in the
    // separate tests.
    int exitCode;
    // The complete standard output, compared byte for byte; an empty text demands that nothing was
    // printed.
    std::string_view out;
    std::string_view err;
    const char* notOnWindows = nullptr;  // why the case cannot hold for the Windows build
};

// A row must leave no new.cfg and must not change old.cfg or part.dat, since the test checks all
// three after each run; a `new` that succeeds therefore belongs in a separate test. Where a check
// meets both missing entries and unreadable files, the exit code is 1, yet the findings of the
// readable files are still listed on standard output.
constexpr CliCase kCliCases[] = {
    {"FeaturesTable", "features|part.dat", 0,
     " ADR  SY  NAME                  VALUES\n"
     "  10  X   BORE 1                ACT NOM UTOL LTOL DEV\n"
     "  10  Y   BORE 1                ACT NOM           DEV\n"
     "  20  D   FLANGE                ACT\n"
     "  30  R   RADIUS                ACT                   EXC\n",
     ""},
    {"FeaturesCsv", "features|--format|csv|part.dat", 0,
     "ADR,SY,NAME,ACT,NOM,UTOL,LTOL,DEV,EXC\n10,X,BORE 1,25.012,25.000,0.020,-0.020,0.012,\n"
     "10,Y,BORE 1,40.003,40.000,,,0.003,\n20,D,FLANGE,\"80,110\",,,,,\n"
     "30,R,RADIUS,5.020,,,,,1\n",
     ""},
    {"FeaturesJsonOfAHeaderOnly", "features|--format|json|headonly.dat", 0,
     "{\"file\":\"headonly.dat\",\"features\":[],\"repeated_lines\":0}\n", ""},
    {"FeaturesNoHeader", "features|nohead.dat", 1, "",
     "quelt-config: Error in processing header for nohead.dat\n"},
    {"FeaturesMissingFile", "features|none.dat", 1, "",
     "quelt-config: none.dat: No such file or directory\n"},
    {"FeaturesFolder", "features|.", 1, "", "quelt-config: .: Is a directory\n"},
    {"FeaturesMissingFileByAbsolutePath", "features|{root}{/}none.dat", 1, "",
     "quelt-config: {root}{/}none.dat: No such file or directory\n"},
    {"FeaturesSubfolderIsADirectory", "features|.{/}sub", 1, "",
     "quelt-config: .{/}sub: Is a directory\n"},
    {"FeaturesUnknownFormat", "features|--format|xml|part.dat", 64, "",
     "quelt-config: --format: xml not in {table,csv,json}\n"
     "quelt-config: Run with --help for more information.\n"},
    {"NoCommand", "", 64, "",
     "quelt-config: A subcommand is required\n"
     "quelt-config: Run with --help for more information.\n"},
    {"Version", "--version", 0, "quelt-config 1.1.0\n", ""},
    {"NewRefusesAnExistingConfig", "new|--kinds|ACT|part.dat|old.cfg", 1, "",
     "quelt-config: old.cfg: not replaced without --force: File exists\n"},
    {"NewUnknownKind", "new|--kinds|ACT,DEVIATION|part.dat|new.cfg", 64, "",
     "quelt-config: --kinds: 'DEVIATION' is none of ACT, NOM, UTOL, LTOL, DEV, EXC\n"},
    {"NewBadFeatureName", "new|--kinds|ACT|--features|10/X,10|part.dat|new.cfg", 64, "",
     "quelt-config: --features: '10' is not ADR/SY, as in 10/X\n"},
    {"NewFeatureNotInTheFile", "new|--kinds|ACT|--features|10/X,10/x,40/Q|part.dat|new.cfg", 1, "",
     "quelt-config: no feature 10/x in part.dat\nquelt-config: no feature 40/Q in part.dat\n"},
    {"NewDescriptionOfTwoLines", "new|--kinds|ACT|--description|a\nb|part.dat|new.cfg", 64, "",
     "quelt-config: --description: a description is one line, without CR, LF or Ctrl-Z\n"},
    {"NewDescriptionTooLong",
     "new|--kinds|ACT|--description|"
     "12345678901234567890123456789012345678901234567890123456789012345678901234567890|"
     "part.dat|new.cfg",
     64, "", "quelt-config: --description: longer than the 79 characters a config file keeps\n"},
    {"NewOfAFileWithoutFeatures", "new|--kinds|ACT|headonly.dat|new.cfg", 1, "",
     "quelt-config: No Records to Save: headonly.dat has no features\n"},
    {"NewOfAFileWithoutHeader", "new|--kinds|ACT|nohead.dat|new.cfg", 1, "",
     "quelt-config: Error in processing header for nohead.dat\n"},
    {"NewIntoAMissingFolder", "new|--kinds|ACT|part.dat|no{/}new.cfg", 1, "",
     "quelt-config: File open error: no{/}new.cfg: No such file or directory\n"},
    {"NewNeverOverTheDataFile", "new|--kinds|ACT|--force|part.dat|.{/}part.dat", 1, "",
     "quelt-config: .{/}part.dat: is the data file, not replaced\n"},
    {"NewNeverOverTheDataFileByItsAbsolutePath",
     "new|--kinds|ACT|--force|sub{/}part.dat|{root}{/}sub{/}part.dat", 1, "",
     "quelt-config: {root}{/}sub{/}part.dat: is the data file, not replaced\n"},
    {"NewRefusesAnExistingConfigByItsAbsolutePath",
     "new|--kinds|ACT|{root}{/}part.dat|{root}{/}old.cfg", 1, "",
     "quelt-config: {root}{/}old.cfg: not replaced without --force: File exists\n"},
    {"NewWithoutKinds", "new|part.dat|new.cfg", 64, "",
     "quelt-config: --kinds is required\nquelt-config: Run with --help for more information.\n"},
    {"CheckEverythingFound", "check|part.cfg|part.dat", 0, "", ""},
    {"CheckFeaturesNotInTheConfig", "check|old.cfg|part.dat", 0,
     "part.dat: not in the config: 10/X BORE 1\npart.dat: not in the config: 10/Y BORE 1\n"
     "part.dat: not in the config: 20/D FLANGE\npart.dat: not in the config: 30/R RADIUS\n",
     ""},
    {"CheckNamesTheDataFileAsGiven", "check|old.cfg|sub{/}part.dat", 0,
     "sub{/}part.dat: not in the config: 10/X BORE 1\nsub{/}part.dat: not in the config: 10/Y BORE "
     "1\n"
     "sub{/}part.dat: not in the config: 20/D FLANGE\nsub{/}part.dat: not in the config: 30/R "
     "RADIUS\n",
     ""},
    {"CheckNamesANonAsciiDataFileAsGiven", "check|part.cfg|Prüfteil €.dat|nö.dat", 1, "",
     "quelt-config: nö.dat: No such file or directory\n"},
    {"CheckConfigMissingInAFolder", "check|{root}{/}no{/}none.cfg|part.dat", 1, "",
     "quelt-config: Error Processing Config File: {root}{/}no{/}none.cfg: No such file or "
     "directory\n"},
    {"CheckConfigMissing", "check|none.cfg|part.dat", 1, "",
     "quelt-config: Error Processing Config File: none.cfg: No such file or directory\n"},
    {"CheckConfigInvalid", "check|negative.cfg|part.dat", 1, "",
     "quelt-config: Error Processing Config File: negative.cfg\n"},
    {"CheckUnreadableWinsOverMissing", "check|part.cfg|headonly.dat|nohead.dat|none.dat", 1,
     "headonly.dat: missing: 10/X\nheadonly.dat: missing: 10/Y\nheadonly.dat: missing: 20/D\n"
     "headonly.dat: missing: 30/R\n",
     "quelt-config: Error in processing header for nohead.dat\n"
     "quelt-config: none.dat: No such file or directory\n"},
    {"CheckByFileListsEntriesInNoDataFile",
     "check|--by-file|part.cfg|headonly.dat|nohead.dat|none.dat", 1,
     "headonly.dat: missing: 10/X\nheadonly.dat: missing: 10/Y\nheadonly.dat: missing: 20/D\n"
     "headonly.dat: missing: 30/R\nin no data file: 10/X\nin no data file: 10/Y\n"
     "in no data file: 20/D\nin no data file: 30/R\n",
     "quelt-config: Error in processing header for nohead.dat\n"
     "quelt-config: none.dat: No such file or directory\n"},
    // A pattern the shell was not to expand, as quelt-extract takes it:
    // letters of any case.
    {"CheckAQuotedPattern", "check|old.cfg|sub{/}*.DAT", 0,
     "sub{/}part.dat: not in the config: 10/X BORE 1\nsub{/}part.dat: not in the config: 10/Y BORE "
     "1\n"
     "sub{/}part.dat: not in the config: 20/D FLANGE\nsub{/}part.dat: not in the config: 30/R "
     "RADIUS\n",
     ""},
    {"CheckAPatternMatchingNothing", "check|part.cfg|part.dat|sub{/}*.txt", 1, "",
     "quelt-config: sub{/}*.txt: No such file or directory\n"},
    {"FeaturesOfAQuotedPattern", "features|--format|csv|sub{/}p?rt.*", 0,
     "ADR,SY,NAME,ACT,NOM,UTOL,LTOL,DEV,EXC\n10,X,BORE 1,25.012,25.000,0.020,-0.020,0.012,\n"
     "10,Y,BORE 1,40.003,40.000,,,0.003,\n20,D,FLANGE,\"80,110\",,,,,\n"
     "30,R,RADIUS,5.020,,,,,1\n",
     ""},
    {"FeaturesOfAPatternOfSeveralFiles", "features|*.dat", 64, "",
     "quelt-config: DATA: *.dat matches several files; name one data file\n"
     "quelt-config: Run with --help for more information.\n"},
    {"CheckWithoutData", "check|part.cfg", 64, "",
     "quelt-config: DATA is required\nquelt-config: Run with --help for more information.\n"},
};

class CliTest : public QueltConfig, public testing::TestWithParam<CliCase> {};

TEST_P(CliTest, Runs) {
    const CliCase& c = GetParam();
    if (c.notOnWindows != nullptr) QUELT_NOT_ON_WINDOWS(c.notOnWindows);
    EXPECT_EQ(RunTool(c.args), c.exitCode);
    EXPECT_EQ(Stdout(), Expected(c.out));
    EXPECT_EQ(Stderr(), Expected(c.err));
    // The `new` rows are all refusals, so even a partly written config would be an error here.
    EXPECT_FALSE(fs::exists(dir_.Path() / "new.cfg"));
    // Guards the refusals to overwrite: old.cfg without --force, and part.dat even with --force
    // when it is named as the config under another spelling such as ./part.dat.
    EXPECT_EQ(File("old.cfg"), "old\r\n0\r\n");
    EXPECT_EQ(File("part.dat"), kPart);
}

INSTANTIATE_TEST_SUITE_P(QueltConfig, CliTest, testing::ValuesIn(kCliCases),
                         quelt::testing_support::CaseName);

class QueltConfigRun : public QueltConfig, public testing::Test {};

TEST_F(QueltConfigRun, NewWritesTheChosenFeatures) {
    // Kinds are accepted in small letters. Without --features all four features are taken, and
    // without --description the first line becomes "Features of part.dat".
    EXPECT_EQ(RunTool("new|--kinds|act,dev|part.dat|new.cfg"), 0);
    EXPECT_EQ(Stderr(), "");
    EXPECT_EQ(File("new.cfg"), kConfigOfPart);

    // Repeated options add up, and 30/R given twice yields one entry. The empty --description
    // leaves an empty first line, and --force is needed because the run above already made
    // new.cfg.
    EXPECT_EQ(RunTool("new|--kinds|EXC|--kinds|NOM|--features|30/R,10/X|--features|30/R|"
                      "--description||--force|part.dat|new.cfg"),
              0);
    // The order of the options doesn't matter: entries follow the data file and marks follow the
    // fixed columns ACT, NOM, UTOL, LTOL, DEV, EXC. So EXC and NOM put an X in the second and
    // sixth column, and the count is 2.
    EXPECT_EQ(File("new.cfg"),
              "\r\n2\r\n  10\tX\t \tX\t \t \t \tX\r\n  30\tR\t \tX\t \t \t \tX\r\n");

    // Through folders, as typed; the description names the data file alone.
    EXPECT_EQ(RunTool("new|--kinds|act,dev|sub{/}part.dat|{root}{/}sub{/}new.cfg"), 0);
    EXPECT_EQ(Stderr(), "");
    EXPECT_EQ(File("sub/new.cfg"), kConfigOfPart);
    EXPECT_EQ(RunTool("check|{root}{/}sub{/}new.cfg|sub{/}part.dat"), 0);
    EXPECT_EQ(Stdout(), "");
}

TEST_F(QueltConfigRun, FailedWriteOfTheListIsReported) {
    // On Linux /dev/full can be opened but refuses writes with "No space left on device". The tool
    // must notice that its output was lost and exit with 1 rather than 0.
    EXPECT_EQ(RunTool("features|part.dat", QUELT_CONFIG_BIN, " >/dev/full"), 1);
    EXPECT_EQ(Stderr(), "quelt-config: standard output: No space left on device\n");
}

TEST_F(QueltConfigRun, HelpNamesTheCommands) {
    EXPECT_EQ(RunTool("--help"), 0);
    for (const char* text : {"features", "new", "check", "Exit codes", "64"})
        EXPECT_NE(Stdout().find(text), std::string::npos) << text;
    EXPECT_EQ(RunTool("new|--help"), 0);
    for (const char* text : {"--kinds", "--features", "--description", "--force", "CONFIG",
                             "Values wanted of each feature: ACT,NOM,UTOL,LTOL,DEV,EXC\n"})
        EXPECT_NE(Stdout().find(text), std::string::npos) << text;
}

// Each row of the result holds the values the listing shows, in the order
// of the config; the check then finds everything, and exactly the one entry
// whose feature line was removed from a copy of the file.
TEST_F(QueltConfigRun, RoundTripThroughQueltExtract) {
    // Asserted, not expected, because the later steps read the files these runs produce.
    ASSERT_EQ(RunTool("new|--kinds|ACT,NOM,UTOL,LTOL,DEV,EXC|part.dat|all.cfg"), 0);
    ASSERT_EQ(RunTool("all.cfg|result.txt|part.dat", QUELT_EXTRACT_BIN), 0);
    ASSERT_EQ(RunTool("features|--format|csv|part.dat"), 0);
    std::string expected = "part.dat";
    // Copied because the check runs further down overwrite stdout.txt.
    const std::string csv = Stdout();
    // Starts after the heading line and goes from line to line. The output must end in a line
    // feed: then the last step lands on csv.size() and stops the loop, whereas npos + 1 would wrap
    // to 0 and start over.
    for (std::size_t at = csv.find('\n') + 1; at < csv.size(); at = csv.find('\n', at) + 1) {
        // ADR, SY and NAME hold no comma here; the six values follow them.
        std::size_t from = at;
        // In "10,X,BORE 1,25.012,..." the three skips land 12 characters into the line, at 25.012.
        // The rest is taken as it stands, so empty values keep their commas and "80,110" keeps its
        // quotes.
        for (int skip = 0; skip < 3; ++skip) from = csv.find(',', from) + 1;
        expected += "," + csv.substr(from, csv.find('\n', at) - from);
    }
    const std::string result = File("result.txt");
    // The heading line of the result is dropped; comparing the whole remainder also proves that
    // one data file gives exactly one row.
    EXPECT_EQ(result.substr(result.find("\r\n") + 2), expected + "\r\n");

    EXPECT_EQ(RunTool("check|all.cfg|part.dat"), 0);
    EXPECT_EQ(Stdout(), "");
    std::string without = kPart;
    without.erase(without.find("  20FLANGE"), without.find("  30") - without.find("  20FLANGE"));
    dir_.Put("without.dat", without);
    // An entry missing from a data file gives 6, while a feature missing from the config alone
    // leaves the exit code at 0.
    EXPECT_EQ(RunTool("check|all.cfg|without.dat"), 6);
    EXPECT_EQ(Stdout(), "without.dat: missing: 20/D\n");
    EXPECT_EQ(Stderr(), "");
}

// An argument that names a file is that file, wildcard characters and all,
// even where other names match it as a pattern.
TEST_F(QueltConfigRun, AFileNamedLikeAPatternIsThatFile) {
    QUELT_NOT_ON_WINDOWS("Windows names hold no '*'");
    // Read as a pattern, this name would match part.dat as well as itself, and `features` would
    // refuse it with 64 for matching several files.
    dir_.Put("p*.dat", kPart);
    EXPECT_EQ(RunTool("features|--format|csv|p*.dat"), 0);
    EXPECT_EQ(Stdout().substr(0, 3), "ADR");
    EXPECT_EQ(Stderr(), "");
}

// kPart with `from` replaced by `to` (an address and name, as "  20FLANGE");
// an empty `to` removes the line.
std::string Renumbered(std::initializer_list<std::pair<std::string_view, std::string_view>> moves) {
    std::string text = kPart;
    // The replacements are applied in order to the already changed text, each to the first match.
    // `from` must occur, because replace at npos throws std::out_of_range.
    for (const auto& [from, to] : moves) {
        const std::size_t at = text.find(from);
        // To remove a line the length runs through its line feed, so no blank line stays behind;
        // otherwise just the address and name are exchanged and the values after them are kept.
        text.replace(at, to.empty() ? text.find('\n', at) + 1 - at : from.size(), to);
    }
    return text;
}

// A day of five files: c.dat alone lacks 20/D; every file lacks 40/Q and has
// 10/Y, which the config does not name; four have 50/Z, three 60/Z.
TEST_F(QueltConfigRun, GroupsAFindingOfManyFilesAndNamesTheFewFiles) {
    dir_.Put("day.cfg",
             "d\r\n4\r\n  10\tX\tX\t \t \t \t \t \r\n  20\tD\tX\t \t \t \t \t \r\n"
             "  30\tR\tX\t \t \t \t \t \r\n  40\tQ\tX\t \t \t \t \t \r\n");
    const std::string z50 = Lines("  50~PLANE~Z~1.0\r\n");
    const std::string z60 = Lines("  60~STEP~Z~2.0\r\n");
    dir_.Put("a.dat", kPart + z50 + z60);
    dir_.Put("b.dat", kPart + z50 + z60);
    dir_.Put("c.dat", Renumbered({{"  20FLANGE", ""}}));
    dir_.Put("d.dat", kPart + z50 + z60);
    dir_.Put("e.dat", kPart + z50);

    EXPECT_EQ(RunTool("check|day.cfg|a.dat|b.dat|c.dat|d.dat|e.dat"), 6);
    // With five files, a finding in three of them (60/Z) is still named file by file, while one in
    // four (50/Z) is grouped under a count. The grouped lines come after the named ones.
    EXPECT_EQ(Stdout(),
              "c.dat: missing: 20/D\n"
              "a.dat: not in the config: 60/Z STEP\nb.dat: not in the config: 60/Z STEP\n"
              "d.dat: not in the config: 60/Z STEP\n"
              "4 of 5 files: not in the config: 50/Z PLANE\n"
              "5 of 5 files: missing: 40/Q\n"
              "5 of 5 files: not in the config: 10/Y BORE 1\n");
    EXPECT_EQ(Stderr(), "");

    // With --by-file nothing is grouped, and within a file the missing entries come before the
    // features not in the config. The closing list has 40/Q but not 20/D, since four files do hold
    // 20/D.
    EXPECT_EQ(RunTool("check|--by-file|day.cfg|a.dat|b.dat|c.dat|d.dat|e.dat"), 6);
    std::string byFile;
    for (const char* name : {"a.dat", "b.dat", "c.dat", "d.dat", "e.dat"}) {
        const std::string n = name;
        if (n == "c.dat") byFile += n + ": missing: 20/D\n";
        byFile += n + ": missing: 40/Q\n";
        byFile += n + ": not in the config: 10/Y BORE 1\n";
        if (n != "c.dat") byFile += n + ": not in the config: 50/Z PLANE\n";
        if (n != "c.dat" && n != "e.dat") byFile += n + ": not in the config: 60/Z STEP\n";
    }
    EXPECT_EQ(Stdout(), byFile + "in no data file: 40/Q\n");
}

// The words of a command line as sh (single quotes) or cmd.exe (double
// quotes) splits it, joined with '|' as RunTool takes them.
std::string Words(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (const char c : line) {
        // Inside quotes only the same quote character ends the quoted part; blanks and the other
        // kind of quote are ordinary text. Backslashes have no special meaning here.
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            // Set at the opening quote already, so that an empty pair of quotes still counts as a
            // word.
            inWord = true;
        } else if (c == ' ' || c == '\n') {
            // Several blanks in a row give no empty words, and the line feed at the end of a hint
            // ends the last word. For example, 'my part.cfg' 20 20 2 becomes my part.cfg|20|20|2.
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    std::string joined;
    for (const std::string& w : words) joined += (joined.empty() ? "" : "|") + w;
    return joined;
}

// A renumbered program: the hint names the range and the shift, and the
// adjust it prints mends the config, so that only the real gap is left.
TEST_F(QueltConfigRun, ARenumberingGivesTheAdjustThatMendsTheConfig) {
    const std::string renumbered =
        Renumbered({{"  20FLANGE", "  25FLANGE"}, {"  30RADIUS", "  35RADIUS"}});
    dir_.Put("r1.dat", renumbered);
    dir_.Put("r2.dat", renumbered);
    // The third file is renumbered like the others but also lacks 10/Y, a gap that no shift of
    // addresses can explain.
    const std::string gap = Renumbered(
        {{"  20FLANGE", "  25FLANGE"}, {"  30RADIUS", "  35RADIUS"}, {"    BORE 1", ""}});
    dir_.Put("r3.dat", gap);

    EXPECT_EQ(RunTool("check|part.cfg|r1.dat|r2.dat|r3.dat"), 6);
    // Address 10 stays in place and 20 and 30 both move by 5, so the range starts at 20 and is
    // left open upwards, written as 9999.
    const std::string hint =
        "the addresses from 20 on appear shifted by +5: quelt-adjust part.cfg 20 9999 5\n";
    EXPECT_EQ(Stdout(),
              hint + "what the check finds once they are shifted:\nr3.dat: missing: 10/Y\n");
    EXPECT_EQ(Stderr(), "");
    EXPECT_EQ(RunTool("check|--by-file|part.cfg|r1.dat|r2.dat|r3.dat"), 6);
    // With --by-file the hint comes last, so its text is compared with the tail of the output.
    EXPECT_EQ(Stdout().substr(Stdout().size() - hint.size()), hint);

    // The 13 is the length of "quelt-adjust ", so the arguments alone remain: part.cfg|20|9999|5.
    // This relies on the --by-file run before it, where nothing follows the hint; the plain check
    // prints more lines after it. Stdout() is read before RunTool starts the next tool and
    // overwrites the file.
    ASSERT_EQ(
        RunTool(Words(Stdout().substr(Stdout().rfind("quelt-adjust ") + 13)), QUELT_ADJUST_BIN), 0);
    // The adjust has changed part.cfg itself, so the same command now finds the one real gap and
    // gives no hint.
    EXPECT_EQ(RunTool("check|part.cfg|r1.dat|r2.dat|r3.dat"), 6);
    EXPECT_EQ(Stdout(), "r3.dat: missing: 10/Y\n");
}

// A shift of a middle range, and a config name that needs quoting.
TEST_F(QueltConfigRun, TheHintQuotesTheConfigAndEndsAMiddleRange) {
    dir_.Put("my part.cfg", kConfigOfPart);
    // Address 30 keeps its number, so the shift must end at 20; an open range would move 30 as
    // well.
    dir_.Put("r.dat", Renumbered({{"  20FLANGE", "  22FLANGE"}}));
    EXPECT_EQ(RunTool("check|my part.cfg|r.dat"), 6);
    const std::string quoted =
        testing_support::ToolsOnWindows() ? "\"my part.cfg\"" : "'my part.cfg'";
    // Nothing is left to find after this shift, so the hint is the whole output and its arguments
    // can be cut from the plain check.
    EXPECT_EQ(Stdout(), "the addresses from 20 to 20 appear shifted by +2: quelt-adjust " + quoted +
                            " 20 20 2\n");
    ASSERT_EQ(
        RunTool(Words(Stdout().substr(Stdout().rfind("quelt-adjust ") + 13)), QUELT_ADJUST_BIN), 0);
    EXPECT_EQ(RunTool("check|my part.cfg|r.dat"), 0);
    EXPECT_EQ(Stdout(), "");
}

// A config name of "-" means standard output: the same bytes as in a file, CR LF included, and no
// file called "-" in the folder.
TEST_F(QueltConfigRun, NewWritesToStandardOutput) {
    EXPECT_EQ(RunTool("new|--kinds|act,dev|part.dat|-"), 0);
    EXPECT_EQ(Stdout(), kConfigOfPart);
    EXPECT_EQ(Stderr(), "");
    EXPECT_FALSE(fs::exists(dir_.Path() / "-"));
}

}  // namespace
}  // namespace quelt
