// The command-line tools as a Windows user runs them: drive letters,
// backslashes, folders with blanks, wildcards the tools expand themselves,
// names in and outside the code page, long paths, and the exit codes and
// messages. Each run of the Windows build (under Wine) is held against the
// same run of the Linux build where one exists: the same result bytes and
// output. Only registered for the Wine run (windows.*).

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/print_case.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_launch.h"

namespace quelt {

namespace {

// Cases show as their names in test output.
using quelt::testing_support::PrintTo;

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::ShellWords;
using testing_support::TScratchDir;
using testing_support::WriteBytes;

enum class TTool { Extract, Config, Report, Adjust };

const char* NativeTool(TTool tool) {
    switch (tool) {
        case TTool::Extract:
            return QUELT_EXTRACT_BIN;
        case TTool::Config:
            return QUELT_CONFIG_BIN;
        case TTool::Report:
            return QUELT_REPORT_BIN;
        case TTool::Adjust:
            break;
    }
    return QUELT_ADJUST_BIN;
}

struct TRun {
    int Code = -1;
    std::string Out;
    std::string Err;
};

// Folder names of the deep folder, whose path is well beyond 260 characters.
constexpr int kDeepLevels = 6;
std::string DeepFolder(char separator) {
    std::string folder;
    for (int i = 0; i < kDeepLevels; ++i) {
        if (i > 0) folder += separator;
        folder += "a-folder-with-a-long-name-for-a-long-path-level-" + std::to_string(i);
    }
    return folder;
}

// The files of every case, under the scratch root: example.cfg; "CMM data"
// (part1..3.dat); upper (PART1.DAT, Part2.Dat); "Prüfung ä" (Messung ä.dat,
// names in code page 1252); Ελληνικά (測定.dat, outside it); results/r.txt
// (a result file); the deep folder (example.cfg, part1.dat, r0.txt).
// A result file of example.cfg: its header row alone.
constexpr std::string_view kExampleResult =
    "File Name,ADR:10 SY:X ACT,ADR:10 SY:X NOM,ADR:10 SY:X DEV,ADR:20 SY:D ACT,ADR:20 SY:Z ACT,"
    "ADR:20 SY:Z DEV,ADR:30 SY:R ACT\r\n";

class WindowsCli {
  protected:
    WindowsCli() {
        const fs::path examples = QUELT_EXAMPLES_DIR;
        const fs::path root = dir_.Path();
        const auto copy = [&](const char* from, const fs::path& to) {
            WriteBytes(root / to, ReadBytes(examples / from));
        };
        copy("example.cfg", "example.cfg");
        copy("part1.dat", "CMM data/part1.dat");
        copy("part2.dat", "CMM data/part2.dat");
        copy("lot/p01.dat", "CMM data/part3.dat");
        copy("part1.dat", "upper/PART1.DAT");
        copy("part2.dat", "upper/Part2.Dat");
        copy("part2.dat", "Prüfung ä/Messung ä.dat");
        copy("lot/p02.dat", "Ελληνικά/測定.dat");
        WriteBytes(root / "results/r.txt", kExampleResult);
        const fs::path deep = DeepFolder('/');
        copy("example.cfg", deep / "example.cfg");
        copy("part1.dat", deep / "part1.dat");
        WriteBytes(root / deep / "r0.txt", kExampleResult);
    }

    // {root} and {long} (the deep folder) as the Windows user types them
    // (Z:\...) or, for `windows` false, as the Linux user does; {rootf} is
    // the Windows root with forward slashes, {unix} the root as on Linux.
    std::string Expand(std::string_view text, bool windows) const {
        std::string root = windows ? testing_support::ToolPath(dir_.Path()) : dir_.Text();
        std::string forward = root;
        for (char& c : forward)
            if (c == '\\') c = '/';
        const std::string deep = root + (windows ? "\\" : "/") + DeepFolder(windows ? '\\' : '/');
        std::string out(text);
        const std::vector<std::pair<std::string, std::string>> keys = {
            {"{rootf}", forward}, {"{root}", root}, {"{long}", deep}, {"{unix}", dir_.Text()}};
        for (const auto& [key, value] : keys)
            for (std::size_t at; (at = out.find(key)) != std::string::npos;)
                out.replace(at, key.size(), value);
        return out;
    }

    // Runs the tool in the folder `cwd` of the root with `args` ('|'
    // between two): the Windows build under Wine, or the Linux build.
    TRun RunTool(TTool tool, std::string_view cwd, std::string_view args, bool windows) {
        std::vector<std::string> words = windows ? testing_support::ToolLaunch(NativeTool(tool))
                                                 : std::vector<std::string>{NativeTool(tool)};
        const std::string expanded = Expand(args, windows);
        for (std::size_t from = 0; !expanded.empty();) {
            const std::size_t bar = expanded.find('|', from);
            words.push_back(expanded.substr(from, bar - from));
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        const fs::path out = streams_.Path() / "out";
        const fs::path err = streams_.Path() / "err";
        const std::string command = "cd " + ShellWords({(dir_.Path() / cwd).string()}) +
                                    " && exec " + ShellWords(words) + " <'/dev/null' >" +
                                    ShellWords({out.string()}) + " 2>" + ShellWords({err.string()});
        const int status = std::system(command.c_str());
        TRun run;
        run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.Out = ReadBytes(out);
        run.Err = testing_support::ToolOutput(ReadBytes(err));
        return run;
    }

    void SetUpWindows() {
        if (!testing_support::ToolsOnWindows())
            GTEST_SKIP() << "Windows cases: they run against the Windows build under Wine";
    }

    fs::path Root() const { return dir_.Path(); }

  private:
    TScratchDir dir_;
    TScratchDir streams_;  // standard output and error, apart from the data
};

struct WindowsCase {
    const char* Name;
    TTool tool;
    std::string_view cwd;      // the folder under the root the tool starts in
    std::string_view args;     // as the Windows user types them, '|' between two
    int code;                  // the exit code
    std::string_view err;      // standard error of the Windows run ({root} etc. expanded)
    std::string_view native;   // the same run on Linux, for output and written bytes; "" none
    std::string_view written;  // the file both runs write (Linux form), "" none
};

const WindowsCase kCases[] = {
    // Paths as Windows users give them, and the result bytes of Linux.
    {"DriveLetterAbsolute", TTool::Extract, "",
     "{root}\\example.cfg|{root}\\r.txt|{root}\\CMM data\\*.DAT", 0, "",
     "{root}/example.cfg|{root}/r.txt|{root}/CMM data/*.DAT", "r.txt"},
    {"ForwardSlashesAfterDrive", TTool::Extract, "",
     "{rootf}/example.cfg|{rootf}/r.txt|{rootf}/CMM data/*.dat", 0, "",
     "{root}/example.cfg|{root}/r.txt|{root}/CMM data/*.dat", "r.txt"},
    {"RelativeWithBackslashes", TTool::Extract, "", "example.cfg|r.txt|CMM data\\*.dat", 0, "",
     "example.cfg|r.txt|CMM data/*.dat", "r.txt"},
    {"DriveRelativePattern", TTool::Extract, "CMM data", "..\\example.cfg|..\\r.txt|Z:*.dat", 0, "",
     "../example.cfg|../r.txt|*.dat", "r.txt"},
    {"SlashPathIsAPathNotAnOption", TTool::Extract, "",
     "{unix}/example.cfg|{unix}/r.txt|{unix}/CMM data/*.dat", 0, "",
     "{unix}/example.cfg|{unix}/r.txt|{unix}/CMM data/*.dat", "r.txt"},
    {"ResultOnStandardOutput", TTool::Extract, "", "example.cfg|-|CMM data\\part?.dat", 0, "",
     "example.cfg|-|CMM data/part?.dat", ""},
    // Letters of any case, in pattern and name.
    {"UppercasePatternLowercaseNames", TTool::Extract, "", "example.cfg|r.txt|CMM data\\*.DAT", 0,
     "", "example.cfg|r.txt|CMM data/*.DAT", "r.txt"},
    {"LowercasePatternUppercaseNames", TTool::Extract, "", "example.cfg|r.txt|upper\\*.dat", 0, "",
     "example.cfg|r.txt|upper/*.dat", "r.txt"},
    {"ExactNameOfOtherCaseRowsTheStoredName", TTool::Extract, "",
     "example.cfg|r.txt|upper\\part1.dat|UPPER\\PART2.DAT", 0, "",
     "example.cfg|r.txt|upper/part1.dat|upper/part2.dat", "r.txt"},
    // Names in the code page (1252) and outside it; rows hold them as UTF-8.
    {"NameInCodePage", TTool::Extract, "", "example.cfg|r.txt|Prüfung ä\\*.dat", 0, "",
     "example.cfg|r.txt|Prüfung ä/*.dat", "r.txt"},
    {"NameOutsideCodePage", TTool::Extract, "", "example.cfg|r.txt|Ελληνικά\\*.dat", 0, "",
     "example.cfg|r.txt|Ελληνικά/*.dat", "r.txt"},
    {"ExactNameOutsideCodePage", TTool::Extract, "",
     "example.cfg|Ελληνικά\\r.txt|Ελληνικά\\測定.dat", 0, "",
     "example.cfg|Ελληνικά/r.txt|Ελληνικά/測定.dat", "Ελληνικά/r.txt"},
    // Exit codes and messages as on Linux.
    {"PatternMatchingNothing", TTool::Extract, "", "example.cfg|r.txt|CMM data\\*.xyz", 2,
     "quelt-extract: Couldn't Find File to Process: CMM data\\*.xyz\n",
     "example.cfg|r.txt|CMM data/*.xyz", "r.txt"},
    {"MissingConfig", TTool::Extract, "", "nothere.cfg|r.txt|CMM data\\*.dat", 1,
     "quelt-extract: Error Processing Config File: nothere.cfg: No such file or directory\n", "",
     ""},
    {"MissingArgument", TTool::Extract, "", "example.cfg|r.txt", 64,
     "quelt-extract: DATA is required\nquelt-extract: Run with --help for more information.\n", "",
     ""},
    {"Version", TTool::Extract, "", "--version", 0, "", "--version", ""},
    {"QuestionMarkIsHelp", TTool::Config, "", "/?", 0, "", "--help", ""},
    // quelt-config: DATA patterns expanded by the tool, in byte order.
    {"ConfigFeaturesOfTheOneMatch", TTool::Config, "", "features|CMM data\\PART1.*", 0, "",
     "features|CMM data/part1.dat", ""},
    {"ConfigSlashPathIsAPath", TTool::Config, "", "features|{unix}/CMM data/part1.dat", 0, "",
     "features|{unix}/CMM data/part1.dat", ""},
    {"ConfigFeaturesOfSeveralMatches", TTool::Config, "", "features|CMM data\\*.dat", 64,
     "quelt-config: DATA: CMM data\\*.dat matches several files; name one data file\n"
     "quelt-config: Run with --help for more information.\n",
     "", ""},
    {"ConfigCheckOfEveryMatch", TTool::Config, "upper", "check|..\\example.cfg|*.DAT", 6, "",
     "check|../example.cfg|PART1.DAT|Part2.Dat", ""},
    {"MessageNamesOutsideCodePage", TTool::Config, "", "features|Ελληνικά\\λείπει.dat", 1,
     "quelt-config: Ελληνικά\\λείπει.dat: No such file or directory\n", "", ""},
    {"ConfigCheckOfNoMatch", TTool::Config, "", "check|example.cfg|CMM data\\*.xyz", 1,
     "quelt-config: CMM data\\*.xyz: No such file or directory\n", "", ""},
    {"ConfigNewBetweenNamesOutsideCodePage", TTool::Config, "",
     "new|--kinds|ACT,DEV|Prüfung ä\\Messung ?.dat|Ελληνικά\\νέο.cfg", 0, "",
     "new|--kinds|ACT,DEV|Prüfung ä/Messung ä.dat|Ελληνικά/νέο.cfg", "Ελληνικά/νέο.cfg"},
    {"ConfigVersion", TTool::Config, "", "--version", 0, "", "--version", ""},
    // quelt-report: its one RESULT, a pattern too.
    {"ReportOfThePatternsMatch", TTool::Report, "results", "R*.TXT", 0, "", "r.txt", ""},
    {"ReportOfNoMatch", TTool::Report, "results", "*.xyz", 1,
     "quelt-report: Error Opening Result File: *.xyz: No such file or directory\n", "", ""},
    {"ReportLongPath", TTool::Report, "", "{long}\\r0.txt", 0, "", "", ""},
    {"ReportVersion", TTool::Report, "", "--version", 0, "", "--version", ""},
    {"AdjustVersion", TTool::Adjust, "", "--version", 0, "", "--version", ""},
    {"AdjustMissingConfig", TTool::Adjust, "", "{root}\\Ελληνικά\\kein.cfg|10|20|1", 1,
     "quelt-adjust: Could not open Config File: {root}\\Ελληνικά\\kein.cfg: No such file or "
     "directory\n",
     "", ""},
};

class WindowsCliTest : public WindowsCli, public testing::TestWithParam<WindowsCase> {
  protected:
    void SetUp() override { SetUpWindows(); }
};

TEST_P(WindowsCliTest, AsOnLinux) {
    const WindowsCase& c = GetParam();
    const TRun windows = RunTool(c.tool, c.cwd, c.args, true);
    EXPECT_EQ(windows.Code, c.code) << windows.Err;
    EXPECT_EQ(windows.Err, Expand(c.err, true));
    if (c.native.empty()) return;
    const fs::path written = Root() / fs::path(c.written);
    const std::string windowsBytes = c.written.empty() ? "" : ReadBytes(written);
    if (!c.written.empty()) fs::remove(written);
    const TRun native = RunTool(c.tool, c.cwd, c.native, false);
    EXPECT_EQ(native.Code, c.code);
    // Result rows end in CR LF on every system: their bytes are the same.
    if (native.Out.find('\r') != std::string::npos)
        EXPECT_EQ(windows.Out, native.Out);
    else
        EXPECT_EQ(testing_support::ToolOutput(windows.Out), native.Out);
    if (!c.written.empty()) {
        EXPECT_FALSE(windowsBytes.empty());
        EXPECT_EQ(windowsBytes, ReadBytes(written));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsCliTest, testing::ValuesIn(kCases),
                         quelt::testing_support::CaseName);

class WindowsCliRuns : public WindowsCli, public testing::Test {
  protected:
    void SetUp() override { SetUpWindows(); }
};

// quelt-adjust changes a config file named outside the code page exactly as
// on Linux, and keeps the old content in its temp file beside it.
TEST_F(WindowsCliRuns, AdjustNamesOutsideCodePage) {
    WriteBytes(Root() / "Ελληνικά" / "ρύθμιση.cfg", ReadBytes(Root() / "example.cfg"));
    WriteBytes(Root() / "native" / "ρύθμιση.cfg", ReadBytes(Root() / "example.cfg"));
    const TRun windows = RunTool(TTool::Adjust, "", "{root}\\Ελληνικά\\ρύθμιση.cfg|10|20|5", true);
    ASSERT_EQ(windows.Code, 0) << windows.Err;
    ASSERT_EQ(RunTool(TTool::Adjust, "", "native/ρύθμιση.cfg|10|20|5", false).Code, 0);
    EXPECT_EQ(ReadBytes(Root() / "Ελληνικά" / "ρύθμιση.cfg"),
              ReadBytes(Root() / "native" / "ρύθμιση.cfg"));
    EXPECT_EQ(ReadBytes(Root() / "Ελληνικά" / "ρύθμιση.~fg"), ReadBytes(Root() / "example.cfg"));
}

// A long path takes the result file too: written there, its bytes those of
// the Linux run.
TEST_F(WindowsCliRuns, ResultInLongPath) {
    const TRun windows =
        RunTool(TTool::Extract, "", "{long}\\example.cfg|{long}\\r.txt|{long}\\*.dat", true);
    ASSERT_EQ(windows.Code, 0) << windows.Err;
    const fs::path result = Root() / DeepFolder('/') / "r.txt";
    const std::string bytes = ReadBytes(result);
    fs::remove(result);
    ASSERT_EQ(
        RunTool(TTool::Extract, "", "{long}/example.cfg|{long}/r.txt|{long}/*.dat", false).Code, 0);
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, ReadBytes(result));
    EXPECT_GT(testing_support::ToolPath(result).size(), 260u);
}

// --append knows a file by its name in any case, as Windows names are: the
// row "PART1.DAT" stands for part1.dat, which gets no second row.
TEST_F(WindowsCliRuns, AppendKnowsNamesOfOtherCase) {
    ASSERT_EQ(RunTool(TTool::Extract, "", "example.cfg|r.txt|CMM data/part1.dat", false).Code, 0);
    std::string first = ReadBytes(Root() / "r.txt");
    const std::size_t row = first.find("\r\npart1.dat,");
    ASSERT_NE(row, std::string::npos);
    first.replace(row + 2, 9, "PART1.DAT");
    WriteBytes(Root() / "r.txt", first);
    WriteBytes(Root() / "native.txt", first);

    const TRun windows =
        RunTool(TTool::Extract, "", "--append|example.cfg|r.txt|CMM data\\*.dat", true);
    ASSERT_EQ(windows.Code, 0) << windows.Err;
    ASSERT_EQ(
        RunTool(TTool::Extract, "",
                "--append|example.cfg|native.txt|CMM data/part2.dat|CMM data/part3.dat", false)
            .Code,
        0);
    EXPECT_EQ(ReadBytes(Root() / "r.txt"), ReadBytes(Root() / "native.txt"));
}

// Cases of the Windows behaviour that Wine cannot show; listed, not left out.
TEST_F(WindowsCliRuns, UncPattern) {
    GTEST_SKIP() << "cannot be run under Wine: \\\\server\\share\\*.dat needs a file server "
                    "(the folder part of such a pattern is a native unit test)";
}

TEST_F(WindowsCliRuns, CtrlBreak) {
    GTEST_SKIP() << "cannot be run under Wine: Wine turns no signal into Ctrl+Break (exit code "
                    "149); Ctrl+C (130) is a stop-signal case of the quelt-extract tests";
}

TEST_F(WindowsCliRuns, ConsoleOutput) {
    GTEST_SKIP() << "cannot be run under Wine: standard error is a file here, never a console; "
                    "the redrawn line's bytes are a native unit test";
}

}  // namespace
}  // namespace quelt
