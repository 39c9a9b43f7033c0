// quelt-extract as a user runs it: exit codes, messages on standard error,
// and the same result bytes as the batch run of the Process form.

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "batch_test_support.h"
#include "extract/batch_run.h"
#include "io/csv.h"
#include "scripted_outlets.h"
#include "workbook/workbook_writer.h"

namespace quelt {
namespace {

namespace fs = std::filesystem;
using testing_support::kConfig12X;
using testing_support::kHeaderRow12X;
using testing_support::ReadBytes;
using testing_support::TScratchDir;
using testing_support::TScriptedOutlets;
using testing_support::WriteBytes;

// Wraps the text in single quotes, inside which the shell expands nothing. A quote within the text
// closes the string, adds an escaped quote and opens it again, so a'b becomes 'a'\''b'. An empty
// text becomes '' and still counts as an argument.
std::string ShellQuote(std::string_view arg) {
    std::string out = "'";
    for (const char c : arg) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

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
    }

    std::string Expand(std::string_view text) const {
        std::string out(text);
        // The search starts at the front again after each replacement, so the loop ends only as
        // long as the folder's own path does not contain the marker. The 6 is the marker's length.
        for (std::size_t at; (at = out.find("{root}")) != std::string::npos;)
            out.replace(at, 6, dir_.Text());
        return out;
    }

    // Runs the tool in the scratch folder with `args` ('|' between two
    // arguments); `prefix` goes in front of the command (shell limits).
    int RunTool(std::string_view args, std::string_view prefix = "") {
        // The prefix goes in unquoted because it is shell code itself. With exec the tool takes
        // the shell's place, so the status below is the tool's own, and death by a signal is not
        // turned into an ordinary exit code by the shell.
        std::string command = "cd " + ShellQuote(dir_.Text()) + " && " + std::string(prefix) +
                              "exec " + ShellQuote(QUELT_EXTRACT_BIN);
        const std::string expanded = Expand(args);
        std::size_t from = 0;
        // args never changes in the loop: the test only lets an empty text mean no arguments at
        // all, and the break after the last piece ends the loop.
        while (!args.empty()) {
            const std::size_t bar = expanded.find('|', from);
            command += " " + ShellQuote(std::string_view(expanded).substr(from, bar - from));
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        command += " >" + ShellQuote(Out()) + " 2>" + ShellQuote(Err());
        const int status = std::system(command.c_str());
#ifndef _WIN32
        // A tool ended by a signal gives -1, which no case expects, so such an end fails the test.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
        return status;
#endif
    }

    // Holds the output of the latest run only, since the redirection empties the file each time.
    std::string Stdout() const {
        return ReadBytes(Out());
    }
    std::string Stderr() const {
        return ReadBytes(Err());
    }
    // A missing file reads as empty text, so a test that cares about the difference has to check
    // for existence as well.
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

// One run of the tool: args is in RunTool's form, and {root} is expanded in both args and
// stderrText, but not in result.
struct CliCase {
    const char* name;
    std::string_view args;
    int exitCode;
    std::string_view stderrText;
    std::string_view result;  // whole result file; "-" when it must not exist
};
// Names the case in test output.
void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.name;
}

// Exit codes expected here: 0 even when a bad header gave an error row, 1 for a config, result
// file or usage error, 2 when an argument matched no file although the others were still
// processed, 3 when a bad header stopped the run. In StopOnBadHeader the last argument,
// data/a.dat, must not give a second row. In UnmatchedPatternGoesOn data/A.DAT finds a.dat, and
// the row carries the name as stored on disk. Writes to /dev/full fail on Linux as if the disk
// were full.
constexpr CliCase kCliCases[] = {
    {"FilesInArgumentOrder", "config.cfg|result.txt|data/b.dat|{root}/data/a.dat", 0, "",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\nb.dat, , \r\na.dat,12.345,0.005\r\n"},
    {"BadHeaderGivesAnErrorRow", "config.cfg|result.txt|data/*.dat", 0,
     "Error In Processing header for nohead.dat\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\nb.dat, , \r\n"
     "Error in processing header for nohead.dat\r\n"},
    {"StopOnBadHeader", "--stop-on-bad-header|config.cfg|result.txt|data/*.dat|data/a.dat", 3,
     "Error In Processing header for nohead.dat\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\nb.dat, , \r\n"},
    {"UnmatchedPatternGoesOn", "--quiet|config.cfg|result.txt|data/*.xyz|data/A.DAT", 2,
     "Couldn't Find File to Process: data/*.xyz\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\n"},
    {"MissingFileIsUnmatched", "config.cfg|result.txt|data/none.dat", 2,
     "Couldn't Find File to Process: data/none.dat\n",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\n"},
    {"BlankInAFolderIsNoList", "config.cfg|result.txt|{root}/line 3/a.dat", 0, "",
     "File Name,ADR:12 SY:X ACT,ADR:12 SY:X DEV\r\na.dat,12.345,0.005\r\n"},
    {"ConfigFails", "none.cfg|result.txt|data/a.dat", 1, "Error Processing Config File: none.cfg\n",
     "-"},
    {"ResultNotCreated", "config.cfg|no folder/result.txt|data/a.dat", 1,
     "Error Opening Result File: no folder/result.txt\n", "-"},
    {"WriteFails", "config.cfg|/dev/full|data/a.dat", 1, "Error Writing Result File: /dev/full\n",
     "-"},
    {"Usage", "config.cfg|result.txt", 1,
     "DATA is required\nRun with --help for more information.\n", "-"},
};

class CliTest : public CliFixture, public testing::TestWithParam<CliCase> {};

TEST_P(CliTest, Runs) {
    const CliCase& c = GetParam();
    EXPECT_EQ(RunTool(c.args), c.exitCode);
    EXPECT_EQ(Stderr(), Expand(c.stderrText));
    EXPECT_EQ(Stdout(), "");
    if (c.result == "-")
        EXPECT_FALSE(fs::exists(dir_.Path() / "result.txt"));
    else
        EXPECT_EQ(Result(), c.result);
}

INSTANTIATE_TEST_SUITE_P(Cli, CliTest, testing::ValuesIn(kCliCases),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- --format and names ending in .xlsx ------------------------------------

enum class TKind { Csv, DecimalComma, Workbook, None };

// exitCode and stderrText default to a silent success, so only failing cases spell them out.
struct FormatCase {
    const char* name;
    std::string_view args;
    std::string_view file;  // the result file written
    TKind kind;
    int exitCode = 0;
    std::string_view stderrText = "";
};
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

// The rows without their header. They hold no error row because data/?.dat leaves out nohead.dat.
constexpr std::string_view kRows12X = "a.dat,12.345,0.005\r\nb.dat, , \r\n";

// An explicit --format wins over the file name; without one, a name ending in .xlsx in any letter
// case selects a workbook. WorkbookOverAFolder names the existing folder data as its result, so
// its file field is data/r, a path that must stay absent, as data itself exists.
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
    {"UnknownFormat", "--format|pdf|config.cfg|r.pdf|data/?.dat", "r.pdf", TKind::None, 1,
     "--format: FORMAT must be one of csv|csv-decimal-comma|xlsx\n"
     "Run with --help for more information.\n"},
    {"WorkbookNotCreated", "config.cfg|no folder/r.xlsx|data/?.dat", "no folder/r.xlsx",
     TKind::None, 1, "Error Opening Result File: no folder/r.xlsx\n"},
    {"WorkbookOverAFolder", "--format|xlsx|config.cfg|data|data/?.dat", "data/r", TKind::None, 1,
     "Error Opening Result File: data\n"},
};

class CliFormatTest : public CliFixture, public testing::TestWithParam<FormatCase> {};

TEST_P(CliFormatTest, WritesTheFormatChosen) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(RunTool(c.args), c.exitCode);
    EXPECT_EQ(Stderr(), c.stderrText);
    const fs::path file = dir_.Path() / c.file;
    // Reading ahead of the switch does no harm when no file was written: the text is then just
    // empty.
    const std::string bytes = ReadBytes(file);
    switch (c.kind) {
        case TKind::Csv:
            EXPECT_EQ(bytes, std::string(kHeaderRow12X) + std::string(kRows12X));
            break;
        case TKind::DecimalComma:
            // The comma is taken by the decimals, so semicolons separate the fields, after a UTF-8
            // byte order mark. A value not found is an empty field here, where the plain form
            // writes a blank.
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
                         [](const auto& i) { return std::string(i.param.name); });

class CliRun : public CliFixture, public testing::Test {};

// A workbook whose write fails leaves the old file as it was, and nothing
// beside it.
TEST_F(CliRun, FailedWorkbookKeepsTheOldFile) {
    // Enough rows to push the workbook past the limit of 8 blocks, which is 4096 or 8192 bytes
    // depending on whether the shell counts in 512 or 1024.
    for (int i = 0; i < 300; ++i)
        WriteBytes(dir_.Path() / "many" / ("part-" + std::to_string(1000 + i) + ".dat"),
                   testing_support::DataWith12X());
    WriteBytes(dir_.Path() / "r.xlsx", "old workbook");
    EXPECT_EQ(RunTool("config.cfg|r.xlsx|many/*.dat", "trap - XFSZ; ulimit -f 8; "), 1);
    EXPECT_EQ(Stderr(), "Error Writing Result File: r.xlsx\n");
    EXPECT_EQ(ReadBytes(dir_.Path() / "r.xlsx"), "old workbook");
    // Only names starting with .r.xlsx are looked for, since the folder also holds the inputs and
    // the captured output.
    for (const auto& e : fs::directory_iterator(dir_.Path()))
        EXPECT_FALSE(e.path().filename().string().starts_with(".r.xlsx")) << e.path();
}

// The config has to be read before the result file is opened for writing, or the old rows would
// already be gone when the failure is found.
TEST_F(CliRun, ConfigFailureLeavesAnOldResultFileAlone) {
    WriteBytes(dir_.Path() / "result.txt", "old rows\r\n");
    EXPECT_EQ(RunTool("none.cfg|result.txt|data/a.dat"), 1);
    EXPECT_EQ(Result(), "old rows\r\n");
}

TEST_F(CliRun, VersionAndHelp) {
    EXPECT_EQ(RunTool("--version"), 0);
    EXPECT_EQ(Stdout(), "quelt-extract " QUELT_PACKAGE_VERSION "\n");
    EXPECT_EQ(RunTool("--help"), 0);
    for (const char* text : {"--stop-on-bad-header", "--quiet", "CONFIG", "RESULT", "DATA",
                             "Exit codes", "Couldn't Find File to Process"})
        EXPECT_NE(Stdout().find(text), std::string::npos) << text;
}

#ifndef _WIN32
// A file size limit lets the header row through and fails a later data row.
// The signal such a write raises keeps its default action, which would end
// the tool without a word: the tool itself turns it into a failed write.
TEST_F(CliRun, FailedWriteOfADataRowStopsTheRun) {
    // The header takes 43 bytes and each row 28, such as "part-1000.dat,12.345,0.005" with its CR
    // LF. 100 rows would make 2843 bytes, well past one block of 512 or 1024, while the header
    // fits in either.
    for (int i = 0; i < 100; ++i)
        WriteBytes(dir_.Path() / "many" / ("part-" + std::to_string(1000 + i) + ".dat"),
                   testing_support::DataWith12X());
    EXPECT_EQ(RunTool("config.cfg|result.txt|many/*.dat", "trap - XFSZ; ulimit -f 1; "), 1);
    EXPECT_EQ(Stderr(), "Error Writing Result File: result.txt\n");
    const std::string result = Result();
    EXPECT_EQ(result.compare(0, kHeaderRow12X.size(), kHeaderRow12X), 0);
    // 1024 is the larger of the two block sizes a shell may use, so the check holds for both.
    EXPECT_LE(result.size(), 1024u);
    EXPECT_GT(result.size(), kHeaderRow12X.size());
}
#endif

// The same inputs give the same bytes as the Process form's run, which
// answers Yes to every question.
TEST_F(CliRun, SameBytesAsTheBatchRun) {
    // The current folder belongs to the whole process. It is put back after the batch run so that
    // later tests do not depend on a scratch folder that is removed with the fixture.
    const fs::path before = fs::current_path();
    TScriptedOutlets outlets;
    outlets.Answer("YY");  // nohead.dat and the folder sub
    {
        TBatchRun run(outlets, TBatchRun::TFolderMode::MakeCurrent);
        run.CmProcess((dir_.Path() / "config.cfg").string(), (dir_.Path() / "form.txt").string(),
                      Expand("{root}/data/*"));
        outlets.RunAll(run);
    }
    fs::current_path(before);
    const std::string form = ReadBytes(dir_.Path() / "form.txt");

    EXPECT_EQ(RunTool("config.cfg|result.txt|data/*"), 0);
    EXPECT_EQ(Result(), form);
    // Proves that the folder sub really took part and got an error row like a file without a
    // header; two equally incomplete results would pass the comparison above.
    EXPECT_NE(form.find("Error in processing header for sub\r\n"), std::string::npos);
}

TEST_F(CliRun, ExamplesGiveTheSameBytesBothWays) {
    const fs::path examples = QUELT_EXAMPLES_DIR;
    const fs::path before = fs::current_path();
    TScriptedOutlets outlets;
    outlets.Answer("Y");  // part3.dat has no header line
    {
        TBatchRun run(outlets, TBatchRun::TFolderMode::MakeCurrent);
        run.CmProcess((examples / "example.cfg").string(), (dir_.Path() / "form.txt").string(),
                      (examples / "*.dat").string());
        outlets.RunAll(run);
    }
    fs::current_path(before);

    // The paths to the examples are handed over whole because the tool runs in the scratch folder,
    // where only result.txt is meant to be relative.
    EXPECT_EQ(RunTool((examples / "example.cfg").string() + "|result.txt|" +
                      (examples / "*.dat").string()),
              0);
    EXPECT_EQ(Result(), ReadBytes(dir_.Path() / "form.txt"));
    // Pins one known row, so that two empty or equally wrong files cannot pass as the same.
    EXPECT_NE(Result().find("part2.dat,24.991,25.000,,79.950,11.998,-0.002, \r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace quelt
