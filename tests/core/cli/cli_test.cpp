// quelt-extract as a user runs it: exit codes, messages on standard error,
// and the same result bytes as the batch run of the Process form. The same
// cases run against the Windows build under Wine (tests/support/tool_launch.h):
// {root} is then a Z:\ path, {/} a backslash and {null} the device NUL.

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "extract/batch_run.h"
#include "extract/extract.h"
#include "formats/csv.h"
#include "formats/workbook/workbook_writer.h"
#include "tests/core/extract/batch_test_support.h"
#include "tests/core/extract/scripted_outlets.h"
#include "tests/support/print_case.h"
#include "tests/support/tool_launch.h"

namespace quelt {

namespace {

// Cases show as their names in test listings.
using quelt::testing_support::PrintTo;
namespace fs = std::filesystem;
using testing_support::kConfig12X;
using testing_support::kHeaderRow12X;
using testing_support::ReadBytes;
using testing_support::ShellWords;
using testing_support::ToolLaunch;
using testing_support::ToolOutput;
using testing_support::ToolPath;
using testing_support::ToolsOnWindows;
using testing_support::TScratchDir;
using testing_support::TScriptedOutlets;
using testing_support::WriteBytes;

// `text` with every `from` replaced by `to`.
// A folder whose path passes the 260 characters of a Windows path (MAX_PATH).
#define QUELT_LONG_FOLDER                                                  \
    "a-folder-of-the-measuring-room-01/a-folder-of-the-measuring-room-02/" \
    "a-folder-of-the-measuring-room-03/a-folder-of-the-measuring-room-04/" \
    "a-folder-of-the-measuring-room-05/a-folder-of-the-measuring-room-06/" \
    "a-folder-of-the-measuring-room-07/a-folder-of-the-measuring-room-08"

// The files of every case: root/config.cfg; data/ (a.dat, b.dat,
// nohead.dat, sub/); "line 3"/a.dat; data2/ (P910.DAT and P910.dat, two
// files); special/ (a.dat, a FIFO, links to /dev/zero, to nothing and to
// this process's memory, whose reading fails); esc/ (a file without header
// line whose name holds ESC); notes.txt (no result file), old.txt (an
// earlier result) and big.cfg (one byte longer than a config can be); an
// a.dat in Größe/ (a name of the Western code page), in 日本/ (one outside
// it) and in the long folder.
class CliFixture {
  protected:
    CliFixture() {
        const fs::path root = dir_.Path();
        WriteBytes(root / "config.cfg", kConfig12X);
        WriteBytes(root / "data" / "a.dat", testing_support::DataWith12X());
        WriteBytes(root / "data" / "b.dat", testing_support::DataWithout12X());
        WriteBytes(root / "data" / "nohead.dat", testing_support::DataWithoutHeader());
        fs::create_directory(root / "data" / "sub");
        WriteBytes(root / "line 3" / "a.dat", testing_support::DataWith12X());
        WriteBytes(root / "odd" / "x,1.dat", testing_support::DataWith12X());
        WriteBytes(root / "data2" / "P910.DAT", testing_support::DataWith12X());
        WriteBytes(root / "data2" / "P910.dat", testing_support::DataWithout12X());
        WriteBytes(root / "special" / "a.dat", testing_support::DataWith12X());
        WriteBytes(root / "esc" / "a\033[31mb.dat", testing_support::DataWithoutHeader());
        WriteBytes(root / "Größe" / "a.dat", testing_support::DataWith12X());
        WriteBytes(root / "日本" / "a.dat", testing_support::DataWith12X());
        WriteBytes(root / QUELT_LONG_FOLDER / "a.dat", testing_support::DataWith12X());
        WriteBytes(root / "notes.txt", "my notes\r\n");
        WriteBytes(root / "old.txt", "File Name\r\nold rows\r\n");
        std::string big(kConfig12X);
        big.resize(TExtract::kMaxConfigBytes + 1, '\n');
        WriteBytes(root / "big.cfg", big);
#ifndef _WIN32
        ::mkfifo((root / "special" / "fifo.dat").c_str(), 0600);
        fs::create_symlink("/dev/zero", root / "special" / "zero.dat");
        fs::create_symlink("missing.dat", root / "special" / "gone.dat");
        fs::create_symlink("/proc/self/mem", root / "mem.dat");
#endif
    }

    // `text` as the tool under test takes it: {root} is the scratch folder,
    // {/} the folder separator and {null} the null device.
    std::string Expand(std::string_view text) const {
        return testing_support::ToolText(text, dir_.Path());
    }

    // The arguments of `args`, '|' between two.
    std::vector<std::string> Args(std::string_view args) const {
        std::vector<std::string> out;
        const std::string expanded = Expand(args);
        for (std::size_t from = 0; !args.empty();) {
            const std::size_t bar = expanded.find('|', from);
            out.push_back(expanded.substr(from, bar - from));
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        return out;
    }

    // Runs the tool in the scratch folder with `args` ('|' between two
    // arguments); `prefix` goes in front of the command (shell limits).
    // `launcher` starts the tool ("exec timeout 60 " ends a run that hangs).
    int RunTool(std::string_view args, std::string_view prefix = "",
                std::string_view launcher = "exec ") {
        const int status = std::system(Command(args, prefix, launcher).c_str());
#ifndef _WIN32
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
        return status;
#endif
    }

    // The shell command of RunTool; standard output goes to Out() by
    // `output` (">" or ">>") unless `output` names its own target, standard
    // error to Err() unless `toErr` is false.
    std::string Command(std::string_view args, std::string_view prefix = "",
                        std::string_view launcher = "exec ", std::string_view output = ">",
                        bool toErr = true) const {
        std::string command = "cd " + ShellWords({dir_.Text()}) + " && " + std::string(prefix) +
                              std::string(launcher) + ShellWords(ToolLaunch(QUELT_EXTRACT_BIN));
        for (const std::string& arg : Args(args)) command += " " + ShellWords({arg});
        command += " " + std::string(output);
        if (output == ">" || output == ">>") command += ShellWords({Out()});
        if (toErr) command += " 2>" + ShellWords({Err()});
        return command;
    }

    // Standard output as written: a result there keeps its bytes.
    std::string Stdout() const {
        return ReadBytes(Out());
    }
    std::string Stderr() const {
        return ToolOutput(ReadBytes(Err()));
    }
    std::string Result() const {
        return ReadBytes(dir_.Path() / "result.txt");
    }

    std::string Out() const {
        return (dir_.Path() / "stdout.txt").string();
    }
    std::string Err() const {
        return (dir_.Path() / "stderr.txt").string();
    }

    TScratchDir dir_;
};

struct CliCase {
    const char* Name;
    std::string_view args;
    int exitCode;
    std::string_view stderrText;
    std::string_view result;  // whole result file; "-" when it must not exist
    std::string_view stdoutText = "";
    const char* resultFile = "result.txt";
    const char* notOnWindows = nullptr;  // why the case cannot hold for the Windows build
};
// Names the case in test output.
constexpr std::string_view kRowA = "a.dat,12.345,0.005\r\n";

constexpr CliCase kCliCases[] = {
    {"FilesInArgumentOrder", "config.cfg|result.txt|data/b.dat|{root}/data/a.dat", 0, "",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\nb.dat, , \r\na.dat,12.345,0.005\r\n"},
    {"BadHeaderGivesAnErrorRow", "config.cfg|result.txt|data{/}*.dat", 4,
     "quelt-extract: Error In Processing header for nohead.dat: no header line\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\nb.dat, , \r\n"
     "Error in processing header for nohead.dat\r\n"},
    {"StopOnBadHeader", "--stop-on-bad-header|config.cfg|result.txt|data/*.dat|data{/}a.dat", 3,
     "quelt-extract: Error In Processing header for nohead.dat: no header line\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\nb.dat, , \r\n"},
    {"UnmatchedPatternGoesOn", "--quiet|config.cfg|result.txt|data{/}*.xyz|data/A.DAT", 2,
     "quelt-extract: Couldn't Find File to Process: data{/}*.xyz\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\n", "", "result.txt",
     nullptr},
    {"UnmatchedWinsOverErrorRows", "config.cfg|result.txt|data/*.xyz|data/nohead.dat", 2,
     "quelt-extract: Couldn't Find File to Process: data/*.xyz\n"
     "quelt-extract: Error In Processing header for nohead.dat: no header line\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\nError in processing header for nohead.dat\r\n"},
    {"MissingFileIsUnmatched", "config.cfg|result.txt|data{/}none.dat", 2,
     "quelt-extract: Couldn't Find File to Process: data{/}none.dat\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\n"},
    {"BlankInAFolderIsNoList", "config.cfg|result.txt|{root}{/}line 3{/}a.dat", 0, "",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\n"},
    {"ConfigFails", "none.cfg|result.txt|data/a.dat", 1,
     "quelt-extract: Error Processing Config File: none.cfg: No such file or directory\n", "-"},
    {"ConfigTooLong", "big.cfg|result.txt|data/a.dat", 1,
     "quelt-extract: Error Processing Config File: big.cfg: File too large\n", "-"},
    {"ResultNotCreated", "config.cfg|no folder{/}result.txt|data/a.dat", 1,
     "quelt-extract: Error Opening Result File: no folder{/}result.txt: No such file or "
     "directory\n",
     "-"},
    {"WriteFails", "config.cfg|/dev/full|data/a.dat", 1,
     "quelt-extract: Error Writing Result File: /dev/full: No space left on device\n", "-", "",
     "result.txt", "no device that is always full"},
    {"ResultOnTheNullDevice", "config.cfg|{null}|data/a.dat", 0, "", "-"},
    {"ConfigOnTheNullDevice", "{null}|result.txt|data/a.dat", 1,
     "quelt-extract: Error Processing Config File: {null}\n", "-"},
    {"Usage", "config.cfg|result.txt", 64,
     "quelt-extract: DATA is required\nquelt-extract: Run with --help for more information.\n",
     "-"},
    {"UnknownOption", "--fast|config.cfg|result.txt|data/a.dat", 64,
     "quelt-extract: The following argument was not expected: --fast\n"
     "quelt-extract: Run with --help for more information.\n",
     "-"},
    // The result file is never a data file.
    {"ResultIsANamedDataFile", "config.cfg|data{/}a.dat|data/b.dat|data/a.dat", 1,
     "quelt-extract: Error Opening Result File: data{/}a.dat: is one of the data files\n", "-"},
    {"ResultIsANamedDataFileInOtherCase", "config.cfg|data/a.dat|data/A.DAT", 1,
     "quelt-extract: Error Opening Result File: data/a.dat: is one of the data files\n", "-"},
    {"ResultForgottenAndThePatternExpanded", "config.cfg|data/a.dat|data/b.dat|data/nohead.dat", 1,
     "quelt-extract: Error Opening Result File: data/a.dat: is not a result file (--force "
     "replaces it)\n",
     "-"},
    {"NoResultFileKept", "config.cfg|notes.txt|data/a.dat", 1,
     "quelt-extract: Error Opening Result File: notes.txt: is not a result file (--force "
     "replaces it)\n",
     "my notes\r\n", "", "notes.txt"},
    {"ForceReplaces", "--force|config.cfg|notes.txt|data/a.dat", 0, "",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\n", "", "notes.txt"},
    {"EarlierResultReplaced", "config.cfg|old.txt|data/a.dat", 0, "",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\n", "", "old.txt"},
    {"ResultMatchedByThePatternIsSkipped", "config.cfg|data/result.txt|data{/}*.txt|data/a.dat", 2,
     "quelt-extract: data{/}result.txt: skipped: it is the result file\n"
     "quelt-extract: Couldn't Find File to Process: data{/}*.txt\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\n", "", "data/result.txt"},
    {"StandardOutput", "config.cfg|-|data/a.dat", 0, "", "-",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\n"},
    // A plain name means that file.
    {"ExactNameAlone", "config.cfg|result.txt|data2{/}P910.DAT", 0, "",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\nP910.DAT,12.345,0.005\r\n"},
    {"NoExactNameMatchesEveryCase", "config.cfg|result.txt|data2/p910.dat", 0, "",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\nP910.DAT,12.345,0.005\r\nP910.dat, , \r\n", "",
     "result.txt", "names that differ only in case are one name"},
    // Names are shown escaped; the result keeps their bytes.
    {"ControlCharactersEscaped", "config.cfg|result.txt|esc/*", 4,
     "quelt-extract: Error In Processing header for a\\033[31mb.dat: no header line\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\n"
     "Error in processing header for a\033[31mb.dat\r\n",
     "", "result.txt", "file names hold no control characters"},
    {"ControlCharactersOfAPatternEscaped", "--quiet|config.cfg|result.txt|x\033]0;y/*.dat", 2,
     "quelt-extract: Couldn't Find File to Process: x\\033]0;y/*.dat\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\n"},
    // Names beyond ASCII and long paths.
    {"FolderInTheCodePage", "config.cfg|result.txt|{root}{/}Größe{/}*.dat", 0, "",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\n"},
    {"FolderOutsideTheCodePage", "config.cfg|result.txt|日本{/}*.dat", 0, "",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\n", "", "result.txt",
     nullptr},
    {"MessageNamesANameBeyondAscii", "config.cfg|result.txt|Größe{/}none.dat", 2,
     "quelt-extract: Couldn't Find File to Process: Größe{/}none.dat\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\n", "", "result.txt", nullptr},
    {"LongPathNamed",
     "config.cfg|" QUELT_LONG_FOLDER "/result.txt|{root}/" QUELT_LONG_FOLDER "/a.dat", 0, "",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\n", "",
     QUELT_LONG_FOLDER "/result.txt"},
    {"PatternInALongFolder", "config.cfg|result.txt|" QUELT_LONG_FOLDER "/*.dat", 0, "",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\n", "", "result.txt"},
    {"FolderNamed", "config.cfg|result.txt|data{/}sub", 4,
     "quelt-extract: Error In Processing header for sub: Is a directory\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\nError in processing header for sub\r\n"},
#ifndef _WIN32
    // Special files get the error row, never hang the run.
    {"FifoNamed", "config.cfg|result.txt|special/fifo.dat|data/a.dat", 4,
     "quelt-extract: Error In Processing header for fifo.dat: not a regular file\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\nError in processing header for fifo.dat\r\n"
     "a.dat,12.345,0.005\r\n",
     "", "result.txt", "no FIFOs"},
    {"SpecialFilesMatched", "config.cfg|result.txt|special/*.dat", 4,
     "quelt-extract: Error In Processing header for fifo.dat: not a regular file\n"
     "quelt-extract: Error In Processing header for gone.dat: No such file or directory\n"
     "quelt-extract: Error In Processing header for zero.dat: not a regular file\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\n"
     "Error in processing header for fifo.dat\r\nError in processing header for gone.dat\r\n"
     "Error in processing header for zero.dat\r\n",
     "", "result.txt", "no FIFOs, devices or symbolic links to them in a folder"},
    {"FailedReadGivesTheSystemsReason", "config.cfg|result.txt|mem.dat", 4,
     "quelt-extract: Error In Processing header for mem.dat: Input/output error\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\nError in processing header for mem.dat\r\n", "",
     "result.txt", "no file like /proc/self/mem whose reading fails"},
    {"ConfigOfAnEndlessDevice", "/dev/zero|result.txt|data/a.dat", 1,
     "quelt-extract: Error Processing Config File: /dev/zero: File too large\n", "-", "",
     "result.txt", "no endless device like /dev/zero"},
    {"ConfigFromAFifoWithoutWriter", "special/fifo.dat|result.txt|data/a.dat", 1,
     "quelt-extract: Error Processing Config File: special/fifo.dat\n", "-", "", "result.txt",
     "no FIFOs"},
#endif
};

class CliTest : public CliFixture, public testing::TestWithParam<CliCase> {};

TEST_P(CliTest, Runs) {
    const CliCase& c = GetParam();
    if (c.notOnWindows != nullptr) QUELT_NOT_ON_WINDOWS(c.notOnWindows);
    // A run that waited for a FIFO would end by the timeout, with its exit code.
    EXPECT_EQ(RunTool(c.args, "", "exec timeout 60 "), c.exitCode);
    EXPECT_EQ(Stderr(), Expand(c.stderrText));
    EXPECT_EQ(Stdout(), c.stdoutText);
    const fs::path result = dir_.Path() / c.resultFile;
    if (c.result == "-")
        EXPECT_FALSE(fs::exists(result));
    else
        EXPECT_EQ(ReadBytes(result), c.result);
    // No data file is ever touched.
    EXPECT_EQ(ReadBytes(dir_.Path() / "data" / "a.dat"), testing_support::DataWith12X());
    EXPECT_EQ(ReadBytes(dir_.Path() / "data" / "b.dat"), testing_support::DataWithout12X());
}

INSTANTIATE_TEST_SUITE_P(Cli, CliTest, testing::ValuesIn(kCliCases),
                         quelt::testing_support::CaseName);

// --append over a result file that is there (or not: "-").
struct AppendCase {
    const char* Name;
    std::string_view before;
    std::string_view args;
    int exitCode;
    std::string_view stderrText;
    std::string_view after;  // the whole result file afterwards
};
#define QUELT_HEADER "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\n"
#define QUELT_ROW_A "a.dat,12.345,0.005\r\n"
#define QUELT_ROW_B "b.dat, , \r\n"
#define QUELT_ROW_NOHEAD "Error in processing header for nohead.dat\r\n"
constexpr AppendCase kAppendCases[] = {
    {"MissingResultIsMade", "-", "--append|config.cfg|result.txt|data{/}*.dat", 4,
     "quelt-extract: Error In Processing header for nohead.dat: no header line\n",
     QUELT_HEADER QUELT_ROW_A QUELT_ROW_B QUELT_ROW_NOHEAD},
    {"EmptyResultGetsTheHeader", "", "--append|config.cfg|result.txt|data/b.dat", 0, "",
     QUELT_HEADER QUELT_ROW_B},
    {"OnlyNewNames", QUELT_HEADER QUELT_ROW_NOHEAD,
     "--append|config.cfg|result.txt|data/*.dat|data/a.dat", 0, "",
     QUELT_HEADER QUELT_ROW_NOHEAD QUELT_ROW_A QUELT_ROW_B},
    {"NothingNew", QUELT_HEADER QUELT_ROW_A QUELT_ROW_B,
     "--append|config.cfg|result.txt|data{/}?.dat", 0, "", QUELT_HEADER QUELT_ROW_A QUELT_ROW_B},
    {"QuotedNameIsPresent", QUELT_HEADER "\"x,1.dat\",1\r\n",
     "--append|config.cfg|result.txt|odd/*.dat", 0, "", QUELT_HEADER "\"x,1.dat\",1\r\n"},
    {"OtherColumnsAreRefused", "File Name,ADR:12 SY:X ACT\r\na.d",
     "--append|config.cfg|result.txt|data/*.dat", 1,
     "quelt-extract: Result File has other columns: result.txt\n",
     "File Name,ADR:12 SY:X ACT\r\na.d"},
    {"UnfinishedRowIsCut", QUELT_HEADER "a.dat,12.3", "--append|config.cfg|result.txt|data/a.dat",
     0, "quelt-extract: Unfinished last row removed from Result File: result.txt\n",
     QUELT_HEADER QUELT_ROW_A},
    {"ConfigFailsAndTheResultStays", QUELT_HEADER "a.d", "--append|none.cfg|result.txt|data/a.dat",
     1, "quelt-extract: Error Processing Config File: none.cfg: No such file or directory\n",
     QUELT_HEADER "a.d"},
};
#undef QUELT_HEADER
#undef QUELT_ROW_A
#undef QUELT_ROW_B
#undef QUELT_ROW_NOHEAD

class CliAppendTest : public CliFixture, public testing::TestWithParam<AppendCase> {};

TEST_P(CliAppendTest, AddsWhatIsNew) {
    const AppendCase& c = GetParam();
    if (c.before != "-") WriteBytes(dir_.Path() / "result.txt", c.before);
    EXPECT_EQ(RunTool(c.args), c.exitCode);
    EXPECT_EQ(Stderr(), Expand(c.stderrText));
    EXPECT_EQ(Result(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cli, CliAppendTest, testing::ValuesIn(kAppendCases),
                         quelt::testing_support::CaseName);

// ---- --format and names ending in .xlsx ------------------------------------

enum class TKind { Csv, DecimalComma, Workbook, None };

struct FormatCase {
    const char* Name;
    std::string_view args;
    std::string_view file;  // the result file written
    TKind kind;
    int exitCode = 0;
    std::string_view stderrText = "";
};
constexpr std::string_view kRows12X = "a.dat,12.345,0.005\r\nb.dat, , \r\n";

constexpr FormatCase kFormatCases[] = {
    {"CsvByDefault", "config.cfg|result.txt|data/?.dat", "result.txt", TKind::Csv},
    {"CsvNamed", "--format|csv|config.cfg|result.txt|data/?.dat", "result.txt", TKind::Csv},
    {"DecimalComma", "--format|csv-decimal-comma|config.cfg|r.csv|data/?.dat", "r.csv",
     TKind::DecimalComma},
    {"WorkbookNamed", "--format|xlsx|config.cfg|r.data|data/?.dat", "r.data", TKind::Workbook},
    {"WorkbookByName", "config.cfg|r.xlsx|data/?.dat", "r.xlsx", TKind::Workbook},
    {"WorkbookByNameOfAnyCase", "config.cfg|r.XlSx|data/?.dat", "r.XlSx", TKind::Workbook},
    {"FormatBeatsTheName", "--format|csv|config.cfg|r.xlsx|data/?.dat", "r.xlsx", TKind::Csv},
    {"OtherEndsAreCsv", "config.cfg|r.xlsx.txt|data/?.dat", "r.xlsx.txt", TKind::Csv},
    {"UnknownFormat", "--format|pdf|config.cfg|r.pdf|data/?.dat", "r.pdf", TKind::None, 64,
     "quelt-extract: --format: FORMAT must be one of csv|csv-decimal-comma|xlsx\n"
     "quelt-extract: Run with --help for more information.\n"},
    {"WorkbookNotCreated", "config.cfg|no folder/r.xlsx|data/?.dat", "no folder/r.xlsx",
     TKind::None, 1,
     "quelt-extract: Error Opening Result File: no folder/r.xlsx: No such file or directory\n"},
    {"WorkbookOverAFolder", "--format|xlsx|config.cfg|data|data/?.dat", "data/r", TKind::None, 1,
     "quelt-extract: Error Opening Result File: data: Is a directory\n"},
};

class CliFormatTest : public CliFixture, public testing::TestWithParam<FormatCase> {};

TEST_P(CliFormatTest, WritesTheFormatChosen) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(RunTool(c.args), c.exitCode);
    EXPECT_EQ(Stderr(), c.stderrText);
    const fs::path file = dir_.Path() / c.file;
    const std::string bytes = ReadBytes(file);
    switch (c.kind) {
        case TKind::Csv:
            EXPECT_EQ(bytes, std::string(kHeaderRow12X) + std::string(kRows12X));
            break;
        case TKind::DecimalComma:
            EXPECT_EQ(bytes,
                      "\xEF\xBB\xBF"
                      "File Name;ADR:12 SY:X ACT;ADR:12 SY:X DEV\r\n"
                      "a.dat;12,345;0,005\r\nb.dat;;\r\n");
            break;
        case TKind::Workbook:
            EXPECT_TRUE(LooksLikeWorkbookResult(file));
            break;
        case TKind::None:
            EXPECT_FALSE(fs::exists(file));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, CliFormatTest, testing::ValuesIn(kFormatCases),
                         quelt::testing_support::CaseName);

class CliRun : public CliFixture, public testing::Test {};

// A workbook whose write fails leaves the old file as it was, and nothing
// beside it; the message says why.
TEST_F(CliRun, FailedWorkbookKeepsTheOldFile) {
    QUELT_NOT_ON_WINDOWS("no file size limit (ulimit -f)");
    for (int i = 0; i < 300; ++i)
        WriteBytes(dir_.Path() / "many" / ("part-" + std::to_string(1000 + i) + ".dat"),
                   testing_support::DataWith12X());
    WriteBytes(dir_.Path() / "r.xlsx", "old workbook");
    EXPECT_EQ(RunTool("--force|config.cfg|r.xlsx|many/*.dat", "trap - XFSZ; ulimit -f 8; "), 1);
    EXPECT_EQ(Stderr(), "quelt-extract: Error Writing Result File: r.xlsx: File too large\n");
    EXPECT_EQ(ReadBytes(dir_.Path() / "r.xlsx"), "old workbook");
    for (const auto& e : fs::directory_iterator(dir_.Path()))
        EXPECT_FALSE(e.path().filename().string().starts_with(".r.xlsx")) << e.path();
}

TEST_F(CliRun, ConfigFailureLeavesAnOldResultFileAlone) {
    WriteBytes(dir_.Path() / "result.txt", "old rows\r\n");
    EXPECT_EQ(RunTool("none.cfg|result.txt|data/a.dat"), 1);
    EXPECT_EQ(Result(), "old rows\r\n");
}

TEST_F(CliRun, VersionAndHelp) {
    EXPECT_EQ(RunTool("--version"), 0);
    EXPECT_EQ(ToolOutput(Stdout()), "quelt-extract " QUELT_PACKAGE_VERSION "\n");
    EXPECT_EQ(RunTool("--help"), 0);
    for (const char* text :
         {"--stop-on-bad-header", "--quiet", "--force", "--append", "--watch", "--interval",
          "CONFIG", "RESULT", "DATA", "Exit codes", "Couldn't Find File to Process",
          "Processing Stopped", "  4 ", "  64 ", "standard output", "is not a result file"})
        EXPECT_NE(Stdout().find(text), std::string::npos) << text;
}

// The workbook of the tool under test holds the bytes of the native tool's
// of the same run: the Windows tools write the workbook of the Linux ones,
// and two runs on one system the same bytes. The lot's values vary from part
// to part, so that the sheet's zip part outgrows what the writer buffers
// before the file-name column's width, known only at the end (the long last
// name), goes into its head; and some are out of tolerance, with comments.
TEST_F(CliRun, WorkbookHasTheBytesOfTheNativeTools) {
    const std::string part = ReadBytes(fs::path(QUELT_EXAMPLES_DIR) / "lot" / "p01.dat");
    std::uint32_t seed = 1;
    const auto digits = [&seed](std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            out += static_cast<char>('0' + (seed >> 16) % 10);
        }
        return out;
    };
    const std::pair<std::string_view, std::string_view> kVaried[] = {
        {"25.004", "25.0"}, {"80.061", "80.0"}, {"0.061", "0.0"}, {"12.002", "12.0"}};
    for (int i = 0; i < 1500; ++i) {
        std::string text = part;
        for (const auto& [value, kept] : kVaried)
            text.replace(text.find(value), value.size(),
                         std::string(kept) + digits(value.size() - kept.size()));
        const std::string name = i == 1499 ? "z-the-part-measured-last-of-the-lot.dat"
                                           : "p" + std::to_string(1000 + i) + ".dat";
        WriteBytes(dir_.Path() / "lot" / name, text);
    }
    const std::string lot = ToolPath(dir_.Path() / "lot");
    EXPECT_EQ(RunTool("--quiet|" + ToolPath(fs::path(QUELT_EXAMPLES_DIR) / "lot" / "lot.cfg") +
                      "|r.xlsx|" + lot + std::string(testing_support::ToolSeparator()) + "*.dat"),
              0);
    const std::string native = testing_support::ShellWords(
        {QUELT_EXTRACT_BIN, "--quiet", (fs::path(QUELT_EXAMPLES_DIR) / "lot" / "lot.cfg").string(),
         (dir_.Path() / "native.xlsx").string(), (dir_.Path() / "lot" / "*.dat").string()});
    ASSERT_EQ(std::system(native.c_str()), 0);
    const std::string bytes = ReadBytes(dir_.Path() / "r.xlsx");
    EXPECT_GT(bytes.size(), 2u << 16);  // twice what the writer buffers
    EXPECT_TRUE(bytes == ReadBytes(dir_.Path() / "native.xlsx")) << "the workbooks differ";
    // Whole, its CRCs right, the first column as wide as the long name.
    EXPECT_EQ(std::system(("unzip -tq " +
                           testing_support::ShellWords({(dir_.Path() / "r.xlsx").string()}) +
                           " >/dev/null 2>&1")
                              .c_str()),
              0);
    const std::string sheet = testing_support::ShellWords(
        {"unzip", "-p", (dir_.Path() / "r.xlsx").string(), "xl/worksheets/sheet1.xml"});
    std::string head(4096, '\0');
    std::FILE* pipe = popen(sheet.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    head.resize(std::fread(head.data(), 1, head.size(), pipe));
    pclose(pipe);
    EXPECT_NE(head.find("<col min=\"1\" max=\"1\" width=\"41.7109375\""), std::string::npos)
        << head;
    EXPECT_NE(bytes.find("xl/comments1.xml"), std::string::npos);
}

// The help offers what this build has: the Windows tools are stopped by the
// console's two keys, never by SIGTERM or SIGHUP.
TEST_F(CliRun, HelpOffersOnlyWhatTheBuildHas) {
    EXPECT_EQ(RunTool("--help"), 0);
    const std::string help = ToolOutput(Stdout());
    const std::vector<std::string_view> has =
        ToolsOnWindows() ? std::vector<std::string_view>{"csv-decimal-comma",
                                                         "xlsx",
                                                         "workbook",
                                                         "Ctrl+C (SIGINT)",
                                                         "Ctrl+Break (SIGBREAK)",
                                                         "130, 149"}
                         : std::vector<std::string_view>{"csv-decimal-comma", "xlsx",   "workbook",
                                                         "SIGTERM",           "SIGHUP", "128+N"};
    const std::vector<std::string_view> lacks =
        ToolsOnWindows() ? std::vector<std::string_view>{"SIGTERM", "SIGHUP"}
                         : std::vector<std::string_view>{"SIGBREAK"};
    for (const std::string_view text : has) EXPECT_NE(help.find(text), std::string::npos) << text;
    for (const std::string_view text : lacks)
        EXPECT_EQ(help.find(text), std::string::npos) << text << " in:\n" << help;
}

// Each line of `result` after the header row is a whole row of `cells`
// cells, and the file ends with a line end.
void ExpectWholeRows(const std::string& result, std::size_t cells) {
    ASSERT_GE(result.size(), 2u);
    EXPECT_EQ(result.substr(result.size() - 2), "\r\n");
    std::size_t rows = 0;
    for (std::size_t from = result.find("\r\n") + 2; from < result.size(); ++rows) {
        const std::size_t end = result.find("\r\n", from);
        ASSERT_NE(end, std::string::npos) << "row " << rows << " is cut";
        const std::string row = result.substr(from, end - from);
        EXPECT_EQ(static_cast<std::size_t>(std::count(row.begin(), row.end(), ',')) + 1, cells)
            << "row " << rows;
        from = end + 2;
    }
}

#ifndef _WIN32
// A file size limit lets the header row through and fails a later data row.
// The signal such a write raises keeps its default action, which would end
// the tool without a word: the tool itself turns it into a failed write, and
// the row that only fitted in part is cut off again.
TEST_F(CliRun, FailedWriteOfADataRowStopsTheRun) {
    QUELT_NOT_ON_WINDOWS("no file size limit of a process (ulimit -f)");
    for (int i = 0; i < 100; ++i)
        WriteBytes(dir_.Path() / "many" / ("part-" + std::to_string(1000 + i) + ".dat"),
                   testing_support::DataWith12X());
    EXPECT_EQ(RunTool("config.cfg|result.txt|many/*.dat", "trap - XFSZ; ulimit -f 1; "), 1);
    EXPECT_EQ(Stderr(), "quelt-extract: Error Writing Result File: result.txt: File too large\n");
    const std::string result = Result();
    EXPECT_EQ(result.compare(0, kHeaderRow12X.size(), kHeaderRow12X), 0);
    EXPECT_LE(result.size(), 1024u);
    EXPECT_GT(result.size(), kHeaderRow12X.size());
    ExpectWholeRows(result, 3);
}

// A write that fails in the middle of a row, in each mode that writes text:
// the file keeps its whole rows and nothing of the torn one, and the message
// gives the system's reason. A file size limit makes the write fail 10 bytes
// into its row; standard output on a file that holds lines already keeps
// them. The full device takes nothing at all.
struct FailedWriteCase {
    const char* Name;
    std::string_view args;
    std::string_view before;        // result.txt before the run; "-": none
    const char* output;             // standard output: ">" or ">>" to Out(), or a target of its own
    std::string_view outputBefore;  // Out() before the run
    rlim_t limit;                   // the largest file the run may write; 0: none
    std::string_view stderrText;
    std::string_view after;        // result.txt afterwards; "-": not there
    std::string_view outputAfter;  // Out() afterwards
    const char* notOnWindows;
};
#define QUELT_HEADER "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\n"
#define QUELT_ROW_A "a.dat,12.345,0.005\r\n"
#define QUELT_EARLIER QUELT_HEADER "p.dat,1,2\r\n"
#define QUELT_DC_HEADER \
    "\xEF\xBB\xBF"      \
    "File Name;ADR:12 SY:X ACT;ADR:12 SY:X DEV\r\n"
#define QUELT_DC_ROW_A "a.dat;12,345;0,005\r\n"
#define QUELT_LINES "lines written before\n"
// A limit that lets `bytes` through and 10 bytes more.
#define QUELT_ROOM(bytes) (sizeof(bytes) - 1 + 10)
constexpr const char* kNoSizeLimit = "no file size limit of a process (ulimit -f)";
constexpr const char* kNoFullDevice = "no device that is always full";
constexpr FailedWriteCase kFailedWriteCases[] = {
    {"NewFile", "config.cfg|result.txt|data/a.dat|data/a.dat", "-", ">", "",
     QUELT_ROOM(QUELT_HEADER QUELT_ROW_A),
     "quelt-extract: Error Writing Result File: result.txt: File too large\n",
     QUELT_HEADER QUELT_ROW_A, "", kNoSizeLimit},
    {"NewDecimalCommaFile",
     "--format|csv-decimal-comma|config.cfg|result.txt|data/a.dat|data/a.dat", "-", ">", "",
     QUELT_ROOM(QUELT_DC_HEADER QUELT_DC_ROW_A),
     "quelt-extract: Error Writing Result File: result.txt: File too large\n",
     QUELT_DC_HEADER QUELT_DC_ROW_A, "", kNoSizeLimit},
    {"Append", "--append|config.cfg|result.txt|data/a.dat", QUELT_EARLIER, ">", "",
     QUELT_ROOM(QUELT_EARLIER),
     "quelt-extract: Error Writing Result File: result.txt: File too large\n", QUELT_EARLIER, "",
     kNoSizeLimit},
    {"Watch", "--watch|--interval|0.05|config.cfg|result.txt|data/a.dat", QUELT_EARLIER, ">", "",
     QUELT_ROOM(QUELT_EARLIER),
     "quelt-extract: Error Writing Result File: result.txt: File too large\n", QUELT_EARLIER, "",
     kNoSizeLimit},
    {"StandardOutputAddedToAFile", "config.cfg|-|data/a.dat|data/a.dat", "-", ">>", QUELT_LINES,
     QUELT_ROOM(QUELT_LINES QUELT_HEADER QUELT_ROW_A),
     "quelt-extract: Error Writing Result File: standard output: File too large\n", "-",
     QUELT_LINES QUELT_HEADER QUELT_ROW_A, kNoSizeLimit},
    {"DecimalCommaOnStandardOutputAddedToAFile",
     "--format|csv-decimal-comma|config.cfg|-|data/a.dat|data/a.dat", "-", ">>", QUELT_LINES,
     QUELT_ROOM(QUELT_LINES QUELT_DC_HEADER QUELT_DC_ROW_A),
     "quelt-extract: Error Writing Result File: standard output: File too large\n", "-",
     QUELT_LINES QUELT_DC_HEADER QUELT_DC_ROW_A, kNoSizeLimit},
    {"AppendToAFullDevice", "--append|config.cfg|/dev/full|data/a.dat", "-", ">", "", 0,
     "quelt-extract: Error Writing Result File: /dev/full: No space left on device\n", "-", "",
     kNoFullDevice},
    {"WatchIntoAFullDevice", "--watch|--interval|0.05|config.cfg|/dev/full|data/a.dat", "-", ">",
     "", 0, "quelt-extract: Error Writing Result File: /dev/full: No space left on device\n", "-",
     "", kNoFullDevice},
    {"StandardOutputOnAFullDevice", "config.cfg|-|data/a.dat", "-", ">/dev/full", "", 0,
     "quelt-extract: Error Writing Result File: standard output: No space left on device\n", "-",
     "", kNoFullDevice},
};
#undef QUELT_HEADER
#undef QUELT_ROW_A
#undef QUELT_EARLIER
#undef QUELT_DC_HEADER
#undef QUELT_DC_ROW_A
#undef QUELT_LINES
#undef QUELT_ROOM

class CliFailedWrite : public CliFixture, public testing::TestWithParam<FailedWriteCase> {
  protected:
    // The command in a child process under the file size limit, SIGXFSZ
    // ignored so that the write past it fails instead of ending the tool.
    // Standard error comes through a pipe, which the limit does not bind,
    // into Err().
    int RunLimited(const std::string& command, rlim_t limit) const {
        int err[2];
        if (pipe(err) != 0) return -1;
        const pid_t child = fork();
        if (child == 0) {
            close(err[0]);
            dup2(err[1], STDERR_FILENO);
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit r{limit, limit};
            if (limit != 0 && setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(120);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(121);
        }
        close(err[1]);
        std::string text;
        char buffer[512];
        for (ssize_t got; (got = read(err[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
        close(err[0]);
        WriteBytes(Err(), text);
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_P(CliFailedWrite, KeepsWholeRowsAndGivesTheReason) {
    const FailedWriteCase& c = GetParam();
    QUELT_NOT_ON_WINDOWS(c.notOnWindows);
    if (c.limit == 0 && !fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    if (c.before != "-") WriteBytes(dir_.Path() / "result.txt", c.before);
    WriteBytes(Out(), c.outputBefore);
    // A watch that missed its failed write would go on: the timeout ends it.
    EXPECT_EQ(RunLimited(Command(c.args, "", "exec timeout 60 ", c.output, false), c.limit), 1);
    EXPECT_EQ(Stderr(), c.stderrText);
    if (c.after == "-")
        EXPECT_FALSE(fs::exists(dir_.Path() / "result.txt"));
    else
        EXPECT_EQ(Result(), c.after);
    EXPECT_EQ(Stdout(), c.outputAfter);
}

INSTANTIATE_TEST_SUITE_P(Cli, CliFailedWrite, testing::ValuesIn(kFailedWriteCases),
                         quelt::testing_support::CaseName);

// The tool started directly with its standard output and error on files
// (or `out` for standard output); gives its process id.
pid_t Spawn(const std::vector<std::string>& args, const std::string& err, int out = -1) {
    std::vector<std::string> words = ToolLaunch(QUELT_EXTRACT_BIN);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

class CliSignal : public CliFixture, public testing::TestWithParam<int> {};

// A stop signal in the middle of a run over long rows: the row in progress
// is finished or dropped, the result keeps whole rows only, and the tool
// says so and exits with 128 + the signal's number. The rows are of 500
// entries with six values each; the run would take many times longer than
// the signal takes to come.
TEST_P(CliSignal, StopsTheRunWithWholeRows) {
    const int signal = GetParam();
    // Wine hands SIGINT to the Windows tool as Ctrl+C; TERM and HUP end it
    // at once, as TerminateProcess does.
    if (signal != SIGINT)
        QUELT_NOT_ON_WINDOWS("only Ctrl+C and Ctrl+Break reach a console program");
    std::string config = "Long rows\r\n500\r\n";
    std::string data = "PART\r\nADR|\r\n";
    for (int i = 1; i <= 500; ++i) {
        std::string address = std::to_string(i);
        address.insert(0, 4 - address.size(), ' ');
        config += address + "\tX\tX\tX\tX\tX\tX\tX\r\n";
        data += testing_support::FeatureLine(address, "X ", "12.345", "0.005");
    }
    WriteBytes(dir_.Path() / "long.cfg", config);
    WriteBytes(dir_.Path() / "long.dat", data);
    std::vector<std::string> args = {Expand("{root}/long.cfg"), Expand("{root}/result.txt")};
    if (ToolsOnWindows()) {
        // A command line holds at most 32767 characters there: a pattern
        // over as many names of the file.
        fs::create_directory(dir_.Path() / "long");
        for (int i = 0; i < 2000; ++i)
            fs::create_hard_link(dir_.Path() / "long.dat",
                                 dir_.Path() / "long" / (std::to_string(10000 + i) + ".dat"));
        args.push_back(Expand("{root}{/}long{/}*.dat"));
    } else {
        for (int i = 0; i < 20000; ++i) args.push_back(Expand("{root}/long.dat"));
    }

    const pid_t pid = Spawn(args, Err());
    ASSERT_GT(pid, 0);
    // Sent once some data rows are there.
    const fs::path result = dir_.Path() / "result.txt";
    std::error_code ec;
    for (int wait = 0; wait < 20000; ++wait) {
        const auto size = fs::file_size(result, ec);
        if (!ec && size > 200000) break;
        usleep(1000);
    }
    ASSERT_EQ(kill(pid, signal), 0);
    EXPECT_EQ(ExitCodeOf(pid), 128 + signal);
    EXPECT_EQ(Stderr(), "quelt-extract: Processing Stopped\n");
    ExpectWholeRows(Result(), 1 + 500 * 6);
}

INSTANTIATE_TEST_SUITE_P(Cli, CliSignal, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& i) { return std::string(strsignal(i.param)); });

// A result on a pipe whose reader has gone is a failed write, not a silent
// death by SIGPIPE.
TEST_F(CliRun, PipeWithoutReaderFailsTheWrite) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    const pid_t pid =
        Spawn({Expand("{root}/config.cfg"), "-", Expand("{root}/data/a.dat")}, Err(), ends[1]);
    close(ends[1]);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(ExitCodeOf(pid), 1);
    EXPECT_EQ(Stderr(), "quelt-extract: Error Writing Result File: standard output: Broken pipe\n");
}

// A user without the right to read a data file learns why it got the error
// row (not to be seen as root, who may read every file).
TEST_F(CliRun, UnreadableFileGivesTheSystemsReason) {
    QUELT_NOT_ON_WINDOWS("a file's rights are its access list, which Wine does not keep");
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    fs::permissions(dir_.Path() / "data" / "b.dat", fs::perms::none);
    EXPECT_EQ(RunTool("config.cfg|result.txt|data/b.dat"), 4);
    EXPECT_EQ(Stderr(), "quelt-extract: Error In Processing header for b.dat: Permission denied\n");
    fs::permissions(dir_.Path() / "data" / "b.dat", fs::perms::owner_all);
}
#endif

// The same inputs give the same bytes as the Process form's run, which
// answers Yes to every question.
TEST_F(CliRun, SameBytesAsTheBatchRun) {
    TScriptedOutlets outlets;
    outlets.Answer("YY");  // nohead.dat and the folder sub
    {
        TBatchRun run(outlets);
        run.CmProcess((dir_.Path() / "config.cfg").string(), (dir_.Path() / "form.txt").string(),
                      (dir_.Path() / "data" / "*").string());
        outlets.RunAll(run);
    }
    const std::string form = ReadBytes(dir_.Path() / "form.txt");

    EXPECT_EQ(RunTool("config.cfg|result.txt|data/*"), 4);
    EXPECT_EQ(Result(), form);
    EXPECT_NE(form.find("Error in processing header for sub\r\n"), std::string::npos);
}

TEST_F(CliRun, ExamplesGiveTheSameBytesBothWays) {
    const fs::path examples = QUELT_EXAMPLES_DIR;
    TScriptedOutlets outlets;
    outlets.Answer("Y");  // part3.dat has no header line
    {
        TBatchRun run(outlets);
        run.CmProcess((examples / "example.cfg").string(), (dir_.Path() / "form.txt").string(),
                      (examples / "*.dat").string());
        outlets.RunAll(run);
    }

    EXPECT_EQ(
        RunTool(ToolPath(examples / "example.cfg") + "|result.txt|" + ToolPath(examples / "*.dat")),
        4);
    EXPECT_EQ(Result(), ReadBytes(dir_.Path() / "form.txt"));
    EXPECT_NE(Result().find("part2.dat,24.991,25.000,,79.950,11.998,-0.002, \r\n"),
              std::string::npos);
}

// Two --append runs into one result started together (two scheduled jobs
// that overlap): the second waits for the first one's lock, then finds its
// rows there and adds nothing; every row once, one header, and both succeed.
TEST_F(CliRun, TwoAppendsStartedTogetherAddEachRowOnce) {
    std::string rows;
    for (int i = 10; i < 50; ++i) {
        const std::string name = "p" + std::to_string(i) + ".dat";
        WriteBytes(dir_.Path() / "many" / name, testing_support::DataWith12X());
        rows += name + ",12.345,0.005\r\n";
    }
    const std::string tool = ShellWords(ToolLaunch(QUELT_EXTRACT_BIN)) +
                             " --append config.cfg result.txt " +
                             ShellWords({Expand("many{/}*.dat")});
    const auto job = [&](char n) {
        return std::string("(") + tool + " >/dev/null 2>err" + n + ".txt; echo $? >code" + n +
               ".txt) & ";
    };
    const std::string command =
        "cd " + ShellWords({dir_.Text()}) + " || exit 1; " + job('1') + job('2') + "wait";
    for (int trial = 0; trial < 20; ++trial) {
        fs::remove(dir_.Path() / "result.txt");
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_EQ(Result(), std::string(kHeaderRow12X) + rows) << "trial " << trial;
        for (const char* n : {"1", "2"}) {
            EXPECT_EQ(ReadBytes(dir_.Path() / ("code" + std::string(n) + ".txt")), "0\n");
            EXPECT_EQ(ToolOutput(ReadBytes(dir_.Path() / ("err" + std::string(n) + ".txt"))), "");
        }
    }
}

}  // namespace
}  // namespace quelt
